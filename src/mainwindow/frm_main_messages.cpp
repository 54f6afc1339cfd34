/*
 * Connects the main window to a message endpoint and a clock watcher, and routes incoming window
 * messages to one handler per message number. OpenMessageEndpoint creates the endpoint, stores its
 * handle, tries to bind the class name and wires messageReceived to HandleWindowMessage.
 * CloseMessageEndpoint deletes the endpoint again. Locale changes reaching event() refresh the
 * date names in the data module.
 */
#include "core/debug_log.h"
#include "core/window_endpoint.h"
#include "data/data_module.h"
#include "mainwindow/clock_change_watcher.h"
#include "mainwindow/frm_main.h"

#include <QCoreApplication>
#include <QEvent>

namespace vmk {

void TFrmMain::OpenMessageEndpoint(const std::string &className)
{
    endpoint_ = new WindowEndpoint(QString(), this);
    handle_ = endpoint_->Handle();
    const QString name = QString::fromStdString(className);
    // An empty name skips binding; a taken name is only logged, and the endpoint stays open
    // without it.
    if (!name.isEmpty() && !endpoint_->BindClassName(name))
        WriteDebugLog(QStringLiteral("The window class name ") + name + QStringLiteral(" is taken ") +
                      endpoint_->Refusal());
    connect(endpoint_, &WindowEndpoint::messageReceived, this, &TFrmMain::HandleWindowMessage);
    auto *clock = new ClockChangeWatcher(this);
    connect(clock, &ClockChangeWatcher::ClockChanged, this, &TFrmMain::WMSystemTimeChanged);
}

void TFrmMain::CloseMessageEndpoint()
{
    delete endpoint_;
    endpoint_ = nullptr;
    // The stored handle is reset so it no longer refers to the deleted endpoint.
    handle_ = 0;
}

void TFrmMain::HandleWindowMessage(const WinMessage &message)
{
    switch (message.Msg) {
    case WM_METER_PORT_PROGRESS:
        WMMeterPortProgress(message.WParam, message.LParam);
        break;
    case WM_METER_READ_PROGRESS:
        WMMeterReadProgress(message.WParam, message.LParam);
        break;
    case WM_METER_ERROR:
        WMMeterError(message.WParam, message.LParam);
        break;
    case WM_METER_DONE:
        WMMeterDone(message.WParam, message.LParam);
        break;
    case WM_SELECT_METER:
        WMSelectMeter();
        break;
    case WM_APP_TERMINATE:
        WMAppTerminate();
        break;
    // Messages with any other number are ignored.
    default:
        break;
    }
}

bool TFrmMain::event(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange)
        WMLocaleSettingsChanged();
    // The base class still handles every event, the locale change included.
    return QMainWindow::event(event);
}

void TFrmMain::WMLocaleSettingsChanged()
{
    // DM may be null, and then nothing is refreshed.
    if (DM)
        DM->SetDateNames();
}

void TFrmMain::WMDeviceChange() {}

void TFrmMain::WMAppTerminate()
{
    TerminateApplication();
}

void TFrmMain::TerminateApplication()
{
    // Ends every running event loop, a meter operation's wait first; nothing asks a question.
    QCoreApplication::exit(0);
}

} // namespace vmk
