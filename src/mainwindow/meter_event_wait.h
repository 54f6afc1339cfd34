#pragma once

// The program's meter wait: a nested event loop that runs until the driver's line event is set
// or the time runs out, so that the main window handles the driver's messages, paints and takes
// input while a meter operation waits. Received bytes reach the driver through a socket notifier
// on its port.

#include "meters/meter_wait.h"

namespace vmk {

class MeterEventWait : public MeterWait {
protected:
    // WAIT_FAILED when the loop was ended from outside, as QCoreApplication::exit ends every
    // running loop (and every loop started after it).
    int Wait(WaitSubject &subject, int timeoutMs, bool *flag) override;
};

} // namespace vmk
