#pragma once

// The meter side of the serial protocol, written independently of the program's drivers so that
// tests of the drivers catch their faults: frames in, reply bytes (with their timing) out.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vmk::sim {

// Command sets: C (records of format A), E and D/G (format B).
enum class Family { C, E, DG };

struct Reading {
    int month = 1, day = 1, year = 9, hour = 0, minute = 0; // year: two digits
    int value = 100;
    int type = 1;
    int flags = 0; // format B field 4; 4096 marks a ketone reading
};

// "MM DD YY hh mm value type"
std::string RecordA(const Reading &r);
// "MMDDYYhhmm value type 0 flags 0"
std::string RecordB(const Reading &r);
// The record of r in the family's format.
std::string RecordFor(Family family, const Reading &r);

// CRC-16/MODBUS of text as decimal digits.
std::string CheckValue(const std::string &text);
// text, ACK, check value, CR
std::string Frame(const std::string &text);

struct MeterState {
    Family family = Family::E;
    std::string meterId = "SIM00001";
    std::vector<std::string> records; // raw record texts, sent in this order
    // Text between the echo and the separator that ends the data header; default " <count>".
    std::optional<std::string> header;
    std::string clock = "10-12-31 23:59";
    std::string type = "G1";
    std::string range = "20";
    bool awakeAfterShutdown = false;
    bool asleep = false;
};

enum class FaultKind {
    Silence,        // no reply
    Late,           // reply after delayMs
    Bursts,         // reply in pieces of size bytes with delayMs between them
    Partial,        // only the first size bytes of the reply
    WrongEcho,      // echo replaced by bytes (default "&XX"), check value still right
    NoAck,          // no ACK in front of the check value
    BadCheck,       // check value off by one
    BadRecordField, // year of the first record is "xx"
    HugeReply,      // generated records added until the reply has at least size bytes
    EndlessLine,    // size bytes (default 1.5 MiB) that never end in CR, instead of the reply
    RawReply,       // bytes exactly, instead of the reply
};

struct Fault {
    explicit Fault(FaultKind k, std::string cmd = {}) : kind(k), command(std::move(cmd)) {}
    Fault &Delay(int ms)
    {
        delayMs = ms;
        return *this;
    }
    Fault &Size(size_t n)
    {
        size = n;
        return *this;
    }
    Fault &Bytes(std::string b)
    {
        bytes = std::move(b);
        return *this;
    }
    Fault &Times(int n)
    {
        times = n;
        return *this;
    }

    FaultKind kind;
    std::string command; // three-character command it applies to; empty: every command
    int times = -1;      // replies it applies to; -1: every one
    int delayMs = 0;
    size_t size = 0;
    std::string bytes;
};

// A piece of a reply: sent delayMs after the previous piece has gone out.
struct Chunk {
    std::string bytes;
    int delayMs = 0;
};

class SimMeter {
public:
    explicit SimMeter(MeterState state) : state_(std::move(state)) {}

    // Takes bytes from the line; returns the pieces of any reply they complete.
    std::vector<Chunk> Receive(const std::string &bytes);

    void AddFault(Fault fault) { faults_.push_back(std::move(fault)); }
    MeterState &State() { return state_; }
    // Every frame received (up to and including its CR), valid or not.
    const std::vector<std::string> &Frames() const { return frames_; }
    // Replies sent or being sent; a silenced command gets none.
    size_t Replies() const { return replies_; }

private:
    std::vector<Chunk> HandleFrame(const std::string &frame);
    std::optional<std::string> ReplyText(const std::string &command, std::vector<const Fault *> &faults);
    std::string DataReplyText(const std::string &echo, const std::vector<const Fault *> &faults);
    std::vector<const Fault *> FaultsFor(const std::string &command);
    std::vector<Chunk> Shape(std::string bytes, const std::vector<const Fault *> &faults);

    MeterState state_;
    std::vector<Fault> faults_;
    std::string input_;
    std::vector<std::string> frames_;
    size_t replies_ = 0;
};

} // namespace vmk::sim
