/*
 * Wires the shared queries to the connection and gives each its statement, update table, lookup
 * and calculated fields and handlers, then serves the windows through those handlers. Scrolling
 * the patient query copies the patient's targets and dates into CurrentOperator, and scrolling a
 * provider or meter requeries its dependent query. Adding a provider is a sequence of handlers:
 * AfterInsert takes an ID, BeforePost opens a transaction, and AfterPost writes the default
 * patient and commits. A failure after the post rolls back, and so does a cancel. The readings'
 * calculated fields are filled for every row read, using field pointers cached in readingCalc_.
 */
#include "data/data_module.h"

#include "core/clock.h"
#include "core/date_format.h"
#include "core/debug_log.h"
#include "core/globals.h"
#include "core/number_routines.h"
#include "core/variant_conv.h"
#include "data/delivered_database.h"
#include "data/glucose.h"
#include "data/reading_date_time_text.h"
#include "data/schema.h"

namespace vmk {
namespace {

// Until the first OpenReadings the readings query holds a statement that selects nothing.
const char kEmptyReadingsSql[] =
    "Select * from Result_Log Where (FPatientID= :PatientID ) AND ( ( (:UseTransDate = 1) AND "
    "(FTransferTime >= :TransferTime ) ) OR ( (:UseRecordDate = 1) AND (FDate >=:StartDate) AND "
    "(FDate <=:EndDate) ) OR (:UseAllDate = 1) ) ORDER BY fDateTime";

// printf-style number text with the program's decimal separator.
QString FormatNumber(const char *format, double value)
{
    // QString::asprintf ignores the locale and always writes "."; with a "," separator, 6.5 under
    // "%.1f" becomes "6.5" and then "6,5".
    QString text = QString::asprintf(format, value);
    if (FormatSettings.DecimalSeparator != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), FormatSettings.DecimalSeparator);
    return text;
}

} // namespace

void TDM::SetUpQueries()
{
    // All ten datasets share adoConn, so a transaction begun on it (see qryProviderDataBeforePost)
    // covers whatever any of them posts.
    Dataset *all[] = {&qryCheckData, &qryCheckDataEntry, &qryProviderData, &qryPatientData, &qryMeters,
                      &qryMetersRec, &QryLogBook,        &qrySlotType,     &qryValueStatus, &qryValueType};
    for (Dataset *ds : all)
        ds->SetConnection(&adoConn);

    qryCheckData.SetSQL(QStringLiteral("SELECT * from Patient_info Where FProviderID=:ProviderID"));
    qryCheckData.SetUpdateTable(tbl::Patient_Info, col::fID);

    // With all three Use flags bound to 0, every branch of the OR is false, so this statement
    // returns no rows until OpenReadings replaces it.
    qryCheckDataEntry.SetSQL(QLatin1String(kEmptyReadingsSql));
    for (const char *name : {"PatientID", "UseTransDate", "UseRecordDate", "UseAllDate"})
        qryCheckDataEntry.ParamByName(QLatin1String(name)).SetValue(0);
    qryCheckDataEntry.SetUpdateTable(tbl::Result_Log, col::fID);
    // Each lookup field shows a column of a lookup query's row whose key matches the reading's
    // key; fValueType feeds two of them, a text and a base column.
    qryCheckDataEntry.AddLookupField(QStringLiteral("fSlotTypeStr"), FieldType::String, col::fSlotType, &qrySlotType,
                                     col::fSlotType, col::fSlotText);
    qryCheckDataEntry.AddLookupField(QStringLiteral("fValueTypeStr"), FieldType::String, col::fValueType, &qryValueType,
                                     col::fValueType, col::fValueTypeText);
    qryCheckDataEntry.AddLookupField(QStringLiteral("fValueTypeoldStr"), FieldType::String, col::fValueType,
                                     &qryValueType, col::fValueType, col::fValueTypeBase);
    qryCheckDataEntry.AddLookupField(QStringLiteral("fValueStatusStr"), FieldType::String, col::fValueStatus,
                                     &qryValueStatus, col::fValueStatus, col::fValueStatusText);
    // Both calculated fields are written only by qryCheckDataEntryCalcFields, once for each row
    // read.
    qryCheckDataEntry.AddCalculatedField(QStringLiteral("fCal_Value"), FieldType::String);
    qryCheckDataEntry.AddCalculatedField(QStringLiteral("strFTime"), FieldType::String);

    qryProviderData.SetSQL(QStringLiteral("SELECT * from Provider_Info"));
    qryProviderData.SetUpdateTable(tbl::Provider_Info, col::fID);
    qryPatientData.SetSQL(QStringLiteral("SELECT * from Patient_info Where FProviderID=:ProviderID "));
    qryPatientData.SetUpdateTable(tbl::Patient_Info, col::fID);
    qryMeters.SetSQL(QStringLiteral("Select * from Temp_Meters"));
    qryMeters.SetUpdateTable(tbl::Temp_Meters);
    qryMetersRec.SetSQL(QStringLiteral("Select * from Temp_Records Where FMeterID=:MeterID"));
    qryMetersRec.SetUpdateTable(tbl::Temp_Records);
    // fVisCheck copies fCheck in qryMetersRecCalcFields.
    qryMetersRec.AddCalculatedField(QStringLiteral("fVisCheck"), FieldType::Boolean);
    // QryLogBook gets no statement here; it is only ever read.
    QryLogBook.SetReadOnly(true);
    qrySlotType.SetSQL(QStringLiteral("SELECT * from result_Slot_Type"));
    qryValueStatus.SetSQL(QStringLiteral("Select * from Result_Value_Status"));
    qryValueType.SetSQL(QStringLiteral("Select * from result_Value_Type"));
    // Of the three lookup sources, only qryValueType has an update table and can post changes.
    qryValueType.SetUpdateTable(tbl::Result_Value_Type, col::fValueType);

    // The handlers capture this, so they stay valid only while the data module that owns these
    // datasets exists.
    qryCheckData.AfterScroll = [this](Dataset &ds) { qryCheckDataAfterScroll(ds); };
    qryCheckData.AfterInsert = [this](Dataset &ds) { qryCheckDataAfterInsert(ds); };
    qryCheckData.AfterPost = [this](Dataset &ds) { qryCheckDataAfterPost(ds); };
    qryCheckDataEntry.OnCalcFields = [this](Dataset &ds) { qryCheckDataEntryCalcFields(ds); };
    qryProviderData.AfterScroll = [this](Dataset &ds) { qryProviderDataAfterScroll(ds); };
    qryProviderData.AfterInsert = [this](Dataset &ds) { qryProviderDataAfterInsert(ds); };
    qryProviderData.BeforePost = [this](Dataset &ds) { qryProviderDataBeforePost(ds); };
    qryProviderData.AfterPost = [this](Dataset &ds) { qryProviderDataAfterPost(ds); };
    // Cancelling a new provider drops its pending ID and any transaction opened for it.
    qryProviderData.AfterCancel = [this](Dataset &) { RollBackProviderInsert(); };
    qryPatientData.AfterScroll = [this](Dataset &ds) { qryPatientDataAfterScroll(ds); };
    qryMeters.AfterScroll = [this](Dataset &ds) { qryMetersAfterScroll(ds); };
    qryMetersRec.AfterInsert = [this](Dataset &ds) { qryMetersRecAfterInsert(ds); };
    qryMetersRec.OnCalcFields = [this](Dataset &ds) { qryMetersRecCalcFields(ds); };
}

void TDM::OpenReadings(int32_t patientId, const QString &fromText, int mode, const QString &toText)
{
    // The fixed "YYYY-MM-DD" formats must be set before TryStrToDate reads the texts; both texts
    // must parse even in mode 0, where neither date is used.
    SetFixedDateFormats();
    QDate from, to;
    if (!TryStrToDate(fromText, from) || !TryStrToDate(toText, to))
        return;
    // In mode 1 only the start date is replaced, by the patient's last record date; the end date
    // still comes from toText.
    if (mode == 1) {
        if (mainWindow_)
            mainWindow_->SetDateFrom(CurrentOperator.LastRecordDate);
        from = CurrentOperator.LastRecordDate.date();
    }
    QString sql = QStringLiteral("Select * from Result_Log Where (FPatientID = :PatientID)");
    if (mode != 0)
        sql += QStringLiteral(" AND (FDate >= :StartDate) AND (FDate <= :EndDate)");
    sql += QStringLiteral(" ORDER BY fDateTime,fID");
    qryCheckDataEntry.SetSQL(sql);
    qryCheckDataEntry.ParamByName(QStringLiteral("PatientID")).SetValue(patientId);
    if (mode != 0) {
        qryCheckDataEntry.ParamByName(QStringLiteral("StartDate")).SetValue(from);
        qryCheckDataEntry.ParamByName(QStringLiteral("EndDate")).SetValue(to);
    }
    // The sort repeats the statement's order on the opened rows, so row 0 is the earliest reading.
    qryCheckDataEntry.Open();
    qryCheckDataEntry.SetSort(QStringLiteral("fDateTime,fID"));
    // In mode 0 the date-from edit is moved to the earliest reading; a failure there is only
    // logged and the readings stay open.
    if (mode == 0 && !qryCheckDataEntry.IsEmpty() && mainWindow_) {
        try {
            mainWindow_->SetDateFrom(qryCheckDataEntry.ValueAt(0, QLatin1String(col::fDateTime)).toDateTime());
        } catch (const std::exception &e) {
            WriteDebugLog(QStringLiteral("Error in Update Meter Data List,") + QString::fromUtf8(e.what()));
        }
    }
}

void TDM::FormatGlucose(bool normalise, QString &text, double value) const
{
    // The reading is scaled to the display unit and then rounded. With a format other than
    // "'0.0'", 126.4 becomes "126".
    const double shown = value * double(GlobalOption.MeterSetting.UnitScale);
    text = FormatNumber(ValueFormat == QLatin1String("'0.0'") ? "%.1f" : "%.0f", shown);
    if (normalise)
        NormalizeNumberStr(text);
}

void TDM::qryCheckDataAfterScroll(Dataset &ds)
{
    // Scroll events raised while a row is being inserted or edited leave CurrentOperator as it is.
    if (ds.State() != DataSetState::Browse)
        return;
    TOperator &op = CurrentOperator;
    // With no patients the operator falls back to fixed targets 130/110/90 and to the present time
    // for both dates.
    if (ds.IsEmpty()) {
        op.PatientID = 0;
        op.TargetHi = 130;
        op.TargetLo = 110;
        op.TargetHypo = 90;
        op.LastRecordDate = op.FirstTransferDate = ClockNow();
    } else {
        op.PatientID = ds.FieldByName(col::fID).AsInteger();
        op.TargetHi = ds.FieldByName(col::fTarget_hi).AsInteger();
        op.TargetLo = ds.FieldByName(col::fTarget_lo).AsInteger();
        op.TargetHypo = ds.FieldByName(col::fTarget_hypo).AsInteger();
        op.LastRecordDate = ds.FieldByName(col::fLast_record_date).AsDateTime();
        op.FirstTransferDate = ds.FieldByName(col::fFirst_transfer_date).AsDateTime();
    }
    // The readings follow when the report page is rebuilt, once for the user's action.
}

void TDM::qryCheckDataAfterInsert(Dataset &ds)
{
    // The new patient's ID is taken as soon as the row is inserted, before the user fills it, and
    // becomes the current patient at once.
    CurrentOperator.PatientID = NewID();
    ds.FieldByName(col::fID).SetValue(CurrentOperator.PatientID);
}

void TDM::qryCheckDataAfterPost(Dataset &ds)
{
    // Only the ID and the three targets are refreshed after a post; the record and transfer dates
    // keep what the last scroll set.
    CurrentOperator.PatientID = ds.FieldByName(col::fID).AsInteger();
    CurrentOperator.TargetHi = ds.FieldByName(col::fTarget_hi).AsInteger();
    CurrentOperator.TargetLo = ds.FieldByName(col::fTarget_lo).AsInteger();
    CurrentOperator.TargetHypo = ds.FieldByName(col::fTarget_hypo).AsInteger();
}

void TDM::qryProviderDataAfterScroll(Dataset &ds)
{
    // The patients shown follow the provider at the current row.
    qryPatientData.ParamByName(QStringLiteral("ProviderId")).SetValue(ds.FieldByName(col::fID).Value());
    qryPatientData.Requery();
}

void TDM::qryProviderDataAfterInsert(Dataset &ds)
{
    // A provider insert still pending from an earlier insert is dropped first, so only one pending
    // ID and one transaction exist at a time.
    RollBackProviderInsert();
    pendingProviderId_ = NewID();
    ds.FieldByName(col::fID).SetValue(pendingProviderId_);
}

void TDM::qryProviderDataBeforePost(Dataset &ds)
{
    // Posts of existing providers, and inserts with no pending ID, run without this module's
    // transaction.
    if (ds.State() != DataSetState::Insert || pendingProviderId_ == 0)
        return;
    // A transaction left open by a failed post of this row starts over.
    if (providerTransaction_) {
        adoConn.Rollback();
        providerTransaction_ = false;
    }
    // If someone else already holds a transaction, providerTransaction_ stays false, and this
    // module will then neither commit nor roll back that transaction.
    if (!adoConn.InTransaction()) {
        adoConn.BeginTransaction();
        providerTransaction_ = true;
    }
}

void TDM::qryProviderDataAfterPost(Dataset &ds)
{
    // A zero pending ID means this post was an edit, so no default patient is added.
    if (pendingProviderId_ == 0)
        return;
    const int32_t providerId = ds.FieldByName(col::fID).AsInteger();
    try {
        InsertDefaultPatient(providerId);
        // The commit happens only for a transaction this module began; the pending state is
        // cleared either way on success.
        if (providerTransaction_)
            adoConn.Commit();
        providerTransaction_ = false;
        pendingProviderId_ = 0;
    } catch (...) {
        // Any failure of the default patient undoes the provider row too. The exception is
        // rethrown to the poster after the dataset is refreshed.
        RollBackProviderInsert();
        // The dataset still shows the row that the rollback took back.
        try {
            ds.Refresh();
        } catch (const DatabaseError &e) {
            // A failed refresh is only logged, so the exception the caller sees is still the
            // original one.
            WriteDebugLog(e.Message());
        }
        throw;
    }
    // The new default patient becomes visible in the user manager's list.
    if (qryPatientData.Active())
        qryPatientData.Requery();
}

void TDM::RollBackProviderInsert()
{
    // The rollback happens only for this module's own transaction; both flags are cleared even
    // when nothing was open.
    if (providerTransaction_ && adoConn.InTransaction())
        adoConn.Rollback();
    providerTransaction_ = false;
    pendingProviderId_ = 0;
}

void TDM::InsertDefaultPatient(int32_t providerId)
{
    QVariant gender;
    // A failed lookup aborts the insert, and through AfterPost the provider too. If there is no
    // "Male" row, gender stays null.
    if (LookupValue(col::fID, tbl::Base_Info, gender, QStringLiteral("FName = ? and fValue = ?"),
                    {QLatin1String(baseinfo::Gender), QStringLiteral("Male")}) == LookupStatus::Failed)
        throw DatabaseError(QStringLiteral("Cannot read the gender list"));
    const TMeterSetting &m = GlobalOption.MeterSetting;
    const QDateTime now = ClockNow();
    // The default patient's ID is stored as the negation of a fresh ID.
    const int32_t patientId = -NewID();
    // The 18 values below must follow the 18 "?" in column order. The birth date is 7300 days
    // before today at midnight. The three "2" targets are the mg/dL defaults converted to mmol.
    // The meal and night times are literal hours.
    ExecSQL(QStringLiteral("INSERT INTO Patient_Info (fID, fProviderID, fFirstName, fLastName, fFullName, fGender, "
                           "fBirthDate, fLast_transfer_date, fFirst_transfer_date, fLast_record_date, fCreateDate, "
                           "fTarget_hi, fTarget_lo, fTarget_hypo, fTarget_hi2, fTarget_lo2, fTarget_hypo2, "
                           "fBf_breakfast, fAf_breakfast, fBf_lunch, fAf_lunch, fBf_dinner, fAf_dinner, fNight, "
                           "fAddress, fCity, fState, fPhone) VALUES (?, ?, 'Guest', 'Guest', 'Guest,Guest', ?, ?, ?, "
                           "?, ?, ?, ?, ?, ?, ?, ?, ?, 6, 9, 11, 13, 16, 19, 22, ?, ?, ?, ?)"),
            {patientId, providerId, VariantToInt(gender), QDateTime(now.date().addDays(-7300), QTime(0, 0)), now, now,
             now, now, m.DefaultHighValue, m.DefaultLowValue, m.DefaultHypoValue, MmolFromMg(m.DefaultHighValue),
             MmolFromMg(m.DefaultLowValue), MmolFromMg(m.DefaultHypoValue), QLatin1String(kDefaultPatientAddress),
             QLatin1String(kDefaultPatientCity), QLatin1String(kDefaultPatientState),
             QLatin1String(kDefaultPatientPhone)});
}

void TDM::qryPatientDataAfterScroll(Dataset &)
{
    // While the window is adding a provider, the requery's scroll does not overwrite its form.
    if (userManager_ && !userManager_->AddingProvider())
        userManager_->ShowPatientInfo();
}

void TDM::qryMetersAfterScroll(Dataset &ds)
{
    // Moving to a meter reloads its records and recounts the checked ones.
    qryMetersRec.ParamByName(QStringLiteral("MeterID")).SetValue(ds.FieldByName(col::fMeterID).Value());
    qryMetersRec.Requery();
    if (mainWindow_)
        mainWindow_->UpdateCheckedCount();
}

void TDM::qryMetersRecAfterInsert(Dataset &ds)
{
    // A new record belongs to the meter currently selected in qryMeters.
    ds.FieldByName(col::fMeterID).SetValue(qryMeters.FieldByName(col::fMeterID).Value());
}

namespace {

// True when field is one of the present fields of ds.
bool IsPresentField(const Dataset &ds, const Field *field)
{
    // The cached pointer counts as present only if the field list still holds that same object at
    // the field's index.
    return field && field->Index() < ds.FieldCount() && &ds.Fields(field->Index()) == field;
}

} // namespace

void TDM::qryCheckDataEntryCalcFields(Dataset &ds)
{
    ReadingCalcFields &f = readingCalc_;
    // The six fields are looked up again whenever any cached pointer no longer matches the current
    // field list.
    if (!IsPresentField(ds, f.overRange) || !IsPresentField(ds, f.value1) || !IsPresentField(ds, f.value2) ||
        !IsPresentField(ds, f.time) || !IsPresentField(ds, f.shown) || !IsPresentField(ds, f.timeText)) {
        f.overRange = &ds.FieldByName(col::fValueOverRange);
        f.value1 = &ds.FieldByName(col::fValue1);
        f.value2 = &ds.FieldByName(col::fValue2);
        f.time = &ds.FieldByName(col::fTime);
        f.shown = &ds.FieldByName(QStringLiteral("fCal_Value"));
        f.timeText = &ds.FieldByName(QStringLiteral("strFTime"));
    }
    const int overRange = VariantToInt(f.overRange->Value());
    // A flag below 1 is a normal reading. When the display unit differs from the stored one,
    // fValue2 is shown with one decimal; otherwise fValue1 is shown as an integer. Flags above 2
    // write nothing.
    if (overRange < 1) {
        if (!DisplayIsStoredUnit())
            f.shown->SetValue(FormatNumber("%.1f", f.value2->AsFloat()));
        else
            f.shown->SetValue(QString::number(f.value1->AsInteger()));
    } else if (overRange == 1) {
        f.shown->SetValue(QStringLiteral("HI"));
    } else if (overRange == 2) {
        f.shown->SetValue(QStringLiteral("LO"));
    }
    // A reading with no time is shown as midnight.
    const std::optional<WallClock> time = f.time->AsWallClock();
    f.timeText->SetValue(ReadingDateTimeText::Time(time ? time->Time() : QTime(0, 0)));
}

void TDM::qryMetersRecCalcFields(Dataset &ds)
{
    ds.FieldByName(QStringLiteral("fVisCheck")).SetValue(ds.FieldByName(col::fCheck).AsBoolean());
}

} // namespace vmk
