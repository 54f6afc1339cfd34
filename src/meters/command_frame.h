#pragma once

// Meter command frames: text, ACK, the decimal CRC-16/MODBUS of the text, CR.

#include <cstdint>
#include <string>
#include <vector>

namespace vmk {

constexpr char ACK = 0x06;
constexpr char CR = 0x0D;
constexpr char LF = 0x0A;
constexpr char RS = 0x1E;

// Word of the nibble table at index 0..15.
int CrcTableEntry(int index);
// Decimal check value over bytes[0..count]; count is the number of bytes minus one, and a
// negative count covers no byte ("65535").
std::string CrcBytes(const uint8_t *bytes, int count);
std::string CrcStr(const std::string &text);
std::string AppendCrcFrame(const std::string &text);
// Cuts text at a one-byte delimiter; a run of delimiters between items counts as one.
std::vector<std::string> SplitStr(const std::string &text, char delimiter);

} // namespace vmk
