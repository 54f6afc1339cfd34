/*
 * Computes a 16-bit checksum over bytes four bits at a time, writes it as decimal text, and frames
 * a command with it. It also splits delimited text into items.
 */
#include "meters/command_frame.h"

#include "platform/delphi_string.h"

namespace vmk {

namespace {

constexpr uint16_t kNibbleTable[16] = {
    0x0000, 0xCC01, 0xD801, 0x1400, 0xF001, 0x3C00, 0x2800, 0xE401,
    0xA001, 0x6C00, 0x7800, 0xB401, 0x5000, 0x9C01, 0x8801, 0x4400,
};

// The register's low four bits are dropped and both the dropped nibble's entry and the input
// nibble's entry are XORed in.
uint16_t NibbleStep(uint16_t reg, unsigned nibble)
{
    const uint16_t t = kNibbleTable[reg & 0x0F];
    reg = static_cast<uint16_t>((reg >> 4) & 0x0FFF);
    return static_cast<uint16_t>(reg ^ t ^ kNibbleTable[nibble & 0x0F]);
}

} // namespace

int CrcTableEntry(int index)
{
    // Indexes outside 0 to 15 give 0.
    return index >= 0 && index < 16 ? kNibbleTable[index] : 0;
}

std::string CrcBytes(const uint8_t *bytes, int count)
{
    uint16_t reg = 0xFFFF;
    if (bytes) {
        // count is the last index, not a length, so bytes[0] to bytes[count] are read; each byte
        // feeds its low nibble, then its high.
        for (int i = 0; i <= count; ++i) {
            reg = NibbleStep(reg, bytes[i]);
            reg = NibbleStep(reg, static_cast<unsigned>(bytes[i] >> 4));
        }
    }
    // The register is returned as decimal text; empty text gives count -1, no steps and "65535".
    return std::to_string(reg);
}

std::string CrcStr(const std::string &text)
{
    return CrcBytes(reinterpret_cast<const uint8_t *>(text.data()), static_cast<int>(text.size()) - 1);
}

std::string AppendCrcFrame(const std::string &text)
{
    // The frame is the text, ACK, the text's checksum digits and CR.
    return text + ACK + CrcStr(text) + CR;
}

// One pass over text: a run of delimiters after an item is skipped up to its last one, which
// still ends an item when nothing follows it.
std::vector<std::string> SplitStr(const std::string &text, char delimiter)
{
    std::vector<std::string> items;
    const size_t n = text.size();
    size_t pos = 0;
    for (size_t d = text.find(delimiter); d != std::string::npos; d = text.find(delimiter, pos)) {
        items.emplace_back(text, pos, d - pos);
        pos = d + 1;
        // For example, "a,,b" with ',' gives "a" and "b", while "a,," gives "a" and an empty item.
        while (n - pos >= 2 && text[pos] == delimiter)
            ++pos;
    }
    if (pos < n)
        items.emplace_back(text, pos, n - pos);
    return items;
}

} // namespace vmk
