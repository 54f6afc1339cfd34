#include "data/readings_transfer.h"

#include "core/clock.h"
#include "core/date_format.h"
#include "core/not_valid_error.h"
#include "data/glucose.h"
#include "data/readings_import.h"
#include "data/readings_text.h"
#include "data/schema.h"
#include "data/sqlite_db.h"

#include <QVariantList>

#include <array>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace vmk {

namespace {

// The temporary table shows a reading's date in the short date format, whose year may have two
// digits: they are a meter's, whose years all lie in one century.
QDate TempDate(const QString &text)
{
    QDate date;
    if (!TryStrToDateInCentury(text, kMeterCenturyStart, date))
        ThrowNotValid(text, QStringLiteral("date"));
    return date;
}

QTime TempTime(const QString &text)
{
    QTime time;
    if (!TryStrToTime(text, time))
        ThrowNotValid(text, QStringLiteral("time"));
    return time;
}

// What classifies a patient's readings: the targets (mg/dL) and the slot hours.
struct PatientTerms {
    std::optional<std::array<int, 3>> targets; // high, low, hypo
    QString targetError;
    std::optional<SlotTable> slotTable;
    QString slotError;
};

// The stored targets and slot hours of a patient other than the one shown on the patient page.
// A patient stored without targets or slot hours (written by another program) takes the given
// targets and the default hours, so that none of his readings is lost.
PatientTerms StoredTerms(SqliteDb &db, int patientId, const std::array<int, 3> &fallbackTargets)
{
    QStringList columns = {QLatin1String(col::fTarget_hi), QLatin1String(col::fTarget_lo),
                           QLatin1String(col::fTarget_hypo)};
    for (const char *c : kSlotStartColumns)
        columns << QLatin1String(c);
    SqlStatement query(db, QStringLiteral("Select ") + columns.join(QStringLiteral(", ")) +
                               QStringLiteral(" from Patient_Info where fID=?"));
    query.Bind(1, patientId);
    PatientTerms terms;
    if (!query.Step()) {
        terms.targetError = terms.slotError = QStringLiteral("Patient %1 has no row").arg(patientId);
        return terms;
    }
    const auto number = [&query](int at, int &value) {
        const QVariant v = query.ColumnValue(at);
        bool ok = false;
        value = v.toInt(&ok);
        return !v.isNull() && ok;
    };
    std::array<int, 3> targets{};
    bool ok = true;
    for (int i = 0; i < 3; ++i)
        ok = number(i, targets[i]) && ok;
    terms.targets = targets;
    if (!ok)
        terms.targets = fallbackTargets;
    SlotHours starts{};
    ok = true;
    for (int i = 0; i < kSlotCount; ++i)
        ok = number(3 + i, starts[i]) && starts[i] >= 0 && starts[i] <= 23 && ok;
    if (!ok)
        starts = kDefaultSlotStarts;
    terms.slotTable = SlotTable{starts, SlotEnds(starts)};
    return terms;
}

// The columns the transfer fills itself; a field list naming one of them is overruled.
const char *const kDerivedColumns[] = {col::fPatientID,   col::fProviderID,     col::fValue1,      col::fValue2,
                                       col::fValueHiLow,  col::fValueOverRange, col::fControl,     col::fValueType,
                                       col::fValueStatus, col::fMeterType,      col::fSlotType,    col::fDateTime,
                                       col::fMeterID,     col::fWeek,           col::fTransferTime};
constexpr int kDerivedCount = static_cast<int>(std::size(kDerivedColumns));

// A Result_Log column filled from the field list: its name and declared type.
struct NamedColumn {
    QString name;
    QString type;
    bool isDate = false; // the field list's "FDATE": the earliest reading date follows it
};

// Where a column of Temp_Records stands in the records query, found once for all its rows by
// the name as Temp_Records spells it, or failing that in any case; -1 when there is none.
int TempColumnAt(const SqlStatement &query, const QString &name)
{
    int folded = -1;
    for (int i = 0; i < query.ColumnCount(); ++i) {
        const QString have = query.ColumnName(i);
        if (have == name)
            return i;
        if (folded < 0 && have.compare(name, Qt::CaseInsensitive) == 0)
            folded = i;
    }
    return folded;
}

// A column of Temp_Records a reading is read from: its name and place in the records query.
struct TempColumn {
    QString name;
    int at = -1;
};

// One row of Temp_Records by the columns found for its query.
class TempRecord {
public:
    explicit TempRecord(const SqlStatement &query) : query_(query) {}
    QString Text(const TempColumn &column) const
    {
        if (column.at < 0)
            throw std::runtime_error(("Temp_Records has no field " + column.name.toStdString()).c_str());
        return query_.ColumnValue(column.at).toString();
    }

private:
    const SqlStatement &query_;
};

// The Temp_Records columns the derived fields are computed from.
struct DerivedSources {
    TempColumn ordinalValue, valueType, date, time, meterId;
};

class Transfer {
public:
    Transfer(SqliteDb &db, const ReadingsTransferInput &input, ReadingsTransferResult &result)
        : db_(db),
          input_(input),
          result_(result),
          patient_(db, QStringLiteral("Select fID from Patient_Info where fFullName=? and fProviderID=?"))
    {
        ChooseNamedColumns();
        QStringList columns;
        for (const NamedColumn &c : named_)
            columns << c.name;
        for (const char *c : kDerivedColumns)
            columns << QLatin1String(c);
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        insert_ = std::make_unique<SqlStatement>(
            db, QStringLiteral("Insert into Result_Log (") + columns.join(QStringLiteral(", ")) +
                    QStringLiteral(") values (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'));
        model_ = input.modelText.toUpper();
        // One text for every reading of the transfer.
        transferTime_ = ClockNow().toString(QLatin1String(kSqlDateTimeFormat));
    }

    void Run()
    {
        SqlStatement meters(db_, QStringLiteral("Select fMeterID, fPatient, fCheck from Temp_Meters order by rowid"));
        struct MeterRow {
            QString meterId, patient;
            bool check;
        };
        std::vector<MeterRow> rows;
        while (meters.Step())
            rows.push_back({meters.ColumnValue(0).toString(), meters.ColumnValue(1).toString().trimmed(),
                            meters.ColumnValue(2).toInt() != 0});
        for (const MeterRow &row : rows) {
            if (row.check)
                TransferMeter(row.meterId, row.patient);
        }
        if (result_.appended > 0)
            UpdatePatientDates();
        EmptyTempTables(db_);
    }

private:
    void ChooseNamedColumns()
    {
        const QStringList stored = db_.TableColumns(QLatin1String(tbl::Result_Log));
        for (const QString &raw : input_.fieldNames.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString name = raw.trimmed();
            qsizetype at = -1;
            for (qsizetype i = 0; i < stored.size() && at < 0; ++i)
                if (stored[i].compare(name, Qt::CaseInsensitive) == 0)
                    at = i;
            if (at < 0) {
                // The rest of the list is left out, as the copying of a reading stops there.
                result_.messages << QStringLiteral("Result_Log has no field ") + name;
                break;
            }
            bool derived = false;
            for (const char *c : kDerivedColumns)
                derived = derived || stored[at].compare(QLatin1String(c), Qt::CaseInsensitive) == 0;
            if (derived)
                continue;
            named_.push_back({stored[at], db_.ColumnDeclaredType(QLatin1String(tbl::Result_Log), stored[at]),
                              name.compare(QLatin1String("FDATE"), Qt::CaseInsensitive) == 0});
        }
    }

    void TransferMeter(const QString &meterId, const QString &name)
    {
        result_.lastPatient.clear();
        patient_.Reset();
        patient_.BindAll({name, input_.providerId});
        const bool found = patient_.Step();
        const QVariant patientId = found ? patient_.ColumnValue(0) : QVariant();
        patient_.Reset();
        if (!found || patientId.isNull()) {
            result_.unknownPatients << name;
            return;
        }
        result_.lastPatient = name;
        const PatientTerms terms = TermsOf(patientId.toInt());
        SqlStatement records(db_, QStringLiteral("Select * from Temp_Records where fMeterID=? and fCheck=1 "
                                                 "order by rowid"));
        records.Bind(1, meterId);
        std::vector<TempColumn> named;
        for (const NamedColumn &c : named_)
            named.push_back({c.name, TempColumnAt(records, c.name)});
        const auto source = [&records](const char *name) {
            const QString text = QLatin1String(name);
            return TempColumn{text, TempColumnAt(records, text)};
        };
        const DerivedSources sources{source(col::fOrdinalValue), source(col::fValueType), source(col::fDate),
                                     source(col::fTime), source(col::fMeterID)};
        const TempRecord record(records);
        while (records.Step())
            AppendReading(record, named, sources, patientId.toInt(), terms);
    }

    // The patient shown is classified by the page's working copy, any other by its stored row.
    PatientTerms TermsOf(int patientId) const
    {
        if (patientId != input_.currentPatientId)
            return StoredTerms(db_, patientId, {input_.targetHi, input_.targetLo, input_.targetHypo});
        PatientTerms terms;
        terms.targets = std::array<int, 3>{input_.targetHi, input_.targetLo, input_.targetHypo};
        terms.slotTable = input_.slotHours;
        terms.slotError = input_.slotError;
        return terms;
    }

    void AppendReading(const TempRecord &record, const std::vector<TempColumn> &named, const DerivedSources &sources,
                       int patientId, const PatientTerms &terms)
    {
        // Kept from row to row, so that a reading reuses the list's storage.
        values_.clear();
        QDate date;
        try {
            for (size_t i = 0; i < named_.size(); ++i)
                values_.push_back(NamedValue(named_[i], record.Text(named[i])));
            AppendDerived(record, sources, patientId, terms, date);
        } catch (const std::exception &error) {
            // A reading without its derived fields would mislead every report: it is dropped.
            result_.messages << QStringLiteral("Reading dropped: ") + QString::fromUtf8(error.what());
            result_.dropped << ReadingText(record, sources);
            return;
        }
        insert_->Reset();
        for (size_t i = 0; i < values_.size(); ++i)
            insert_->Bind(static_cast<int>(i) + 1, values_[i]);
        insert_->Execute();
        insert_->Reset();
        ++result_.appended;
        if (!result_.earliest.isValid() || date < result_.earliest)
            result_.earliest = date;
        QDate &patientEarliest = earliest_[patientId];
        if (!patientEarliest.isValid() || date < patientEarliest)
            patientEarliest = date;
        if (input_.afterReading)
            input_.afterReading(result_.appended);
    }

    // The reading as the assignment page shows it: date, time and value.
    static QString ReadingText(const TempRecord &record, const DerivedSources &sources)
    {
        QStringList parts;
        for (const TempColumn *column : {&sources.date, &sources.time, &sources.ordinalValue})
            if (column->at >= 0)
                parts << record.Text(*column);
        return parts.join(QLatin1Char(' '));
    }

    // Readings of one day share their date text: it is read once.
    QDate DateOf(const QString &text) const
    {
        if (text != lastDateText_ || !lastDate_.isValid()) {
            lastDate_ = TempDate(text);
            lastDateText_ = text;
            lastStoredDate_ = StoredDateText(lastDate_);
        }
        return lastDate_;
    }

    // A reading's time text is read by its named column and by its derived fields: it is read
    // once.
    QTime TimeOf(const QString &text) const
    {
        if (text != lastTimeText_ || !lastTime_.isValid()) {
            lastTime_ = TempTime(text);
            lastTimeText_ = text;
        }
        return lastTime_;
    }

    // Dates and times are stored as the database's texts of them.
    QVariant NamedValue(const NamedColumn &c, const QString &text) const
    {
        if (c.isDate) {
            DateOf(text);
            return lastStoredDate_;
        }
        if (c.type == QLatin1String("TIME"))
            return StoredTimeText(TimeOf(text));
        return text;
    }

    // Appends the values of kDerivedColumns, in that order.
    void AppendDerived(const TempRecord &record, const DerivedSources &sources, int patientId,
                       const PatientTerms &terms, QDate &date)
    {
        const int v = IntegerOf(record.Text(sources.ordinalValue));
        bool isNumber = false;
        int code = record.Text(sources.valueType).trimmed().toInt(&isNumber);
        if (!isNumber)
            code = 0;
        const ValueTypeStatus kind = TypeAndStatusOf(code, model_);
        const int over = OverRangeCode(v, input_.rangeHi, input_.rangeLow);
        if (!terms.targets)
            throw std::runtime_error(terms.targetError.toStdString());
        if (!terms.slotTable)
            throw std::runtime_error(terms.slotError.toStdString());
        const auto [hi, lo, hypo] = *terms.targets;
        date = DateOf(record.Text(sources.date));
        const QTime time = TimeOf(record.Text(sources.time));
        // Wall-clock time: as a local time, a reading in the hour a clock change skips would move.
        const QDateTime at(date, QTime(time.hour(), time.minute(), time.second()), Qt::UTC);
        const int slot = SlotOfHour(time.hour(), terms.slotTable->starts, terms.slotTable->ends);
        const QVariant values[] = {patientId,
                                   input_.providerId,
                                   v,
                                   MmolFromMg(v),
                                   StoredResultCode(ClassifyGlucose(v, {hi, lo, hypo}, 1.0f)),
                                   over == 0 ? QVariant() : QVariant(over),
                                   code,
                                   kind.type,
                                   kind.status,
                                   input_.modelIndex,
                                   slot,
                                   StoredDateTimeText(at),
                                   record.Text(sources.meterId),
                                   date.dayOfWeek() % 7 + 1,
                                   transferTime_};
        static_assert(std::size(values) == kDerivedCount);
        values_.insert(values_.end(), std::begin(values), std::end(values));
    }

    // Each patient who received readings gets the dates of his own readings.
    void UpdatePatientDates()
    {
        for (const auto &[patientId, earliest] : earliest_)
            db_.Exec(
                QStringLiteral("Update Patient_Info set fLast_transfer_date=?1, fLast_record_date=?2, "
                               "fFirst_transfer_date=case when fFirst_transfer_date>?2 then ?2 "
                               "else fFirst_transfer_date end, "
                               "fLast_transfer_meter=?3 where fID=?4"),
                QVariantList{result_.started, QDateTime(earliest, QTime(0, 0)), input_.modelText.left(30), patientId});
    }

    SqliteDb &db_;
    const ReadingsTransferInput &input_;
    ReadingsTransferResult &result_;
    SqlStatement patient_;
    std::unique_ptr<SqlStatement> insert_;
    std::vector<NamedColumn> named_;
    QString model_;
    QString transferTime_;
    std::map<int, QDate> earliest_;
    std::vector<QVariant> values_;
    mutable QString lastDateText_;
    mutable QDate lastDate_;
    mutable QString lastStoredDate_;
    mutable QString lastTimeText_;
    mutable QTime lastTime_;
};

} // namespace

ReadingsTransferResult TransferDownload(SqliteDb &db, const ReadingsTransferInput &input)
{
    ReadingsTransferResult result;
    result.started = ClockNow().addSecs(-2);
    try {
        SqlTransaction transaction(db);
        Transfer(db, input, result).Run();
        transaction.Commit();
    } catch (const std::exception &error) {
        result.outcome = TransferOutcome::Failed;
        result.appended = 0;
        result.dropped.clear();
        result.earliest = QDate();
        result.error = QString::fromUtf8(error.what());
    }
    return result;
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

} // namespace vmk
