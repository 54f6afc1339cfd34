#pragma once

// A meter model's settings from its settings file ("Dll PlugIn/<library>.ini", section METER).
// The defaults are those a missing file or key gives.

#include <cstdint>
#include <string>

namespace vmk {

struct TDllIni {
    std::string MeterName = "Default";
    std::string MeterDesc = "Default";
    std::string CommStr = "9600,n,8,1";
    char EndRecChar = 0x0D;
    char SepRecChar = 0x1E;
    int32_t MaxRecord = 300;
    int32_t MaxCommNums = 15;
    int32_t StartComm = 1;
    int32_t EndComm = 15;
    int32_t WaitTimeout = 2000;  // milliseconds
    int32_t OpenCommDelay = 500; // milliseconds
};

} // namespace vmk
