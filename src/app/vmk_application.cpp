/*
 * Routes every event delivery of the application through DeliverGuarded. An exception that escapes
 * is turned into a debug-log line and an error box, and the event is reported as not handled.
 */
#include "app/vmk_application.h"

#include "core/debug_log.h"
#include "core/message_boxes.h"
#include "core/translation.h"
#include "core/ui_services.h"

#include <exception>
#include <new>

namespace vmk {
namespace {

const char *const kOutOfMemory =
    "The computer ran out of memory, so the task was not finished. Close other programs and try again.";

void ReportUnhandledError(const QString &message)
{
    WriteDebugLog(message);
    ShowErrorMsg(message);
}

} // namespace

VmkApplication::VmkApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // Qt uses the application name for the default QSettings and QStandardPaths locations.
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
    } catch (const std::bad_alloc &e) {
        // The library's own text names a C++ type, which tells the user nothing.
        WriteDebugLog(QStringLiteral("Out of memory: ") + QString::fromUtf8(e.what()));
        // The box shows a fixed translated text, while the log keeps the library's own text.
        Ui().MessageBox(GetLangStr(kOutOfMemory), GetLangStr("Error"), MsgIcon::Error, MsgButtons::Ok);
    } catch (const std::exception &e) {
        // std::bad_alloc derives from std::exception, so it has to be caught above this handler to
        // get its own message.
        ReportUnhandledError(QString::fromUtf8(e.what()));
    } catch (...) {
        // Anything thrown that is not a std::exception is reported with a generic text.
        ReportUnhandledError(QStringLiteral("Unknown error"));
    }
    // Reached only after one of the catches.
    return false;
}

} // namespace vmk
