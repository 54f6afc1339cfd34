/*
 * Keeps the language manager and the date names in step with the chosen language, copies the
 * system's regional forms into SystemDateSettings, and fills pick lists from LanguageConst and
 * Base_Info. ApplyLanguage ends by calling SetDateNames, so the day and month names are translated
 * again after every switch.
 */
#include "data/data_module.h"

#include "core/debug_log.h"
#include "core/globals.h"
#include "core/translation.h"
#include "data/schema.h"

#include <QLocale>

namespace vmk {
namespace {

// Qt's date format letters to the program's (Delphi-style) ones: months become "m", the rest
// keeps its letter; quoted text stays as it is.
QString ToProgramDateFormat(const QString &qtFormat)
{
    // Only M outside quotes changes. For example, "dd.MM.yyyy" becomes "dd.mm.yyyy" and "MMM d"
    // becomes "mmm d".
    QString out;
    bool quoted = false;
    for (const QChar c : qtFormat) {
        if (c == u'\'')
            quoted = !quoted;
        out += !quoted && c == u'M' ? QChar(u'm') : c;
    }
    return out;
}

} // namespace

int TDM::LanguageIndexOf(int languageId) const
{
    // A negative ID or one missing from the list falls back to the first language.
    if (languageId >= 0) {
        const int index = int(LanMan.LanguageIds().indexOf(languageId));
        if (index >= 0)
            return index;
    }
    return 0;
}

void TDM::ApplyLanguage()
{
    // Setting -1 first means the following call always moves from -1 to a real index.
    LanMan.SetCurrentLanguageIndex(-1);
    const int index = LanguageIndexOf(GlobalOption.LanguageID);
    LanMan.SetCurrentLanguageIndex(index);
    WriteDebugLog(QStringLiteral("Current Language Index : ") + QString::number(index));
    SetDateNames();
}

void TDM::SetDateNames()
{
    // These formats are fixed whatever the system uses; only the names go through GetLangStr,
    // keyed by their English text.
    TFormatSettings &f = FormatSettings;
    f.DateSeparator = QLatin1Char('-');
    f.LongDateFormat = QStringLiteral("YYYY-MM-DD");
    f.ShortDateFormat = QStringLiteral("YY-MM-DD");
    f.TimeSeparator = QLatin1Char(':');
    f.LongTimeFormat = QStringLiteral("hh:mm:ss");
    static const char *const longDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                           "Thursday", "Friday", "Saturday"};
    static const char *const shortDays[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
    static const char *const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    for (int i = 0; i < 7; ++i) {
        f.LongDayNames[i] = GetLangStr(longDays[i]);
        f.ShortDayNames[i] = GetLangStr(shortDays[i]);
    }
    for (int i = 0; i < 12; ++i)
        f.LongMonthNames[i] = GetLangStr(months[i]);
}

void TDM::ReadLocaleFormats()
{
    const QLocale locale = QLocale::system();
    const QString decimal = locale.decimalPoint();
    // An empty decimal point falls back to ".".
    SystemDateSettings.DecimalSeparator = decimal.isEmpty() ? QStringLiteral(".") : decimal;
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    SystemDateSettings.ShortDateFormat =
        shortFormat.isEmpty() ? QStringLiteral("m/d/yy") : ToProgramDateFormat(shortFormat);
    // The separator is the first character of the short format that is neither a letter nor a
    // quote. "dd.MM.yyyy" gives '.' and "yyyy-MM-dd" gives '-'. A non-ASCII separator or an empty
    // format keeps '/'.
    char separator = '/';
    for (const QChar c : shortFormat) {
        if (!c.isLetter() && c != u'\'') {
            if (c.unicode() < 0x80)
                separator = char(c.unicode());
            break;
        }
    }
    SystemDateSettings.DateSeparator = separator;
}

QList<NamedId> TDM::LanguageNames()
{
    QList<NamedId> names;
    for (const int id : LanMan.LanguageIds()) {
        QVariant name;
        // The lookup status is ignored. An ID whose name is missing, null or failed to read gives
        // an empty text and is left out.
        LookupValue(col::LanguageName, tbl::LanguageConst, name, QStringLiteral("LanguageID = ?"), {id});
        if (!name.toString().isEmpty())
            names.append({name.toString(), id});
    }
    return names;
}

QList<NamedId> TDM::BaseInfoItems(const QString &name, bool ordered)
{
    QList<NamedId> items;
    try {
        // The dataset is local and is closed on return. If an error comes after some rows were
        // read, those items are kept.
        Dataset list(&adoConn);
        list.SetSQL(QStringLiteral("Select fID, fValue from Base_Info Where fName = :Name Order By ") +
                    (ordered ? QStringLiteral("fValue") : QStringLiteral("fID")));
        list.ParamByName(QStringLiteral("Name")).SetValue(name);
        list.Open();
        for (; !list.Eof(); list.Next())
            items.append(
                {GetLangStr(list.FieldByName(col::fValue).AsString()), list.FieldByName(col::fID).AsInteger()});
    } catch (const DatabaseError &e) {
        WriteDebugLog(e.Message());
    }
    return items;
}

} // namespace vmk
