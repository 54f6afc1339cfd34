/*
 * Simulates a meter on the far end of a serial line. Bytes given to SimMeter::Receive are cut into
 * frames at each CR. Each frame is checked for its ACK and decimal check value, then answered from
 * the shared MeterState using the command set of its family. Registered faults are picked per
 * command in FaultsFor and then bend the reply at three stages: ReplyText alters the echo, ACK and
 * check value, DataReplyText alters the records, and Shape replaces, cuts, delays or splits the
 * finished bytes into timed chunks. The record and frame helpers are public, so tests can build
 * the same texts the meter sends and expects.
 */
#include "sim_meter.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace vmk::sim {

namespace {

constexpr char kAck = 0x06;
constexpr char kCr = 0x0D;
constexpr char kRs = 0x1E;

struct Commands {
    const char *identify, *data, *shutdown, *clock, *setClock;
    std::vector<std::string> clear, range;
};

// Any family other than C and E gets the D/G set. Only that set has two clear commands and any
// range commands; the empty range lists of C and E mean a range command is not answered for them.
const Commands &CommandsOf(Family f)
{
    static const Commands c{"&CB", "&AZ", "&CH", "&AE", "&AC", {"&CJ"}, {}};
    static const Commands e{"&EB", "&EZ", "&EH", "&EE", "&EC", {"&EJ"}, {}};
    static const Commands dg{"&DB", "&GZ", "&DH", "&Dj", "&DC", {"&GJ", "&DJ"}, {"&F3", "&F)"}};
    return f == Family::C ? c : f == Family::E ? e : dg;
}

bool Contains(const std::vector<std::string> &list, const std::string &s)
{
    return std::find(list.begin(), list.end(), s) != list.end();
}

// Pads to at least two digits: 9 gives "09", while 123 stays "123" and -1 gives "-1".
std::string TwoDigits(int v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

// Strips only space characters at both ends; an empty string or one of nothing but spaces gives an
// empty string.
std::string TrimBlanks(const std::string &s)
{
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The first record with its year replaced by letters.
std::string SpoilYear(const std::string &record, Family family)
{
    std::string r = record;
    // In format A the year is the third space-separated field, so the loop steps past two spaces:
    // "03 15 09 12 30 100 1" becomes "03 15 xx 12 30 100 1". A record with fewer than two spaces
    // is left as it is.
    if (family == Family::C) {
        size_t at = 0;
        for (int field = 0; field < 2 && at != std::string::npos; ++field) {
            at = r.find(' ', at);
            if (at != std::string::npos)
                ++at;
        }
        if (at != std::string::npos && at + 2 <= r.size())
            r.replace(at, 2, "xx");
    } else if (r.size() >= 6) {
        // In format B the year is characters 4 and 5 of MMDDYYhhmm, so "0315091230 100 1 0 0 0"
        // becomes "0315xx1230 100 1 0 0 0"; records shorter than six characters stay unchanged.
        r.replace(4, 2, "xx");
    }
    return r;
}

} // namespace

// With month 3, day 15, year 9, hour 12, minute 30, value 100 and type 1 this gives "03 15 09 12
// 30 100 1"; value and type are not padded.
std::string RecordA(const Reading &r)
{
    return TwoDigits(r.month) + " " + TwoDigits(r.day) + " " + TwoDigits(r.year) + " " + TwoDigits(r.hour) + " " +
           TwoDigits(r.minute) + " " + std::to_string(r.value) + " " + std::to_string(r.type);
}

// The same reading with flags 0 gives "0315091230 100 1 0 0 0", with date and time run together in
// one ten-digit field.
std::string RecordB(const Reading &r)
{
    return TwoDigits(r.month) + TwoDigits(r.day) + TwoDigits(r.year) + TwoDigits(r.hour) + TwoDigits(r.minute) + " " +
           std::to_string(r.value) + " " + std::to_string(r.type) + " 0 " + std::to_string(r.flags) + " 0";
}

std::string RecordFor(Family family, const Reading &r)
{
    return family == Family::C ? RecordA(r) : RecordB(r);
}

// Runs a bit-by-bit CRC: initial value 0xFFFF, low bit first, reflected polynomial 0xA001, no
// final xor. The 16-bit result is written in decimal without leading zeros, so it has one to five
// digits.
std::string CheckValue(const std::string &text)
{
    uint16_t crc = 0xFFFF;
    for (const unsigned char byte : text) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return std::to_string(crc);
}

// Built the way HandleFrame takes a frame apart: everything before the ACK is checked, and the CR
// ends the frame.
std::string Frame(const std::string &text)
{
    return text + kAck + CheckValue(text) + kCr;
}

// Collects bytes in input_ across calls, so a frame may arrive in several pieces; each CR closes a
// frame and empties the buffer. When one call completes several frames, each is still handled and
// may change state, but only the last non-empty reply is returned.
std::vector<Chunk> SimMeter::Receive(const std::string &bytes)
{
    std::vector<Chunk> out;
    for (const char c : bytes) {
        input_ += c;
        if (c != kCr)
            continue;
        std::string frame;
        frame.swap(input_);
        std::vector<Chunk> reply = HandleFrame(frame);
        if (!reply.empty())
            out = std::move(reply); // a meter answers the latest command only
    }
    return out;
}

std::vector<Chunk> SimMeter::HandleFrame(const std::string &frame)
{
    // Every frame is logged before any check, so Frames() also shows garbled ones and those sent
    // while asleep.
    frames_.push_back(frame);
    const size_t ack = frame.find(kAck);
    if (ack == std::string::npos)
        return {};
    const std::string text = frame.substr(0, ack);
    // The check value is everything between the ACK and the final CR, which Receive guarantees is
    // the last byte. It is compared as text, so a check with leading zeros is refused. A sleeping
    // meter ignores even valid frames.
    if (frame.substr(ack + 1, frame.size() - ack - 2) != CheckValue(text) || state_.asleep)
        return {};
    // Faults are matched on the first three characters of the untrimmed text and counted down
    // here, before it is known whether the command is understood, so an unknown command still uses
    // up a fault's times.
    const std::string command = text.substr(0, 3);
    std::vector<const Fault *> faults = FaultsFor(command);
    const std::optional<std::string> reply = ReplyText(TrimBlanks(text), faults);
    if (!reply)
        return {};
    std::vector<Chunk> chunks = Shape(*reply, faults);
    // A silenced or empty reply is not counted in Replies().
    if (!chunks.empty())
        ++replies_;
    return chunks;
}

std::vector<const Fault *> SimMeter::FaultsFor(const std::string &command)
{
    std::vector<const Fault *> found;
    for (Fault &f : faults_) {
        // times 0 means used up and is skipped; a negative value is never decremented, so that
        // fault applies to every matching frame.
        if (f.times == 0 || (!f.command.empty() && f.command != command))
            continue;
        if (f.times > 0)
            --f.times;
        found.push_back(&f);
    }
    return found;
}

// The reply frame to a command, nullptr when the meter does not know it.
std::optional<std::string> SimMeter::ReplyText(const std::string &text, std::vector<const Fault *> &faults)
{
    const Commands &cmds = CommandsOf(state_.family);
    const std::string echo = text.substr(0, 3);
    std::string reply;
    // Commands are compared after trimming blanks, so "&EB " matches the identify command of
    // family E.
    if (text == cmds.identify) {
        reply = echo + " " + state_.meterId + " ";
    } else if (text == cmds.data) {
        reply = DataReplyText(echo, faults);
    } else if (Contains(cmds.clear, text)) {
        state_.records.clear();
        reply = echo + " ";
    } else if (text == cmds.shutdown) {
        state_.asleep = !state_.awakeAfterShutdown;
        reply = echo + " ";
    } else if (text == cmds.clock) {
        reply = echo + " " + state_.clock + " ";
    } else if (text == "&Dx") {
        reply = echo + " " + state_.type + " ";
    } else if (Contains(cmds.range, text)) {
        reply = echo + " " + state_.range + " ";
    } else if (echo == cmds.setClock && (text.size() == 3 || text[3] == ' ')) {
        state_.clock = TrimBlanks(text.substr(3));
        reply = echo + " ";
    } else {
        return std::nullopt;
    }
    std::string check = CheckValue(reply);
    // Faults apply in their order in faults_. A WrongEcho recomputes the check over the new echo,
    // so it discards a BadCheck listed before it. BadCheck adds one modulo 65536, turning "65535"
    // into "0".
    for (const Fault *f : faults) {
        if (f->kind == FaultKind::WrongEcho) {
            reply.replace(0, 3, f->bytes.empty() ? std::string("&XX") : f->bytes);
            check = CheckValue(reply);
        }
        if (f->kind == FaultKind::BadCheck)
            check = std::to_string((std::stoi(check) + 1) % 65536);
    }
    const bool noAck =
        std::any_of(faults.begin(), faults.end(), [](const Fault *f) { return f->kind == FaultKind::NoAck; });
    // With NoAck the check value follows the reply text directly.
    return reply + (noAck ? "" : std::string(1, kAck)) + check + kCr;
}

std::string SimMeter::DataReplyText(const std::string &echo, const std::vector<const Fault *> &faults)
{
    // Works on a copy, so BadRecordField and HugeReply never change the stored records.
    std::vector<std::string> records = state_.records;
    for (const Fault *f : faults) {
        if (f->kind == FaultKind::BadRecordField && !records.empty())
            records.front() = SpoilYear(records.front(), state_.family);
        if (f->kind == FaultKind::HugeReply) {
            // total counts each record plus its separator but not the echo or header, so the whole
            // reply ends up somewhat larger than size.
            size_t total = 0;
            for (const std::string &r : records)
                total += r.size() + 1;
            for (int i = 0; total < f->size; ++i) {
                // Generated readings cycle through valid dates and times in year 10, with values
                // from 50 to 449 and type 1.
                const Reading r{1 + i % 12, 1 + i % 28, 10, i % 24, i % 60, 50 + i % 400, 1, 0};
                records.push_back(RecordFor(state_.family, r));
                total += records.back().size() + 1;
            }
        }
    }
    // A custom header replaces the count entirely; the default count includes generated records.
    std::string text = echo + state_.header.value_or(" " + std::to_string(records.size())) + kRs;
    for (const std::string &r : records)
        text += r + kRs;
    return text;
}

std::vector<Chunk> SimMeter::Shape(std::string bytes, const std::vector<const Fault *> &faults)
{
    int delay = 0, burstPause = 0;
    size_t burst = 0;
    // Faults act in order, so a later one works on what earlier ones left: Partial after RawReply
    // cuts the raw bytes, while EndlessLine after Partial replaces the cut reply. Silence ends
    // shaping at once wherever it stands.
    for (const Fault *f : faults) {
        switch (f->kind) {
        case FaultKind::Silence:
            return {};
        case FaultKind::RawReply:
            bytes = f->bytes;
            break;
        case FaultKind::EndlessLine:
            // A zero size gives the default 3 << 19 = 1,572,864 bytes.
            bytes.assign(f->size ? f->size : 3u << 19, '7');
            break;
        case FaultKind::Partial:
            bytes.resize(std::min(bytes.size(), f->size));
            break;
        case FaultKind::Late:
            delay = f->delayMs;
            break;
        case FaultKind::Bursts:
            burst = std::max<size_t>(f->size, 1);
            burstPause = f->delayMs;
            break;
        default:
            break;
        }
    }
    // Without bursts the whole reply is one chunk, even an empty one.
    if (burst == 0)
        return {Chunk{bytes, delay}};
    std::vector<Chunk> chunks;
    // Example: 10 bytes in bursts of 4 give chunks of 4, 4 and 2 bytes; the first waits the Late
    // delay, the others burstPause. An empty reply gives no chunks and so is not counted.
    for (size_t at = 0; at < bytes.size(); at += burst)
        chunks.push_back(Chunk{bytes.substr(at, burst), at == 0 ? delay : burstPause});
    return chunks;
}

} // namespace vmk::sim
