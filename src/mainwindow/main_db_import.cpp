#include "mainwindow/main_db_import.h"

#include "core/globals.h"
#include "core/date_format.h"
#include "core/translation.h"
#include "data/data_module.h"
#include "widgets/dataset_model.h"
#include "data/sqlite_db.h"
#include "mainwindow/frm_main.h"
#include "meters/meter_block.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QRegularExpression>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace vmk {

namespace {

// Fields of a record line: runs of blanks separate them, a field opened by a double quote runs
// to its closing quote.
QStringList LineFields(const QString &line)
{
    QStringList fields;
    qsizetype at = 0;
    const qsizetype n = line.size();
    while (at < n) {
        while (at < n && line[at] <= QLatin1Char(' '))
            ++at;
        if (at >= n)
            break;
        if (line[at] == QLatin1Char('"')) {
            const qsizetype close = line.indexOf(QLatin1Char('"'), at + 1);
            const qsizetype end = close < 0 ? n : close;
            fields << line.mid(at + 1, end - at - 1);
            at = end + 1;
        } else {
            qsizetype end = at;
            while (end < n && line[end] > QLatin1Char(' '))
                ++end;
            fields << line.mid(at, end - at);
            at = end;
        }
    }
    return fields;
}

// "year-month-day" with each part read as an integer, keeping its start value when it is not one.
QDate DateOfParts(const QString &text, int year, int month, int day)
{
    const QString t = text.trimmed();
    const qsizetype first = t.indexOf(QLatin1Char('-'), 1);
    bool ok = false;
    if (first > 0) {
        if (const int y = t.left(first).toInt(&ok); ok)
            year = y;
        const QString rest = t.mid(first + 1);
        const qsizetype second = rest.indexOf(QLatin1Char('-'), 1);
        if (second > 0) {
            if (const int m = rest.left(second).toInt(&ok); ok)
                month = m;
            if (const int d = rest.mid(second + 1).toInt(&ok); ok)
                day = d;
        }
    }
    return QDate(year, month, day);
}

int IntegerOf(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error(("'" + text.toStdString() + "' is not a valid integer value").c_str());
    return value;
}

QString ShortestNumber(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    text.replace(QLatin1Char('.'), FormatSettings.DecimalSeparator);
    return text;
}

void SetRecordColumns(TFrmMain &window)
{
    if (!window.GridRecordsModel || window.GridRecordsModel->ColumnCount() < 4)
        return;
    const TMeterSetting &m = GlobalOption.MeterSetting;
    const char *titles[] = {"Date", "Time", "Value"};
    const QString fields[] = {QStringLiteral("fDate"), QStringLiteral("fTime"),
                              m.UnitText == m.DefaultUnit ? QStringLiteral("fValue1") : QStringLiteral("fValue2")};
    for (int c = 1; c <= 3; ++c) {
        DatasetColumn &column = window.GridRecordsModel->Column(c);
        column.title = GetLangStr(titles[c - 1]);
        column.fieldName = fields[c - 1];
    }
    window.GridRecordsModel->ColumnsChanged();
}

void SetMeterPatientPickList(TFrmMain &window)
{
    if (!window.GridMeterModel || window.GridMeterModel->ColumnCount() < 4 || !window.cboSelPatient)
        return;
    QStringList names;
    for (int i = 0; i < window.cboSelPatient->count(); ++i)
        names << window.cboSelPatient->itemText(i);
    DatasetColumn &column = window.GridMeterModel->Column(3);
    column.keyList = names;
    column.pickList = names;
    window.GridMeterModel->ColumnsChanged();
}

// Restores the cursor and the grids whichever way the import ends.
struct ImportGuard {
    ImportGuard()
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        DM->qryMetersRec.DisableControls();
        DM->qryMeters.DisableControls();
    }
    ~ImportGuard()
    {
        QGuiApplication::restoreOverrideCursor();
        DM->qryMetersRec.EnableControls();
        DM->qryMeters.EnableControls();
    }
};

void StoreField(Dataset &records, const QString &name, const QString &value)
{
    if (name.compare(QLatin1String("FORDINALVALUE"), Qt::CaseInsensitive) == 0) {
        records.FieldByName(QStringLiteral("fOrdinalValue")).SetValue(value);
        records.FieldByName(QStringLiteral("fValue1")).SetValue(value);
        const double scaled = static_cast<double>(IntegerOf(value)) *
                              static_cast<double>(GlobalOption.MeterSetting.UnitScale) * 10.0;
        records.FieldByName(QStringLiteral("fValue2")).SetValue(ShortestNumber(std::nearbyint(scaled) / 10.0));
    } else if (name.compare(QLatin1String("FDATE"), Qt::CaseInsensitive) == 0) {
        const QDate date = DateOfParts(value, 1900, 1, 1);
        if (!date.isValid())
            throw std::runtime_error(("'" + value.toStdString() + "' is not a valid date").c_str());
        records.FieldByName(name).SetValue(DateToStr(date));
    } else {
        records.FieldByName(name).SetValue(value);
    }
}

} // namespace

bool CrcHalvesEqual(const QString &text)
{
    const qsizetype cr = text.indexOf(QLatin1Char('\r'));
    if (cr < 0)
        return false;
    return text.left(cr) == text.mid(cr + 1);
}

bool IsDuplicateReading(const QString &meterId, const QString &dateText, const QString &timeText,
                        const QString &valueText)
{
    const QDate date = DateOfParts(dateText, 2000, 1, 1);
    QTime time;
    if (!TryStrToTime(timeText, time))
        time = QTime::currentTime();
    const QString stamp = QDateTime(date, time).toString(QLatin1String(kSqlDateTimeFormat));
    // The stored date-times are texts, so the distance is taken in days through julianday.
    return DM->adoConn
        .QueryValue(QStringLiteral("Select FID,fDateTime from result_log where fMeterid=? AND "
                                   "abs(julianday(fDateTime)-julianday(?))<=0.00002 AND fOrdinalValue=?"),
                    {meterId.trimmed(), stamp, IntegerOf(valueText)})
        .has_value();
}

void ClearTempTables()
{
    DM->qryMetersRec.Open();
    DM->qryMeters.Open();
    DM->ExecSQL(QStringLiteral("Delete From temp_Meters"));
    DM->ExecSQL(QStringLiteral("Delete From temp_Records"));
    DM->qryMeters.Close();
    DM->qryMetersRec.Close();
}

int LoadShareDataToTemp(TFrmMain &window)
{
    int result = 0;
    SharedMeterBlock shared;
    const TMeterShareData *block = shared.Block();
    const int count = block ? std::clamp<int>(block->MeterCount, 0, shared.ItemCount()) : 0;
    ImportGuard guard;
    ClearTempTables();
    Dataset &meters = DM->qryMeters;
    Dataset &records = DM->qryMetersRec;
    records.Open();
    meters.Open();
    SetMeterPatientPickList(window);
    for (int k = 0; k < count; ++k) {
        const TMeterDataItem &item = block->MeterItems[k];
        if (!CrcHalvesEqual(QString::fromLatin1(BlockText(item.CRCCheck)))) {
            result = -2;
            break;
        }
        const QString fieldList = QString::fromLatin1(BlockText(item.FieldNames));
        GlobalOption.MeterSetting.FieldNames = fieldList;
        const QStringList names = fieldList.split(QLatin1Char(','));
        const QString meterId = QString::fromLatin1(BlockText(item.MeterID));

        meters.Append();
        meters.FieldByName(QStringLiteral("fCheck")).SetValue(true);
        meters.FieldByName(QStringLiteral("fMeterID")).SetValue(meterId);
        meters.FieldByName(QStringLiteral("fRecordNumber")).SetValue(records.RecordCount());
        meters.FieldByName(QStringLiteral("fPatient")).SetValue(window.cboSelPatient->currentText());
        meters.Post();
        // The record query follows the new meter row only after a scroll.
        records.ParamByName(QStringLiteral("MeterID")).SetValue(meterId);
        records.Requery();

        const QStringList lines = QString::fromLatin1(BlockText(item.Records))
                                      .split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        SetRecordColumns(window);
        int checked = 0;
        for (const QString &line : lines) {
            const QStringList fields = LineFields(line);
            const int m = std::min<int>({static_cast<int>(fields.size()), item.FieldCount,
                                         static_cast<int>(names.size())});
            if (m < 3)
                continue;
            records.Append();
            const bool duplicate = IsDuplicateReading(meterId, fields[0], fields[1], fields[2]);
            records.FieldByName(QStringLiteral("fCheck")).SetValue(!duplicate);
            if (!duplicate)
                ++checked;
            records.FieldByName(QStringLiteral("fMeterID")).SetValue(meterId);
            for (int i = 0; i < m; ++i)
                StoreField(records, names[i].trimmed(), fields[i]);
            records.Post();
        }
        window.GPMeterRecords->setTitle(GetLangStr("Records:") + QString::number(records.RecordCount()) +
                                        QLatin1Char('(') + GetLangStr("Checked") + QLatin1Char(':') +
                                        QString::number(checked) + QLatin1Char(')'));
        if (checked == 0) {
            window.RecordsCheckState = 0;
            result = -1;
        } else {
            window.RecordsCheckState = checked == records.RecordCount() ? 2 : 1;
            result = 0;
        }
        if (window.GridRecordsModel)
            window.GridRecordsModel->SetTitleImage(0, window.RecordsCheckState);
    }
    return result;
}

} // namespace vmk
