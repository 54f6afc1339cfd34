#include "core/window_endpoint.h"

#include "platform/message_endpoint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <mutex>

namespace vmk {

namespace {

QEvent::Type LocalMessageEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

class LocalMessageEvent : public QEvent {
public:
    explicit LocalMessageEvent(const WinMessage &message) : QEvent(LocalMessageEventType()), message_(message) {}
    const WinMessage &Message() const { return message_; }

private:
    WinMessage message_;
};

} // namespace

// Lets posting threads reach the object only while it exists: the destructor closes the gate
// under the same lock that a post holds while it queues its event.
struct WindowEndpoint::LocalGate {
    std::mutex mutex;
    QObject *target = nullptr;
};

WindowEndpoint::WindowEndpoint(const QString &className, QObject *parent)
    : QObject(parent),
      handle_(AllocateWindowHandle()),
      endpoint_(std::make_unique<MessageEndpoint>(handle_)),
      gate_(std::make_shared<LocalGate>())
{
    qRegisterMetaType<vmk::WinMessage>();
    gate_->target = this;
    std::weak_ptr<LocalGate> gate = gate_;
    RegisterLocalWindow(handle_, [gate](const WinMessage &message) {
        if (const auto g = gate.lock()) {
            std::lock_guard<std::mutex> lock(g->mutex);
            if (g->target)
                QCoreApplication::postEvent(g->target, new LocalMessageEvent(message));
        }
    });
    if (endpoint_->IsOpen()) {
        notifier_ = new QSocketNotifier(endpoint_->Fd(), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &WindowEndpoint::ReadSocket);
    }
    if (!className.isEmpty())
        BindClassName(className);
}

WindowEndpoint::~WindowEndpoint()
{
    UnregisterLocalWindow(handle_);
    {
        std::lock_guard<std::mutex> lock(gate_->mutex);
        gate_->target = nullptr;
    }
    if (notifier_)
        notifier_->setEnabled(false);
}

bool WindowEndpoint::IsOpen() const
{
    return endpoint_->IsOpen();
}

QString WindowEndpoint::Refusal() const
{
    return QString::fromStdString(endpoint_->Refusal());
}

bool WindowEndpoint::BindClassName(const QString &className)
{
    return endpoint_->BindClassName(className.toStdString());
}

bool WindowEndpoint::event(QEvent *event)
{
    if (event->type() == LocalMessageEventType()) {
        emit messageReceived(static_cast<LocalMessageEvent *>(event)->Message());
        return true;
    }
    return QObject::event(event);
}

void WindowEndpoint::ReadSocket()
{
    // Each message is emitted on its own so that a handler that waits in a nested event loop
    // does not hold back the messages behind it.
    if (const std::optional<WinMessage> message = endpoint_->Receive())
        emit messageReceived(*message);
}

} // namespace vmk
