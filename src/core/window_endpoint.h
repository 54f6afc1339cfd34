#pragma once

// The message endpoint of one window: a handle of its own, the socket other processes post to,
// and in-process posts through Qt's event queue. Both arrive as messageReceived on the thread
// the object lives on, each path in the order it was posted.

#include "platform/window_messages.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

class QSocketNotifier;

namespace vmk {

class MessageEndpoint;

class WindowEndpoint : public QObject {
    Q_OBJECT
public:
    // Allocates a handle and opens its endpoint; with a class name the endpoint is also found
    // under that name (when no other live window holds it).
    explicit WindowEndpoint(const QString &className = QString(), QObject *parent = nullptr);
    ~WindowEndpoint() override;

    uint32_t Handle() const { return handle_; }
    bool IsOpen() const;
    // Binds the class-name alias later; false when another live window holds it.
    bool BindClassName(const QString &className);
    // Why the endpoint or its class name was refused (a folder or file of another user's at
    // its place); empty when nothing was.
    QString Refusal() const;

signals:
    void messageReceived(const vmk::WinMessage &message);

protected:
    bool event(QEvent *event) override;

private:
    struct LocalGate;

    void ReadSocket();

    uint32_t handle_;
    std::unique_ptr<MessageEndpoint> endpoint_;
    QSocketNotifier *notifier_ = nullptr;
    std::shared_ptr<LocalGate> gate_;
};

} // namespace vmk
