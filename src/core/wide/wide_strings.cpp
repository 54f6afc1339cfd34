/*
 * Text and path helpers over QString, built on Qt's search, locale comparison and path routines
 * and on the C library's strerror_r.
 */
#include "core/wide/wide_strings.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>

namespace vmk {

int WidePosFrom(const QString &subStr, const QString &s, uint16_t offset)
{
    if (subStr.isEmpty())
        return 0;
    // The offset is 1-based: offset 3 starts the search at index 2, so "b" in "abcb" is found at
    // index 3 and returned as 4; no match gives -1 + 1 = 0.
    const qsizetype from = offset == 0 ? 0 : qsizetype(offset) - 1;
    if (from >= s.size())
        return 0;
    return int(s.indexOf(subStr, from, Qt::CaseSensitive)) + 1;
}

int WideCompareStrFlags(const QString &s1, const QString &s2, int flags)
{
    if (flags & kCompareIgnoreCase)
        return QString::localeAwareCompare(s1.toCaseFolded(), s2.toCaseFolded());
    return QString::localeAwareCompare(s1, s2);
}

int WideCompareText(const QString &s1, const QString &s2)
{
    return WideCompareStrFlags(s1, s2, kCompareIgnoreCase);
}

QString GetOSErrorText(int code)
{
    char buffer[256] = {};
    // The GNU strerror_r answers a pointer that may or may not be the buffer.
    const char *text = strerror_r(code, buffer, sizeof buffer);
    return QString::fromLocal8Bit(text ? text : buffer).trimmed();
}

QString WideExpandFileName(const QString &name)
{
    if (name.isEmpty())
        return QDir::currentPath();
    return QDir::cleanPath(QFileInfo(name).absoluteFilePath());
}

} // namespace vmk
