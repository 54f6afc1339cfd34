#pragma once

// The one "now" of every layer: the data layer stamps readings, transfers, new records and the
// delivered database with it and the windows take today's date from it, so that a test that
// installs a fixed clock can compare every stamp and date.

#include <QDateTime>
#include <memory>

namespace vmk {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime Now() const = 0;
};

// The current local date and time of the installed clock (the system's unless a test installed
// another).
QDateTime ClockNow();
// Installs another clock; nullptr restores the system's. Returns the previous one.
std::unique_ptr<Clock> SetClock(std::unique_ptr<Clock> clock);

} // namespace vmk
