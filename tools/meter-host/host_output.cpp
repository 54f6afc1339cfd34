/*
 * Turns what a meter library hands back into text lines. PrintMessage writes one line per window
 * message, naming the four meter messages it knows and writing any other number in hex. PrintBlock
 * writes the shared block's header, then for each of item slots 0..3 that has a nonzero byte, its
 * counts, its text fields and one line per CRLF-separated record. Text fields are cut at their
 * first zero byte by FieldText and passed through Quoted, so every printed line stays printable
 * ASCII.
 */
#include "host_output.h"

#include <algorithm>
#include <cstdio>

namespace vmk::host {

namespace {

// Returns nullptr for any other number, so the caller falls back to hex.
const char *MessageName(uint32_t msg)
{
    switch (msg) {
    case WM_METER_READ_PROGRESS:
        return "WM_METER_READ_PROGRESS";
    case WM_METER_ERROR:
        return "WM_METER_ERROR";
    case WM_METER_DONE:
        return "WM_METER_DONE";
    case WM_METER_PORT_PROGRESS:
        return "WM_METER_PORT_PROGRESS";
    default:
        return nullptr;
    }
}

// N comes from the array type, so the zero search stops at the field's end even when the field
// holds no zero byte.
template <size_t N>
std::string Field(const char (&field)[N])
{
    return FieldText(field, N);
}

// Checks every byte of the item, padding included. PrintBlock skips a slot only when all of them
// are zero.
bool AllZero(const TMeterDataItem &item)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(&item);
    return std::all_of(bytes, bytes + sizeof item, [](unsigned char b) { return b == 0; });
}

// For example, "a\r\nb" prints records "a" and "b", and "a\r\n" prints only "a". A doubled CRLF in
// the middle prints an empty record.
void PrintRecords(std::ostream &out, int index, const std::string &records)
{
    size_t start = 0;
    while (start < records.size()) {
        const size_t end = records.find("\r\n", start);
        const size_t stop = end == std::string::npos ? records.size() : end;
        out << "item " << index << " record " << Quoted(records.substr(start, stop - start)) << '\n';
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
}

void PrintItem(std::ostream &out, int index, const TMeterDataItem &item)
{
    // The two characters go through unsigned char to int, so they print as numbers 0..255 rather
    // than as raw bytes.
    out << "item " << index << " TotalRecords=" << item.TotalRecords << " ReceivedRecords=" << item.ReceivedRecords
        << " FieldCount=" << item.FieldCount
        << " EndRecChar=" << static_cast<int>(static_cast<unsigned char>(item.EndRecChar))
        << " SepRecChar=" << static_cast<int>(static_cast<unsigned char>(item.SepRecChar)) << '\n';
    out << "item " << index << " MeterID " << Quoted(Field(item.MeterID)) << '\n';
    out << "item " << index << " CRCCheck " << Quoted(Field(item.CRCCheck)) << '\n';
    out << "item " << index << " FieldNames " << Quoted(Field(item.FieldNames)) << '\n';
    PrintRecords(out, index, Field(item.Records));
}

} // namespace

std::string Quoted(const std::string &text)
{
    std::string q = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // The switch uses c for the named escapes. The range test uses the unsigned byte, because
        // char may be signed.
        switch (c) {
        case '\\':
            q += "\\\\";
            break;
        case '"':
            q += "\\\"";
            break;
        case '\r':
            q += "\\r";
            break;
        case '\n':
            q += "\\n";
            break;
        case '\t':
            q += "\\t";
            break;
        default:
            if (byte >= 0x20 && byte <= 0x7E) {
                q += c;
            } else {
                char hex[8];
                // "\xNN" plus its NUL needs 5 bytes, which fits in 8. For example, byte 01h
                // becomes \x01.
                std::snprintf(hex, sizeof hex, "\\x%02X", byte);
                q += hex;
            }
        }
    }
    return q + "\"";
}

std::string FieldText(const char *field, size_t size)
{
    // When there is no zero byte, std::find returns field + size, so the whole field is taken.
    return std::string(field, std::find(field, field + size, '\0'));
}

void PrintMessage(std::ostream &out, uint32_t msg, int64_t wParam, int64_t lParam)
{
    out << "message ";
    if (const char *name = MessageName(msg)) {
        out << name;
    } else {
        char hex[16];
        // Even 0xFFFFFFFF is 10 characters plus NUL, which fits in 16.
        std::snprintf(hex, sizeof hex, "0x%X", msg);
        out << hex;
    }
    out << ' ' << wParam << ' ' << lParam << '\n';
}

void PrintBlock(std::ostream &out, const TMeterShareData *block)
{
    if (!block) {
        out << "block nil\n";
        return;
    }
    out << "block AppHandle=" << block->AppHandle << " MeterCount=" << block->MeterCount << '\n';
    // All four slots are walked regardless of MeterCount. Only the nonzero ones are printed.
    for (int k = 0; k < 4; ++k)
        if (!AllZero(block->MeterItems[k]))
            PrintItem(out, k, block->MeterItems[k]);
}

} // namespace vmk::host
