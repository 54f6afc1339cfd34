#pragma once

// "Now" for every layer below the windows: the data layer stamps readings, transfers and new
// records with it, and tests install a fixed clock so that those stamps can be compared.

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
