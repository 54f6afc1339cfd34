/*
 * Connects the main window's message endpoint to Qt. Messages from other processes wait on the
 * endpoint's socket and are read when its notifier fires. Messages posted inside the process
 * arrive through a registered callback that queues them on the event loop. Both paths end in
 * MessageReceived.
 */
#include "mainwindow/main_window_endpoint.h"

#include "platform/message_endpoint.h"

#include <QPointer>
#include <QSocketNotifier>

namespace vmk {

MainWindowEndpoint::MainWindowEndpoint(const std::string &className, QObject *parent)
    : QObject(parent), handle_(AllocateWindowHandle()), endpoint_(std::make_unique<MessageEndpoint>(handle_))
{
    if (endpoint_->IsOpen()) {
        // The alias is tried only on an open endpoint with a non-empty name; otherwise
        // hasClassName_ stays false.
        hasClassName_ = !className.empty() && endpoint_->BindClassName(className);
        notifier_ = new QSocketNotifier(endpoint_->Fd(), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &MainWindowEndpoint::ReadSocket);
    }
    // Posts from this process (the meter drivers) take the event queue, like any window message.
    QPointer<MainWindowEndpoint> self(this);
    RegisterLocalWindow(handle_, [self](const WinMessage &message) {
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, message] {
                if (self)
                    emit self->MessageReceived(message);
            },
            Qt::QueuedConnection);
    });
}

MainWindowEndpoint::~MainWindowEndpoint()
{
    UnregisterLocalWindow(handle_);
}

bool MainWindowEndpoint::IsOpen() const
{
    return endpoint_->IsOpen();
}

void MainWindowEndpoint::ReadSocket()
{
    // Drains every message waiting on the socket in one activation, until Receive returns nothing.
    while (const std::optional<WinMessage> message = endpoint_->Receive())
        emit MessageReceived(*message);
}

} // namespace vmk
