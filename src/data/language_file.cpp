/*
 * Reads and writes language files. The UTF-8 text is split into lines, and each line is split at
 * its first unescaped "=" into a key and a translation, both unescaped. The pairs go into a hash.
 * FormatLanguageLine escapes a pair so that ParseLanguageText reads it back as the same key and
 * translation.
 */
#include "data/language_file.h"

#include <QFile>

namespace vmk {
namespace {

QString Unescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A backslash at the very end of the text has nothing to escape and is kept as is.
        if (c != u'\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar next = text[++i];
        if (next == u'n')
            out += u'\n';
        else if (next == u'=' || next == u'\\' || next == u'#')
            out += next;
        else
            out += c, out += next;
    }
    return out;
}

QString Escape(const QString &text, bool escapeEquals)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'\\')
            out += u"\\\\";
        else if (c == u'\n')
            out += u"\\n";
        else if (c == u'=' && escapeEquals)
            out += u"\\=";
        else
            out += c;
    }
    return out;
}

// Position of the first "=" that no backslash escapes, -1 when none.
qsizetype SeparatorOf(QStringView line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        // A backslash skips the character after it, so "\=" is never taken as the separator.
        if (line[i] == u'\\')
            ++i;
        else if (line[i] == u'=')
            return i;
    }
    return -1;
}

} // namespace

TranslationTable ParseLanguageText(const QByteArray &utf8)
{
    TranslationTable table;
    QString text = QString::fromUtf8(utf8);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const auto lines = QStringView(text).split(u'\n');
    for (QStringView line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype sep = SeparatorOf(line);
        // A line with no separator (-1) or an empty key (0) is skipped.
        if (sep <= 0)
            continue;
        // insert replaces the value of an earlier line with the same key.
        table.insert(Unescape(line.left(sep)), Unescape(line.mid(sep + 1)));
    }
    return table;
}

TranslationTable ReadLanguageFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ParseLanguageText(file.readAll());
}

QString FormatLanguageLine(const QString &english, const QString &translation)
{
    QString key = Escape(english, true);
    // A key starting with "#" would be read as a comment line; "\#" unescapes back to "#".
    if (key.startsWith(u'#'))
        key.prepend(u'\\');
    return key + u'=' + Escape(translation, false);
}

} // namespace vmk
