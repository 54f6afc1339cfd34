#pragma once

// A window's message endpoint inside the program: the endpoint of a window handle (and, when
// asked, its class-name alias) read through the Qt event loop. Posts from this process to the
// handle arrive through the event queue as well. Each message is passed to messageReceived.

#include "platform/window_messages.h"

#include <QObject>
#include <memory>
#include <string>

class QSocketNotifier;

namespace vmk {

class MessageEndpoint;

class AppWindowEndpoint : public QObject {
    Q_OBJECT
public:
    // handle 0 allocates a fresh one.
    explicit AppWindowEndpoint(uint32_t handle = 0, QObject *parent = nullptr);
    ~AppWindowEndpoint() override;

    uint32_t Handle() const { return handle_; }
    bool IsOpen() const;
    // Binds the class-name alias; false when another live window holds it.
    bool BindClassName(const std::string &className);

signals:
    void messageReceived(const vmk::WinMessage &message);

private:
    void ReadPending();

    uint32_t handle_;
    std::unique_ptr<MessageEndpoint> endpoint_;
    QSocketNotifier *notifier_ = nullptr;
};

} // namespace vmk
