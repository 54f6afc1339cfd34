#pragma once

// Ends the program in order when the session ends or the user interrupts it (SIGTERM, SIGHUP,
// SIGINT): the signal is passed through a pipe into the Qt event loop, and there the given
// routine ends the run the way the terminate message does, so the shared block and the database
// lock are released as on any other end.

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace vmk {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // terminate runs in the event loop once per signal received.
    explicit TerminationSignals(std::function<void()> terminate, QObject *parent = nullptr);
    // Gives the signals their default action back.
    ~TerminationSignals() override;

    // True once a signal has been received: a run that has not reached its event loop yet must
    // not enter it.
    bool Received() const { return received_; }
    // The number of the last signal received, 0 before any.
    int LastSignal() const { return lastSignal_; }

private:
    void ReadSignals();

    std::function<void()> terminate_;
    QSocketNotifier *notifier_ = nullptr;
    int readFd_ = -1;
    bool received_ = false;
    int lastSignal_ = 0;
};

} // namespace vmk
