#pragma once

// Reading a meter model's settings file, section METER, with the log lines that go with it.

#include "meters/dll_ini.h"
#include "meters/meter_log.h"
#include "meters/meter_models.h"

#include <string>

namespace vmk {

// "<programFolder>Dll PlugIn/<base>.ini"; programFolder ends with "/".
std::string MeterSettingsPath(const std::string &programFolder, const MeterModel &model);

// Reads every key of the model (a missing file, a missing key or a value that is no integer
// gives the default) and writes the four creation lines to log: an empty text, the version
// text, "Reading <settings path>" and "<CommStr> COM<StartComm>-<EndComm>".
TDllIni LoadSettings(const std::string &programFolder, const MeterModel &model, const Tlog &log);

} // namespace vmk
