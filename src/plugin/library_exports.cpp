// The six exports. Nothing may escape to the host: every export catches whatever the engine
// throws, and a library whose attach failed (Meter nullptr) hands out nil and empty texts.

#include "plugin/vmk_meter_plugin.h"

#include "platform/message_endpoint.h"
#include "platform/share_block.h"
#include "plugin/library_lifecycle.h"
#include "plugin/meter.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#define VMK_EXPORT __attribute__((visibility("default")))

namespace {

using vmk::Meter;
using vmk::TMeter;

static_assert(sizeof(::TMeterShareData) == sizeof(vmk::TMeterShareData));
static_assert(offsetof(::TMeterShareData, MeterItems) == offsetof(vmk::TMeterShareData, MeterItems));
static_assert(offsetof(::TMeterDataItem, CRCCheck) == offsetof(vmk::TMeterDataItem, CRCCheck));
static_assert(offsetof(::TMeterDataItem, MeterID) == offsetof(vmk::TMeterDataItem, MeterID));
static_assert(offsetof(::TMeterDataItem, FieldNames) == offsetof(vmk::TMeterDataItem, FieldNames));
static_assert(offsetof(::TMeterDataItem, Records) == offsetof(vmk::TMeterDataItem, Records));

// The host's variable gets the block before the operation starts, also when the operation then
// does nothing because another one is running. A library that failed to start still ends the
// call with its done message, so that a host waiting for it is not left waiting.
void RunBlockOperation(::TMeterShareData **block, uint32_t wnd, void (TMeter::*operation)(), int doneCode)
{
    try {
        if (block)
            *block = reinterpret_cast<::TMeterShareData *>(Meter ? vmk::ShareData : nullptr);
        if (!Meter) {
            vmk::PostMessageTo(wnd, vmk::WM_METER_DONE, doneCode, 0);
            return;
        }
        Meter->NotifyWnd = wnd;
        (Meter->*operation)();
    } catch (...) {
    }
}

// The host's buffer holds METER_TEXT_BUFFER_SIZE bytes; a longer value is cut.
void CopyText(char *buf, const std::string &value)
{
    const size_t n = std::min<size_t>(value.size(), METER_TEXT_BUFFER_SIZE - 1);
    std::memcpy(buf, value.data(), n);
    buf[n] = '\0';
}

void RunTextOperation(char *buf, void (TMeter::*operation)(std::string &))
{
    if (!buf)
        return;
    std::string value;
    try {
        if (Meter)
            (Meter->*operation)(value);
    } catch (...) {
        value.clear();
    }
    CopyText(buf, value);
}

} // namespace

VMK_EXPORT void GetMeterData(TMeterShareData **block, uint32_t wnd)
{
    RunBlockOperation(block, wnd, &TMeter::GetMeterData, 0);
}

VMK_EXPORT void ClearMeterData(TMeterShareData **block, uint32_t wnd)
{
    RunBlockOperation(block, wnd, &TMeter::ClearMeterData, 1);
}

VMK_EXPORT void ShutdownMeter(TMeterShareData **block, uint32_t wnd)
{
    RunBlockOperation(block, wnd, &TMeter::ShutdownMeter, 2);
}

VMK_EXPORT void GetMeterTime(char *buf)
{
    RunTextOperation(buf, &TMeter::GetMeterTime);
}

VMK_EXPORT void GetMeterType(char *buf)
{
    RunTextOperation(buf, &TMeter::GetMeterType);
}

VMK_EXPORT void SetMeterTime(const char *text)
{
    if (!text || !Meter)
        return;
    try {
        // Reading stops just past the longest text allowed, so an unterminated text is refused
        // without being read to its end.
        const size_t length = strnlen(text, TMeter::kMaxClockText + 1);
        Meter->SetMeterTime(std::string(text, length));
    } catch (...) {
    }
}
