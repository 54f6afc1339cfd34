#include "mainwindow/main_db_transfer.h"

#include "core/date_format.h"
#include "core/debug_log.h"
#include "core/globals.h"
#include "core/message_boxes.h"
#include "core/ui_services.h"
#include "core/variant_conv.h"
#include "data/data_module.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/main_db_import.h"

#include <QComboBox>

#include <exception>

namespace vmk {

namespace {

// Leaves the temporary tables empty and the grids live whichever way the transfer ends.
struct TransferGuard {
    TransferGuard()
    {
        DM->qryMeters.DisableControls();
        DM->qryMetersRec.DisableControls();
    }
    ~TransferGuard()
    {
        try {
            ClearTempTables();
        } catch (const std::exception &error) {
            WriteDebugLog(QString::fromUtf8(error.what()));
        }
        DM->qryMeters.EnableControls();
        DM->qryMetersRec.EnableControls();
    }
};

QDate TempDate(const QVariant &value)
{
    QDate date;
    if (!TryStrToDate(VariantToStr(value), date))
        throw std::runtime_error(("'" + VariantToStr(value).toStdString() + "' is not a valid date").c_str());
    return date;
}

QTime TempTime(const QVariant &value)
{
    QTime time;
    if (!TryStrToTime(VariantToStr(value), time))
        throw std::runtime_error(("'" + VariantToStr(value).toStdString() + "' is not a valid time").c_str());
    return time;
}

class Transfer {
public:
    explicit Transfer(TFrmMain &window) : window_(window) {}

    void Run()
    {
        Dataset &meters = DM->qryMeters;
        if (!meters.Active())
            return;
        started_ = Ui().Now().addSecs(-2);
        TransferGuard guard;
        names_ = GlobalOption.MeterSetting.FieldNames.split(QLatin1Char(','));
        readings_.SetConnection(&DM->adoConn);
        readings_.SetSQL(QStringLiteral("Select * from Result_Log where 1=0"));
        readings_.SetUpdateTable(QStringLiteral("Result_Log"), QStringLiteral("fID"));
        readings_.Open();
        meters.First();
        const int rows = meters.RecordCount();
        for (int i = 0; i < rows; ++i, meters.Next()) {
            try {
                if (meters.FieldByName(QStringLiteral("fCheck")).AsBoolean())
                    TransferMeter();
            } catch (const std::exception &error) {
                WriteDebugLog(QStringLiteral("Transfer temp data to DB Error: ") + QString::fromUtf8(error.what()));
                if (readings_.State() == DataSetState::Insert)
                    readings_.Cancel();
            }
        }
        if (appended_ > 0)
            UpdatePatientDates();
        if (!lastPatient_.isEmpty())
            ShowPatient(lastPatient_);
    }

private:
    void TransferMeter()
    {
        Dataset &records = DM->qryMetersRec;
        records.First();
        const QString name = VariantToStr(DM->qryMeters.FieldByName(QStringLiteral("fPatient")).Value()).trimmed();
        QVariant id;
        DM->LookupValue(QStringLiteral("fID"), QStringLiteral("Patient_Info"), id,
                        QStringLiteral("fFullName=? and fProviderID=?"), {name, CurrentOperator.ProviderID});
        lastPatient_.clear();
        if (VariantToStr(id).isEmpty()) {
            ShowErrorMsg(QStringLiteral("Patient (") + name + QStringLiteral(") not exists!"));
            return;
        }
        lastPatient_ = name;
        const int count = records.RecordCount();
        for (int i = 0; i < count; ++i, records.Next()) {
            if (records.FieldByName(QStringLiteral("fCheck")).AsBoolean())
                AppendReading(records, VariantToInt(id));
        }
    }

    void AppendReading(Dataset &record, int patientId)
    {
        readings_.Append();
        readings_.FieldByName(QStringLiteral("FPatientID")).SetValue(patientId);
        readings_.FieldByName(QStringLiteral("FProviderID")).SetValue(CurrentOperator.ProviderID);
        try {
            for (const QString &name : names_) {
                const QVariant value = record.FieldByName(name).Value();
                if (name.trimmed().compare(QLatin1String("FDATE"), Qt::CaseInsensitive) == 0) {
                    const QDate date = TempDate(value);
                    readings_.FieldByName(name).SetValue(QDateTime(date, QTime(0, 0)));
                    if (!earliest_.isValid() || date < earliest_)
                        earliest_ = date;
                } else {
                    readings_.FieldByName(name).SetValue(VariantToStr(value));
                }
            }
        } catch (const std::exception &error) {
            WriteDebugLog(QString::fromUtf8(error.what()));
        }
        const int v = VariantToInt(record.FieldByName(QStringLiteral("fOrdinalValue")).Value());
        readings_.FieldByName(QStringLiteral("fValue1")).SetValue(v);
        readings_.FieldByName(QStringLiteral("fValue2")).SetValue(v / 18.0);
        readings_.FieldByName(QStringLiteral("fValueHiLow"))
            .SetValue(ResultAgainstTargets(v, CurrentOperator.TargetHi, CurrentOperator.TargetLo,
                                           CurrentOperator.TargetHypo));
        const TMeterSetting &m = GlobalOption.MeterSetting;
        if (const int over = OverRangeCode(v, m.RangeHi, m.RangeLow); over != 0)
            readings_.FieldByName(QStringLiteral("fValueOverRange")).SetValue(over);
        bool isNumber = false;
        int code = VariantToStr(record.FieldByName(QStringLiteral("fValueType")).Value()).trimmed().toInt(&isNumber);
        if (!isNumber)
            code = 0;
        readings_.FieldByName(QStringLiteral("fControl")).SetValue(code);
        const ValueTypeStatus kind = TypeAndStatusOf(code, window_.cboChooseMeter->currentText().toUpper());
        readings_.FieldByName(QStringLiteral("fValueType")).SetValue(kind.type);
        readings_.FieldByName(QStringLiteral("fValueStatus")).SetValue(kind.status);
        try {
            const QDate date = TempDate(record.FieldByName(QStringLiteral("fDate")).Value());
            const QTime time = TempTime(record.FieldByName(QStringLiteral("fTime")).Value());
            const QDateTime at(date, QTime(time.hour(), time.minute(), time.second()));
            readings_.FieldByName(QStringLiteral("fMeterType")).SetValue(window_.cboChooseMeter->currentIndex());
            readings_.FieldByName(QStringLiteral("fSlotType")).SetValue(window_.SlotOfTime(at));
            readings_.FieldByName(QStringLiteral("fDateTime")).SetValue(at);
            readings_.FieldByName(QStringLiteral("fMeterID")).SetValue(record.FieldByName(QStringLiteral("fMeterID")).Value());
            readings_.FieldByName(QStringLiteral("fWeek")).SetValue(date.dayOfWeek() % 7 + 1);
            readings_.FieldByName(QStringLiteral("fTransferTime")).SetValue(Ui().Now());
            readings_.Post();
            ++appended_;
        } catch (const std::exception &error) {
            // A reading without its derived fields would mislead every report: it is dropped.
            WriteDebugLog(QString::fromUtf8(error.what()));
            if (readings_.State() == DataSetState::Insert)
                readings_.Cancel();
        }
    }

    // The patient who received the readings becomes the current one, and the reports follow.
    void ShowPatient(const QString &name)
    {
        QComboBox *combo = window_.cboSelPatient2;
        const int index = combo->findText(name, Qt::MatchFixedString);
        if (index < 0)
            return;
        combo->setCurrentIndex(index);
        window_.cboSelPatientChange(combo);
    }

    void UpdatePatientDates()
    {
        try {
            Dataset &patient = DM->qryCheckData;
            if (!patient.Active() || patient.IsEmpty())
                return;
            const QDateTime earliest(earliest_, QTime(0, 0));
            patient.Edit();
            patient.FieldByName(QStringLiteral("fLast_Transfer_Date")).SetValue(started_);
            patient.FieldByName(QStringLiteral("fLast_Record_Date")).SetValue(earliest);
            const QDateTime first = patient.FieldByName(QStringLiteral("fFirst_Transfer_Date")).AsDateTime();
            if (first.isValid() && first > earliest)
                patient.FieldByName(QStringLiteral("fFirst_Transfer_Date")).SetValue(earliest);
            patient.FieldByName(QStringLiteral("fLast_transfer_meter")).SetValue(window_.cboChooseMeter->currentText());
            patient.Post();
        } catch (const std::exception &error) {
            WriteDebugLog(QString::fromUtf8(error.what()));
            if (DM->qryCheckData.State() == DataSetState::Edit)
                DM->qryCheckData.Cancel();
        }
    }

    TFrmMain &window_;
    Dataset readings_;
    QStringList names_;
    QDateTime started_;
    QDate earliest_;
    QString lastPatient_;
    int appended_ = 0;
};

} // namespace

int ResultAgainstTargets(int value, int targetHi, int targetLo, int targetHypo)
{
    if (value > targetHi)
        return 1;
    if (value <= targetHypo)
        return 4;
    if (value < targetLo)
        return 2;
    return 3;
}

int OverRangeCode(int value, int rangeHi, int rangeLow)
{
    if (value > rangeHi)
        return 1;
    if (value < rangeLow)
        return 2;
    return 0;
}

ValueTypeStatus TypeAndStatusOf(int code, const QString &upperModel)
{
    const bool tavinOrXevo = upperModel == QLatin1String("VORLEN TAVIN") || upperModel == QLatin1String("VORLEN XEVO");
    if (tavinOrXevo) {
        if (code == 1)
            return {3, 2};
        if (code == 3)
            return {2, 2};
        return {1, 1};
    }
    if (code == 4)
        return {3, 2};
    if (code == 12)
        return {2, 2};
    return {1, 1};
}

void TransferTempToResultLog(TFrmMain &window)
{
    Transfer(window).Run();
}

} // namespace vmk
