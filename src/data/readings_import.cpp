#include "data/readings_import.h"

#include "core/clock.h"
#include "core/date_format.h"
#include "core/globals.h"
#include "core/not_valid_error.h"
#include "data/dataset.h"
#include "data/readings_text.h"
#include "data/schema.h"
#include "data/sqlite_db.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>

namespace vmk {

namespace {

template <size_t N>
QString BlockLatin1(const char (&field)[N])
{
    return QString::fromLatin1(BlockText(field));
}

QString ShortestNumber(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    text.replace(QLatin1Char('.'), FormatSettings.DecimalSeparator);
    return text;
}

// The duplicate query, prepared once for a whole import. The stored date-times are texts of
// whole seconds, so the window is a range of texts the index can search, its edges to the
// millisecond.
class DuplicateCheck {
public:
    explicit DuplicateCheck(SqliteDb &db)
        : query_(db, QStringLiteral("Select fID from Result_Log where fMeterID=?1 and fOrdinalValue=?2 "
                                    "and fDateTime>=?3 and fDateTime<=?4 limit 1"))
    {
    }

    bool Found(const QString &meterId, const QString &dateText, const QString &timeText, const QString &valueText)
    {
        // Readings of one day share their date text: it is read once.
        if (dateText != lastDateText_ || lastDateText_.isNull()) {
            lastDate_ = DateOfParts(dateText, 2000, 1, 1);
            lastDateText_ = dateText;
        }
        const QDate date = lastDate_;
        if (!date.isValid())
            return false;
        QTime time;
        if (!TryStrToTime(timeText, time))
            time = ClockNow().time();
        // Wall-clock arithmetic: the stored texts carry no zone, and a local time would move a
        // reading in the hour a clock change skips.
        const QDateTime at(date, time, Qt::UTC);
        // 0.00002 of a day either side.
        constexpr int windowMs = 1728;
        query_.Reset();
        query_.BindAll({meterId.trimmed(), IntegerOf(valueText), StoredDateTimeText(at.addMSecs(-windowMs), true),
                        StoredDateTimeText(at.addMSecs(windowMs), true)});
        const bool found = query_.Step();
        query_.Reset();
        return found;
    }

private:
    SqlStatement query_;
    QString lastDateText_;
    QDate lastDate_;
};

// Temp_Records columns the field list of an item may name, with their widths.
class TempRecordWriter {
public:
    explicit TempRecordWriter(SqliteDb &db)
        : insert_(db, QStringLiteral("Insert into Temp_Records (fMeterID, fCheck, fDate, fTime, fOrdinalValue, "
                                     "fValue1, fValue2, fValueType, fValueStatus, fAddVal1, fAddVal2, fAddVal3) "
                                     "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))
    {
        const char *names[] = {col::fMeterID,      col::fCheck,   col::fDate,    col::fTime,
                               col::fOrdinalValue, col::fValue1,  col::fValue2,  col::fValueType,
                               col::fValueStatus,  col::fAddVal1, col::fAddVal2, col::fAddVal3};
        for (int i = 0; i < kColumns; ++i) {
            columns_[i] = QLatin1String(names[i]);
            widths_[i] = FieldSizeFromDeclared(db.ColumnDeclaredType(QLatin1String(tbl::Temp_Records), columns_[i]));
        }
    }

    // Position of a column named by a field list, -1 when Temp_Records has none of that name.
    int ColumnOf(const QString &name) const
    {
        for (int i = 2; i < kColumns; ++i)
            if (columns_[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    void Clear() { values_.fill(QVariant()); }
    void Set(int column, const QString &text)
    {
        values_[column] = widths_[column] > 0 ? text.left(widths_[column]) : text;
    }
    void Write(const QString &meterId, bool check)
    {
        Set(0, meterId);
        values_[1] = check;
        insert_.Reset();
        for (int i = 0; i < kColumns; ++i)
            insert_.Bind(i + 1, values_[i]);
        insert_.Execute();
        insert_.Reset();
    }

private:
    static constexpr int kColumns = 12;
    SqlStatement insert_;
    std::array<QString, kColumns> columns_;
    std::array<int, kColumns> widths_{};
    std::array<QVariant, kColumns> values_;
};

class Importer {
public:
    Importer(SqliteDb &db, const ReadingsImportInput &input)
        : db_(db),
          input_(input),
          duplicates_(db),
          records_(db),
          meterRow_(db, QStringLiteral("Insert into Temp_Meters (fMeterID, fRecordNumber, fPatient, fCheck) "
                                       "values (?, 0, ?, 1)"))
    {
        patientWidth_ =
            FieldSizeFromDeclared(db.ColumnDeclaredType(QLatin1String(tbl::Temp_Meters), QLatin1String(col::fPatient)));
    }

    void Run(ReadingsImportResult &result)
    {
        const TMeterShareData *block = input_.block;
        const int count = block ? std::clamp<int>(block->MeterCount, 0, input_.itemCount) : 0;
        for (int k = 0; k < count; ++k) {
            const TMeterDataItem &item = block->MeterItems[k];
            if (!CrcHalvesEqual(BlockLatin1(item.CRCCheck))) {
                result.outcome = ImportOutcome::CheckValueError;
                return;
            }
            const bool wellFormed = ImportItem(item, result);
            ++result.itemsRead;
            // Lines that are no readings are listed to the user apart; the outcome speaks of the
            // readings: new ones, all stored already, or none at all in a text that was not readings.
            if (result.checked > 0)
                result.outcome = ImportOutcome::NewReadings;
            else if (result.records > 0 || wellFormed)
                result.outcome = ImportOutcome::NoNewReadings;
            else
                result.outcome = ImportOutcome::FormatError;
        }
    }

private:
    // Answers false when the item's record text was not what a meter's readings look like: cut
    // at the end of its field, missing although records were received, or holding a line that is
    // no reading.
    bool ImportItem(const TMeterDataItem &item, ReadingsImportResult &result)
    {
        result.fieldNames = BlockLatin1(item.FieldNames);
        const QStringList names = result.fieldNames.split(QLatin1Char(','));
        std::vector<int> columns;
        for (const QString &name : names) {
            const int column = records_.ColumnOf(name.trimmed());
            if (column < 0)
                throw DatabaseError(QStringLiteral("The field %1 is not a column of Temp_Records").arg(name.trimmed()));
            columns.push_back(column);
        }
        const QString meterId = StoredMeterId(BlockLatin1(item.MeterID));
        const QString patient = patientWidth_ > 0 ? input_.patientName.left(patientWidth_) : input_.patientName;
        meterRow_.Reset();
        meterRow_.BindAll({meterId, patient});
        meterRow_.Execute();
        meterRow_.Reset();

        result.records = 0;
        result.checked = 0;
        const QString text = BlockLatin1(item.Records);
        QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        bool wellFormed = !(text.isEmpty() && item.ReceivedRecords > 0);
        if (text.size() == static_cast<qsizetype>(sizeof item.Records) && !text.endsWith(QLatin1Char('\n'))) {
            // The last line was cut inside: what is left of it would be a wrong reading.
            result.messages << QStringLiteral("The records of meter %1 were cut after %2 bytes; the last line "
                                              "was dropped")
                                   .arg(meterId)
                                   .arg(text.size());
            lines.removeLast();
            wellFormed = false;
        }
        for (qsizetype n = 0; n < lines.size(); ++n) {
            const QStringList fields = LineFields(lines[n]);
            const int m =
                std::min<int>({static_cast<int>(fields.size()), item.FieldCount, static_cast<int>(columns.size())});
            if (m < 3) {
                if (!fields.isEmpty()) {
                    result.messages << QStringLiteral("Record line %1 of meter %2 is no reading: %3")
                                           .arg(n + 1)
                                           .arg(meterId, lines[n].trimmed());
                    result.rejected << lines[n].trimmed();
                    wellFormed = false;
                }
                continue;
            }
            bool duplicate = false;
            // A line writes one row, last, and a failed statement undoes itself: a line that
            // fails is dropped alone. A failure that ended the whole transaction (a full disk)
            // ends the import.
            try {
                duplicate = duplicates_.Found(meterId, fields[0], fields[1], fields[2]);
                records_.Clear();
                for (int i = 0; i < m; ++i)
                    StoreField(columns[i], fields[i]);
                records_.Write(meterId, !duplicate);
            } catch (const std::exception &error) {
                if (!db_.InTransaction())
                    throw;
                result.messages << QStringLiteral("Record line %1 of meter %2 dropped: %3")
                                       .arg(n + 1)
                                       .arg(meterId, QString::fromUtf8(error.what()));
                result.rejected << lines[n].trimmed();
                wellFormed = false;
                continue;
            }
            ++result.records;
            if (!duplicate)
                ++result.checked;
        }
        return wellFormed;
    }

    void StoreField(int column, const QString &value)
    {
        if (column == records_.ColumnOf(QLatin1String(col::fOrdinalValue))) {
            records_.Set(column, value);
            records_.Set(records_.ColumnOf(QLatin1String(col::fValue1)), value);
            const double scaled = static_cast<double>(IntegerOf(value)) * static_cast<double>(input_.unitScale) * 10.0;
            records_.Set(records_.ColumnOf(QLatin1String(col::fValue2)), ShortestNumber(std::nearbyint(scaled) / 10.0));
        } else if (column == records_.ColumnOf(QLatin1String(col::fDate))) {
            records_.Set(column, ShownDate(value));
        } else if (column == records_.ColumnOf(QLatin1String(col::fTime))) {
            // A time the transfer could not read would keep the reading from being stored.
            QTime time;
            if (!TryStrToTime(value, time))
                ThrowNotValid(value, QStringLiteral("time"));
            records_.Set(column, value);
        } else {
            records_.Set(column, value);
        }
    }

    // The date as the temporary table keeps it, in the user's short date format. Readings of
    // one day share their date text: it is converted once.
    const QString &ShownDate(const QString &text)
    {
        if (text != shownDateOf_ || shownDateOf_.isNull()) {
            const QDate date = DateOfParts(text, 1900, 1, 1);
            if (!date.isValid())
                ThrowNotValid(text, QStringLiteral("date"));
            shownDate_ = DateToStr(date);
            shownDateOf_ = text;
        }
        return shownDate_;
    }

    SqliteDb &db_;
    const ReadingsImportInput &input_;
    QString shownDateOf_;
    QString shownDate_;
    DuplicateCheck duplicates_;
    TempRecordWriter records_;
    SqlStatement meterRow_;
    int patientWidth_ = 0;
};

} // namespace

int ReadingsImportResult::Code() const
{
    switch (outcome) {
    case ImportOutcome::NewReadings:
        return 0;
    case ImportOutcome::NoNewReadings:
        return -1;
    case ImportOutcome::CheckValueError:
        return -2;
    case ImportOutcome::FormatError:
        return -4;
    case ImportOutcome::Failed:
        break;
    }
    return -3;
}

ReadingsImportResult ImportDownload(SqliteDb &db, const ReadingsImportInput &input)
{
    ReadingsImportResult result;
    try {
        SqlTransaction transaction(db);
        EmptyTempTables(db);
        Importer(db, input).Run(result);
        transaction.Commit();
    } catch (const std::exception &error) {
        result = ReadingsImportResult();
        result.outcome = ImportOutcome::Failed;
        result.error = QString::fromUtf8(error.what());
    }
    return result;
}

void EmptyTempTables(SqliteDb &db)
{
    db.Exec(QStringLiteral("Delete From Temp_Meters"));
    db.Exec(QStringLiteral("Delete From Temp_Records"));
}

bool IsDuplicateReading(SqliteDb &db, const QString &meterId, const QString &dateText, const QString &timeText,
                        const QString &valueText)
{
    return DuplicateCheck(db).Found(meterId, dateText, timeText, valueText);
}

bool CrcHalvesEqual(const QString &text)
{
    const qsizetype cr = text.indexOf(QLatin1Char('\r'));
    if (cr < 0)
        return false;
    return text.left(cr) == text.mid(cr + 1);
}

QString StoredMeterId(const QString &meterId)
{
    return meterId.left(kStoredMeterIdWidth);
}

bool EnsureDuplicateIndex(SqliteDb &db, QString *error)
{
    return EnsureIndex(db, kDuplicateIndexStatement, error);
}

} // namespace vmk
