#pragma once

#include "main_window_fixture.h"

#include "data/schema.h"
#include "widgets/date_edit.h"

#include <QComboBox>
#include <QDateTime>
#include <QMouseEvent>

namespace vmk::test {

// Counts the left button presses and releases that reach a widget.
class LeftClicks : public QObject {
public:
    explicit LeftClicks(QWidget *widget) { widget->installEventFilter(this); }
    int presses = 0;
    int releases = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton)
                ++(event->type() == QEvent::MouseButtonPress ? presses : releases);
        }
        return false;
    }
};

// The main window over a database holding readings of the current patient; the fake clock says
// 2012-06-13 09:05:07 and the range is the last 30 days.
class ReportPageTest : public ProgramLayoutTest {
protected:
    ReportPageTest()
    {
        CreateWindow();
        ui->boxes.clear();
        patient = CurrentOperator.PatientID;
        CurrentOperator.TargetHi = 130;
        CurrentOperator.TargetLo = 110;
        CurrentOperator.TargetHypo = 90;
    }

    void AddReading(const QDateTime &at, int value, int status = 1, const QString &comment = QString())
    {
        dm->ExecSQL("INSERT INTO Result_Log (fPatientID, fProviderID, fDateTime, fDate, fTime, fValue1, fValue2, "
                    "fValueOverRange, fSlotType, fValueType, fValueStatus, fComment) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, 0, 1, 1, ?, ?)",
                    {patient, CurrentOperator.ProviderID, at, at.date(), at.time(), value, double(value) / 18.0, status,
                     comment});
    }
    // Readings on consecutive days of June 2012 at 08:00, one per value.
    void AddReadings(const QList<int> &values)
    {
        int day = 1;
        for (int value : values)
            AddReading(QDateTime(QDate(2012, 6, day++), QTime(8, 0)), value);
    }
    Dataset &Readings() { return dm->qryCheckDataEntry; }
    QList<int> Values()
    {
        QList<int> values;
        for (int r = 0; r < Readings().RecordCount(); ++r)
            values << Readings().ValueAt(r, QLatin1String(col::fValue1)).toInt();
        return values;
    }
    void SetRange(const QString &from, const QString &to)
    {
        w().cboData_DateRange->setCurrentIndex(7);
        w().cboData_DateRangeChange();
        w().cboData_DateFrom->setText(from);
        w().cboData_DateTo->setText(to);
    }
    // Saves unit ("mg/dL" or "mmol/L") as the preferences page does: the patient page's targets,
    // the report views and the unit-dependent names follow it.
    void SaveUnit(const char *unit)
    {
        w().FillUnitsCombo();
        w().cboUnits->setCurrentIndex(w().cboUnits->findData(QLatin1String(unit)));
        w().cboUnitsSelect();
        ASSERT_TRUE(w().SavePreferences(nullptr));
        ASSERT_EQ(GlobalOption.MeterSetting.UnitText, QLatin1String(unit));
    }
    QStringList BoxTexts() const
    {
        QStringList texts;
        for (const auto &box : ui->boxes)
            texts << box.text;
        return texts;
    }

    int patient = 0;
};

} // namespace vmk::test
