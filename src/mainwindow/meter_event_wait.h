#pragma once

// The program's meter wait: a nested event loop that runs until the driver's line event is set
// or the time runs out, so that the main window handles the driver's messages, paints and takes
// input while a meter operation waits. Received bytes reach the driver through a socket notifier
// on its port.

#include "meters/meter_wait.h"

namespace vmk {

class MeterEventWait : public MeterWait {
public:
    int WaitWithMessages(WaitSubject &subject, int timeoutMs) override;
    int WaitWithActivity(WaitSubject &subject, int timeoutMs, bool &flag) override;

private:
    int Wait(WaitSubject &subject, int timeoutMs, bool *flag);
};

} // namespace vmk
