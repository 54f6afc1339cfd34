/*
 * Guards two engine operations before passing them on. A download returns early while busy, and
 * with no mapped block it only posts done (0, 0) to the notify window. A clock text that is too
 * long or holds control bytes is logged and refused.
 */
#include "plugin/meter.h"

#include "platform/delphi_string.h"
#include "platform/message_endpoint.h"
#include "platform/share_block.h"
#include "platform/window_messages.h"

#include <algorithm>

namespace vmk {

namespace {

bool IsControl(char c)
{
    // Taken as unsigned, so bytes 0x80 and above count as text, never as control.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

} // namespace

TMeter::TMeter(const MeterModel &model) : LibraryMeter(model) {}

void TMeter::GetMeterData()
{
    if (Busy())
        return;
    if (!ShareData) {
        PostMessageTo(NotifyWnd, WM_METER_DONE, 0, 0);
        return;
    }
    LibraryMeter::GetMeterData();
}

void TMeter::SetMeterTime(const std::string &Text)
{
    if (Text.size() > kMaxClockText) {
        Tlog(LogFileName())
            .WriteLine("SetMeterTime refused: text of " + dstr::IntToStr(static_cast<int64_t>(Text.size())) + " bytes");
        return;
    }
    if (std::any_of(Text.begin(), Text.end(), IsControl)) {
        Tlog(LogFileName()).WriteLine("SetMeterTime refused: text with control characters");
        return;
    }
    LibraryMeter::SetMeterTime(Text);
}

} // namespace vmk
