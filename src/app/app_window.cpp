/*
 * Wraps a MessageEndpoint for one window handle. Messages on the endpoint's descriptor are drained
 * whenever its socket notifier fires. Posts from this process arrive through a local registration
 * that queues them onto the event loop. Both paths end in messageReceived.
 */
#include "app/app_window.h"

#include "platform/message_endpoint.h"

#include <QMetaObject>
#include <QPointer>
#include <QSocketNotifier>

namespace vmk {

// handle_ is declared before endpoint_, so it is set first (a fresh handle when 0 is passed) and
// then used to make the endpoint.
AppWindowEndpoint::AppWindowEndpoint(uint32_t handle, QObject *parent)
    : QObject(parent), handle_(handle ? handle : AllocateWindowHandle()),
      endpoint_(std::make_unique<MessageEndpoint>(handle_))
{
    // The registration lets WinMessage travel through queued signal connections.
    qRegisterMetaType<vmk::WinMessage>("vmk::WinMessage");
    if (endpoint_->IsOpen()) {
        // Without an open endpoint no notifier is made, but local posts still arrive through the
        // registration below.
        notifier_ = new QSocketNotifier(qintptr(endpoint_->Fd()), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] { ReadPending(); });
    }
    // The queued call checks the guard again, because the object may be destroyed between the post
    // and its delivery.
    QPointer<AppWindowEndpoint> self(this);
    RegisterLocalWindow(handle_, [self](const WinMessage &m) {
        QMetaObject::invokeMethod(
            self.data(), [self, m] { if (self) emit self->messageReceived(m); }, Qt::QueuedConnection);
    });
}

AppWindowEndpoint::~AppWindowEndpoint()
{
    // Unregistering stops further local posts from being routed to this object.
    UnregisterLocalWindow(handle_);
}

bool AppWindowEndpoint::IsOpen() const { return endpoint_->IsOpen(); }

bool AppWindowEndpoint::BindClassName(const std::string &className)
{
    return endpoint_->BindClassName(className);
}

void AppWindowEndpoint::ReadPending()
{
    // One notifier activation may cover several messages, so Receive is called until it returns
    // none.
    while (const std::optional<WinMessage> m = endpoint_->Receive())
        emit messageReceived(*m);
}

} // namespace vmk
