/*
 * Builds the Excel export's reading rows, every field as text. The date follows the system's date
 * order, the reading uses the locale's decimal separator, and the slot, type, status and meter
 * texts are translated. Each row also carries a result against the patient's targets.
 * ReadingDateFormat cuts the system's short date format down to its date parts joined by "/", and
 * ReadingDateTimeText writes dates in that format with settings whose separator is "-". The
 * helpers for decimals, locale dates and patient names stand on their own.
 */
#include "core/date_format.h"
#include "core/translation.h"
#include "core/variant_conv.h"
#include "data/excel_export.h"
#include "data/reading_date_time_text.h"
#include "data/report_queries.h"
#include "data/schema.h"

#include <QStringList>

namespace vmk {

namespace {

// The letters that count as part of a date in a format string, in either case; any other character
// ends the current part.
bool IsDatePartLetter(QChar c)
{
    const QChar lower = c.toLower();
    return lower == u'd' || lower == u'm' || lower == u'y' || lower == u'e' || lower == u'g';
}

// The system's short date format with whatever stands between its parts (a "/", a "." or blank
// written as such, or quoted text) made the date separator, so that the parts keep the system's
// order and form and the program's separator joins them. Text before the first part and after
// the last one is dropped.
QString ReadingDateFormat(const QString &systemFormat)
{
    QStringList parts;
    QString part;
    QChar quote;
    for (const QChar c : systemFormat) {
        // Inside quoted text each character is skipped until the same quote mark closes it, so the
        // letters of "'day'" never join a part.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (IsDatePartLetter(c)) {
            part += c;
            continue;
        }
        // A quote mark or any other non-letter ends the current part. For example "dd.MM.yyyy"
        // gives the parts dd, MM and yyyy, returned as "dd/MM/yyyy".
        if (c == u'\'' || c == u'"')
            quote = c;
        if (!part.isEmpty())
            parts << part;
        part.clear();
    }
    // The last part is flushed here because no separator follows it inside the loop.
    if (!part.isEmpty())
        parts << part;
    return parts.join(QLatin1Char('/'));
}

} // namespace

// Every "." becomes separator, so "5.6" with "," gives "5,6". An empty separator or "." returns
// text unchanged.
QString UseLocaleDecimal(const QString &text, const QString &separator)
{
    if (separator.isEmpty() || separator == QLatin1String("."))
        return text;
    return QString(text).replace(QLatin1Char('.'), separator);
}

// Only the separator and short date format come from system; everything else is the program's
// FormatSettings, and the date is formatted at midnight.
QString FormatLocaleDate(const QString &format, const QDate &date, const TDateSettingStructure &system)
{
    TFormatSettings settings = FormatSettings;
    settings.DateSeparator = QLatin1Char(system.DateSeparator);
    settings.ShortDateFormat = system.ShortDateFormat;
    return FormatDateTime(format, QDateTime(date, QTime(0, 0)), settings);
}

// A middle name that is blank or only whitespace is left out: ("Ann", " ", "Lee") gives "Ann,Lee".
// Otherwise it is written untrimmed, as in "Ann,B,Lee".
QString ExcelPatientName(const QString &first, const QString &middle, const QString &last)
{
    if (middle.trimmed().isEmpty())
        return first + QLatin1Char(',') + last;
    return first + QLatin1Char(',') + middle + QLatin1Char(',') + last;
}

std::vector<ExcelReadingRow> ExcelReadingRows(const DatasetSnapshot &readings, const ExcelRowForms &forms)
{
    // Reading dates keep the program's own separator in the system's date order.
    TFormatSettings dateSettings = FormatSettings;
    // Dates are written with these settings, which differ from FormatSettings only in the
    // separator.
    dateSettings.DateSeparator = QLatin1Char('-');
    ReadingDateTimeText dates(ReadingDateFormat(forms.shortDateFormat), dateSettings);
    std::vector<ExcelReadingRow> rows;
    rows.reserve(size_t(readings.RowCount()));
    const auto field = [&](const char *name) { return readings.FieldIndex(QLatin1String(name)); };
    // Columns are looked up by name once. The result column is whatever field forms.valueField
    // names.
    const int fDate = field(col::fDate), time = field("strFTime"), slot = field("fSlotTypeStr"),
              value = field("fCal_Value"), type = field("fValueTypeoldStr"), status = field("fValueStatusStr"),
              meterId = field(col::fMeterID), comment = field(col::fComment),
              result = readings.FieldIndex(forms.valueField);
    for (int i = 0; i < readings.RowCount(); ++i) {
        const auto text = [&](int f) { return VariantToStr(readings.Value(i, f)); };
        ExcelReadingRow row;
        // The date is taken as a wall-clock value first, then parsed from the stored value. If
        // both fail, an invalid QDate goes to dates.Date.
        std::optional<WallClock> day = readings.WallClockAt(i, fDate);
        if (!day)
            day = ReadingDateTimeText::Of(readings.Value(i, fDate));
        row.date = dates.Date(day ? day->Date() : QDate());
        row.time = text(time);
        row.slot = GetLangStr(text(slot));
        // The value is trimmed before the decimal point is swapped for the locale's separator.
        row.value = UseLocaleDecimal(text(value).trimmed(), forms.decimalSeparator);
        row.type = GetLangStr(text(type));
        row.status = GetLangStr(text(status));
        row.meterId = GetLangStr(text(meterId));
        row.comment = text(comment);
        // The result is judged from the display-unit column as a double, not from the shown text
        // in row.value.
        row.result = ResultOfValue(readings.Value(i, result).toDouble(), forms.targets);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace vmk
