#pragma once

// Text helpers with the 1-based positions of the meter protocol and settings formats. Texts are
// byte strings; every comparison treats a byte as unsigned (a blank is any byte <= 0x20).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vmk::dstr {

// Count bytes from 1-based Index; Index < 1 counts from 1, past the end gives "".
std::string Copy(const std::string &s, int index, int count);
// 1-based position of the first occurrence, 0 when absent.
int Pos(const std::string &sub, const std::string &s);
int Pos(char c, const std::string &s);
// Removes Count bytes from 1-based Index; out-of-range parts are ignored.
void Delete(std::string &s, int index, int count);
std::string Trim(const std::string &s);
std::string TrimLeft(const std::string &s);
std::string TrimRight(const std::string &s);
std::string UpperCase(const std::string &s);               // ASCII letters only
bool SameText(const std::string &a, const std::string &b); // ASCII case-insensitive
// Strict integer parse: optional sign, decimal digits or "$"/"0x" hexadecimal, no blanks or
// other bytes, and the value must fit 32 bits.
std::optional<int32_t> StrToIntStrict(const std::string &s);
int32_t StrToIntDef(const std::string &s, int32_t def);
std::string IntToStr(int64_t value);

} // namespace vmk::dstr
