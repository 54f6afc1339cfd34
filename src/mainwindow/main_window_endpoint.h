#pragma once

// The main window's message endpoint: its window handle, the class-name alias by which outside
// programs find it, and the messages posted to it, from other processes through the socket and
// from this process through the Qt event queue, each handed on in the order it was posted.

#include "platform/window_messages.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <string>

class QSocketNotifier;

namespace vmk {

class MessageEndpoint;

class MainWindowEndpoint : public QObject {
    Q_OBJECT
public:
    // An empty class name binds no alias.
    explicit MainWindowEndpoint(const std::string &className, QObject *parent = nullptr);
    ~MainWindowEndpoint() override;

    uint32_t Handle() const { return handle_; }
    bool IsOpen() const;
    // False when another live window of this user holds the class name.
    bool HasClassName() const { return hasClassName_; }

signals:
    void MessageReceived(const vmk::WinMessage &message);

private:
    void ReadSocket();

    uint32_t handle_;
    std::unique_ptr<MessageEndpoint> endpoint_;
    QSocketNotifier *notifier_ = nullptr;
    bool hasClassName_ = false;
};

} // namespace vmk
