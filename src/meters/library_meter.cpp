/*
 * Forces a full port scan and "01" record seconds onto the options before the engine's constructor
 * completes and stores them.
 */
#include "meters/library_meter.h"

namespace vmk {

namespace {

MeterDriverOptions LibraryOptions(MeterDriverOptions options)
{
    options.ScanAllPorts = true;
    options.RecordSeconds = "01";
    return options;
}

} // namespace

LibraryMeter::LibraryMeter(const MeterModel &model, MeterDriverOptions options)
    : MeterDriver(model, LibraryOptions(std::move(options)))
{
}

} // namespace vmk
