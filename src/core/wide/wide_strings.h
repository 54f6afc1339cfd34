#pragma once

// Text and file-name helpers over UTF-16 strings: substring search from a position, locale
// comparison, system error texts and full paths.

#include <QString>
#include <cstdint>

namespace vmk {

// Comparison flag of WideCompareStrFlags: letters compare without regard to case.
constexpr int kCompareIgnoreCase = 1;

// 1-based position of the first occurrence of subStr in s starting at or after offset (0 counts
// as 1); 0 when subStr is empty or does not occur.
int WidePosFrom(const QString &subStr, const QString &s, uint16_t offset);
// The user's locale order: negative, 0 or positive as s1 sorts before, equal to or after s2.
int WideCompareStrFlags(const QString &s1, const QString &s2, int flags);
// WideCompareStrFlags ignoring case.
int WideCompareText(const QString &s1, const QString &s2);
// The system's text for an errno value, without surrounding blanks and line breaks.
QString GetOSErrorText(int code);
// The absolute, cleaned path of a file name relative to the current folder.
QString WideExpandFileName(const QString &name);

} // namespace vmk
