#include "app/vmk_application.h"

#include "core/debug_log.h"
#include "core/message_boxes.h"

#include <exception>

namespace vmk {
namespace {

void ReportUnhandledError(const QString &message)
{
    WriteDebugLog(message);
    ShowErrorMsg(message);
}

} // namespace

VmkApplication::VmkApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("VMK"));
}

bool VmkApplication::notify(QObject *receiver, QEvent *event)
{
    return DeliverGuarded([&] { return QApplication::notify(receiver, event); });
}

bool DeliverGuarded(const std::function<bool()> &deliver)
{
    try {
        return deliver();
    } catch (const std::exception &e) {
        ReportUnhandledError(QString::fromUtf8(e.what()));
    } catch (...) {
        ReportUnhandledError(QStringLiteral("Unknown error"));
    }
    return false;
}

} // namespace vmk
