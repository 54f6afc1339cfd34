#pragma once

// What meter-host prints: one line per fact, texts in double quotes with their bytes escaped, so
// that a test or a user can read the result line by line.

#include "plugin/vmk_meter_plugin.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace vmk::host {

// Text in double quotes; backslash, quote, CR, LF and TAB as \\ \" \r \n \t, every other byte
// outside 20h..7Eh as \xNN.
std::string Quoted(const std::string &text);
// A fixed-size text field up to its first zero byte.
std::string FieldText(const char *field, size_t size);

// "message <name> <wParam> <lParam>"; an unknown number is written in hexadecimal.
void PrintMessage(std::ostream &out, uint32_t msg, int64_t wParam, int64_t lParam);

// "block nil", or the header line and, for every item that is not all zero, its counts, texts
// and one "record" line per record line.
void PrintBlock(std::ostream &out, const TMeterShareData *block);

} // namespace vmk::host
