#pragma once

// The meter engine as a meter library runs it: every port of the range is tried and up to four
// meters are stored, converted times carry ":01" seconds, and the meter's clock and type can be
// read and its clock set. The library's block holds four items.

#include "meters/meter_driver.h"

#include <string>

namespace vmk {

class LibraryMeter : public MeterDriver {
public:
    // options.ScanAllPorts and options.RecordSeconds are set here.
    explicit LibraryMeter(const MeterModel &model, MeterDriverOptions options = {});

    // Unless busy: runs the read-clock command and returns the last accepted value, empty when
    // no meter answered. While busy Value stays as passed. No block clear, no done message.
    void GetMeterTime(std::string &Value) { QueryValue(Model().ReadClockCommand, meterTime_, Value); }
    // The same with the read-type command "&Dx".
    void GetMeterType(std::string &Value) { QueryValue(ReadTypeCommand, meterType_, Value); }
    // Unless busy: sends the set-clock prefix followed by Text (the frame trims outer blanks).
    void SetMeterTime(const std::string &Text) { RunCommand(Model().SetClockPrefix + Text); }
};

} // namespace vmk
