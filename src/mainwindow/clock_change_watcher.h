#pragma once

// Tells when the system clock was set (by hand, by time synchronisation), the event the window
// handles as WM_TIMECHANGE: a real-time timer that the kernel cancels whenever the clock jumps.

#include <QObject>

class QSocketNotifier;

namespace vmk {

class ClockChangeWatcher : public QObject {
    Q_OBJECT
public:
    explicit ClockChangeWatcher(QObject *parent = nullptr);
    ~ClockChangeWatcher() override;
    // False when the system offers no such timer; then nothing is ever reported.
    bool IsWatching() const { return fd_ >= 0; }

signals:
    void ClockChanged();

private:
    bool Arm();
    void OnReadable();

    int fd_ = -1;
    QSocketNotifier *notifier_ = nullptr;
};

} // namespace vmk
