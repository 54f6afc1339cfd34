#pragma once

// A meter model's settings from its settings file ("Dll PlugIn/<library>.ini", section METER).

#include <cstdint>
#include <string>

namespace vmk {

struct TDllIni {
    std::string MeterName;
    std::string MeterDesc;
    std::string CommStr;
    char EndRecChar = 0x0D;
    char SepRecChar = 0x1E;
    int32_t MaxRecord = 0;
    int32_t MaxCommNums = 0;
    int32_t StartComm = 1;
    int32_t EndComm = 15;
    int32_t WaitTimeout = 0;   // milliseconds
    int32_t OpenCommDelay = 0; // milliseconds
};

} // namespace vmk
