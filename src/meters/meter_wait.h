#pragma once

// The waits of a meter operation: until a complete reply line arrived (the line event) or the
// time ran out. How the rest of the process keeps running meanwhile differs: the program runs its
// message loop (a nested Qt event loop), a library only watches the port (poll).

namespace vmk {

constexpr int WAIT_OBJECT_0 = 0;
constexpr int WAIT_TIMEOUT = 258;
// The wait was ended from outside (the program is quitting): neither a line nor a time-out.
constexpr int WAIT_FAILED = -1;

// Set at the end of every receive event of any driver; cleared by WaitWithActivity.
extern bool DataArrived;

// What a wait watches: the driver's line event and its port.
class WaitSubject {
public:
    virtual ~WaitSubject() = default;
    // Descriptor that becomes readable when the meter sends; -1 when there is none.
    virtual int ReceiveFd() const = 0;
    enum class ReceiveResult {
        Ok,      // bytes (possibly none) handled
        Dead,    // the port delivers nothing more: stop watching it
        Overflow // a reply line grew past its limit: the wait ends as a time-out
    };
    // The receive event: reads and handles whatever the port holds now.
    virtual ReceiveResult ReceiveNow() = 0;
    virtual bool LineEventSet() const = 0;
    // Resets the auto-reset line event; true when it was set.
    virtual bool TakeLineEvent() = 0;
};

class MeterWait {
public:
    virtual ~MeterWait() = default;
    // WAIT_OBJECT_0 when the line event was set (and is reset now), WAIT_TIMEOUT when timeoutMs
    // passed first, WAIT_FAILED when the wait was ended from outside; timeoutMs <= 0 gives
    // WAIT_TIMEOUT at once.
    int WaitWithMessages(WaitSubject &subject, int timeoutMs) { return Wait(subject, timeoutMs, nullptr); }
    // As WaitWithMessages; whenever flag is found set it is cleared and the time starts again,
    // so the wait ends only after timeoutMs without new activity.
    int WaitWithActivity(WaitSubject &subject, int timeoutMs, bool &flag) { return Wait(subject, timeoutMs, &flag); }

protected:
    // flag: nullptr for a wait without the activity flag.
    virtual int Wait(WaitSubject &subject, int timeoutMs, bool *flag) = 0;
};

// The libraries' wait: poll() on the port, handling received bytes as they come.
class PollMeterWait : public MeterWait {
protected:
    int Wait(WaitSubject &subject, int timeoutMs, bool *flag) override;
};

} // namespace vmk
