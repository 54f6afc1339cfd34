/*
 * Implements the 1-based text helpers: positions count from 1, 0 stands for "not found", and
 * out-of-range starts or counts are clamped or ignored rather than thrown on. Case folding touches
 * only ASCII a-z through UpperAscii, which UpperCase, SameText and the hexadecimal digit parser
 * share. Trim is TrimRight followed by TrimLeft, and StrToIntDef only falls back to def where
 * StrToIntStrict yields nothing.
 */
#include "platform/delphi_string.h"

#include <cstdint>

namespace vmk::dstr {

namespace {

bool IsBlank(char c)
{
    // The cast keeps bytes 0x80 and above, negative as a signed char, from counting as blank.
    return static_cast<unsigned char>(c) <= 0x20;
}

char UpperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = UpperAscii(c);
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string Copy(const std::string &s, int index, int count)
{
    // A start before 1 counts from 1, so Copy("abc", 0, 2) gives "ab".
    if (index < 1)
        index = 1;
    const int64_t len = static_cast<int64_t>(s.size());
    if (count <= 0 || index > len)
        return {};
    // The count is cut to what remains: Copy("abcdef", 5, 10) has 2 bytes available and gives
    // "ef".
    const int64_t available = len - (index - 1);
    return s.substr(static_cast<size_t>(index - 1), static_cast<size_t>(count < available ? count : available));
}

int Pos(const std::string &sub, const std::string &s)
{
    // An empty sub gives 0, where std::string::find would report a match at the start.
    if (sub.empty())
        return 0;
    const size_t at = s.find(sub);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

int Pos(char c, const std::string &s)
{
    const size_t at = s.find(c);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

void Delete(std::string &s, int index, int count)
{
    const int64_t len = static_cast<int64_t>(s.size());
    if (index < 1 || index > len || count <= 0)
        return;
    // erase itself cuts a count running past the end, so Delete on "abcdef" at 5 for 10 leaves
    // "abcd".
    s.erase(static_cast<size_t>(index - 1), static_cast<size_t>(count));
}

std::string Trim(const std::string &s)
{
    return TrimLeft(TrimRight(s));
}

std::string TrimLeft(const std::string &s)
{
    size_t first = 0;
    while (first < s.size() && IsBlank(s[first]))
        ++first;
    return s.substr(first);
}

std::string TrimRight(const std::string &s)
{
    size_t end = s.size();
    while (end > 0 && IsBlank(s[end - 1]))
        --end;
    return s.substr(0, end);
}

std::string UpperCase(const std::string &s)
{
    std::string out = s;
    for (char &c : out)
        c = UpperAscii(c);
    return out;
}

bool SameText(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (UpperAscii(a[i]) != UpperAscii(b[i]))
            return false;
    return true;
}

std::optional<int32_t> StrToIntStrict(const std::string &s)
{
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < s.size() && s[i] == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // An empty text, or a sign or prefix with no digits after it (such as "0x"), is refused.
    if (i >= s.size())
        return std::nullopt;
    uint64_t value = 0;
    for (; i < s.size(); ++i) {
        const int digit = hex ? HexDigit(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
        if (digit < 0)
            return std::nullopt;
        value = value * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
        // The check after every digit keeps value at most 0xFFFFFFFF, so the next multiply cannot
        // overflow 64 bits.
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    if (hex) {
        // Hexadecimal digits give the 32-bit pattern, so $FFFFFFFF is -1.
        const int64_t pattern = static_cast<int32_t>(static_cast<uint32_t>(value));
        return static_cast<int32_t>(negative ? -pattern : pattern);
    }
    const int64_t signedValue = negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
    // "-2147483648" fits and is kept, while "2147483648" does not fit and is refused.
    if (signedValue < INT32_MIN || signedValue > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(signedValue);
}

int32_t StrToIntDef(const std::string &s, int32_t def)
{
    const std::optional<int32_t> value = StrToIntStrict(s);
    return value ? *value : def;
}

std::string IntToStr(int64_t value)
{
    return std::to_string(value);
}

} // namespace vmk::dstr
