#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace vmk::test {

// Sets (or with nullopt, removes) an environment variable and puts the old value back on exit.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const std::optional<std::string> &value) : name_(name)
    {
        if (const char *old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Runs the process in another time zone ($TZ) while it lives, and puts the old one back.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char *zone) : tz_(std::in_place, "TZ", std::string(zone)) { tzset(); }
    ~ScopedTimeZone() { Restore(); }
    // Puts the old zone back early, before the test's checks.
    void Restore()
    {
        tz_.reset();
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone &) = delete;
    ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

private:
    std::optional<ScopedEnv> tz_;
};

} // namespace vmk::test
