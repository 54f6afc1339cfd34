#pragma once

// Message numbers exchanged between the program, the meter drivers and outside programs.

#include <cstdint>

namespace vmk {

constexpr uint32_t WM_SYSCOMMAND = 0x0112;
constexpr int64_t SC_RESTORE = 0xF120;
constexpr uint32_t WM_APP = 0x8000;

constexpr uint32_t WM_METER_READ_PROGRESS = WM_APP + 100; // records so far, total
constexpr uint32_t WM_METER_ERROR = WM_APP + 101;         // code, port or 0
constexpr uint32_t WM_METER_DONE = WM_APP + 102;          // 0 read, 1 clear, 2 shutdown; meters
constexpr uint32_t WM_METER_PORT_PROGRESS = WM_APP + 103; // port, ports in range
constexpr uint32_t WM_SELECT_METER = WM_APP + 110;
constexpr uint32_t WM_APP_TERMINATE = WM_APP + 111;

// One posted message as it travels between processes.
struct WinMessage {
    uint32_t Msg = 0;
    int64_t WParam = 0;
    int64_t LParam = 0;
};

} // namespace vmk
