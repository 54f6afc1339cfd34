/*
 * Keeps one process-wide clock behind ClockNow, which starts as the system clock; SetClock swaps
 * it and hands back the previous one.
 */
#include "core/clock.h"

namespace vmk {
namespace {

class SystemClock final : public Clock {
public:
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
};

std::unique_ptr<Clock> &Current()
{
    static std::unique_ptr<Clock> clock = std::make_unique<SystemClock>();
    return clock;
}

} // namespace

QDateTime ClockNow()
{
    return Current()->Now();
}

std::unique_ptr<Clock> SetClock(std::unique_ptr<Clock> clock)
{
    std::unique_ptr<Clock> previous = std::move(Current());
    // A null argument reinstalls the system clock, so Current() never holds an empty pointer.
    Current() = clock ? std::move(clock) : std::make_unique<SystemClock>();
    return previous;
}

} // namespace vmk
