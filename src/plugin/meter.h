#pragma once

// The meter engine of a meter library: the engine of the program's driver class for the same
// model, scanning every port of the range into a block of four meters, converting times with
// ":01" seconds, and reading the meter's clock and type and setting its clock. Settings come
// from "Dll PlugIn" beside the host's executable, the log goes to the per-user folder.

#include "meters/library_meter.h"

#include <cstddef>
#include <string>

namespace vmk {

class TMeter : public LibraryMeter {
public:
    // Longest clock text that SetMeterTime sends.
    static constexpr size_t kMaxClockText = 64;

    explicit TMeter(const MeterModel &model);

    // As the engine's download, except that without a mapped block (the desktop program made
    // the smaller one) no port is scanned: nothing could be stored, so done (0, 0) follows.
    void GetMeterData();

    // As the engine's set-clock operation for a text the host may send: one longer than
    // kMaxClockText or holding control characters (a CR or ACK in it would end the frame and
    // start another command) is refused with a log line.
    void SetMeterTime(const std::string &Text);
};

} // namespace vmk
