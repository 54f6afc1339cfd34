/*
 * Builds a minimal main window with a title label and an operator label, and attaches a message
 * endpoint bound to the main window class name. The endpoint's messages reach HandleMessage, which
 * quits on the terminate message and restores the window on a restore command. RestoreMainWindow
 * finds windows by the object name FrmMain set here, so that name must stay.
 */
#include "app/stand_in_main_window.h"

#include "app/app_window.h"
#include "core/debug_log.h"
#include "core/globals.h"
#include "core/translation.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace vmk {

StandInMainWindow::StandInMainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(GlobalOption.Title);
    resize(800, 600);
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    lblTitle = new QLabel(GlobalOption.Title, central);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setAlignment(Qt::AlignCenter);
    lblOperator = new QLabel(central);
    lblOperator->setObjectName(QStringLiteral("lblOperator"));
    lblOperator->setAlignment(Qt::AlignCenter);
    // Only the operator label carries vmkNoTranslate. Its text is the logged-in user's name, set
    // by ShowOperator, not a fixed phrase.
    lblOperator->setProperty("vmkNoTranslate", true);
    layout->addWidget(lblTitle);
    layout->addWidget(lblOperator);
    setCentralWidget(central);

    endpoint_ = new AppWindowEndpoint(0, this);
    // A taken class name is only logged. The window still runs under its own freshly allocated
    // handle.
    if (!endpoint_->BindClassName(kMainWindowClassName))
        WriteDebugLog(QStringLiteral("The window class name ") + QLatin1String(kMainWindowClassName) +
                      QStringLiteral(" is taken"));
    connect(endpoint_, &AppWindowEndpoint::messageReceived, this, &StandInMainWindow::HandleMessage);
}

StandInMainWindow::~StandInMainWindow() = default;

uint32_t StandInMainWindow::Handle() const { return endpoint_->Handle(); }

void StandInMainWindow::ShowOperator()
{
    lblOperator->setText(CurrentOperator.DisplayName);
}

void StandInMainWindow::HandleMessage(const WinMessage &message)
{
    // Any other message is ignored.
    if (message.Msg == WM_APP_TERMINATE)
        QApplication::quit();
    else if (message.Msg == WM_SYSCOMMAND && message.WParam == SC_RESTORE)
        RestoreMainWindow();
}

void RestoreMainWindow()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        // Every top-level window with that object name is restored, not only this one.
        if (w->objectName() != QLatin1String("FrmMain"))
            continue;
        // Only the minimised bit is cleared, so a maximised or full-screen state is kept.
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        w->show();
        w->raise();
        w->activateWindow();
    }
    // The modal dialog is raised after the main windows so it ends above them. A hidden or
    // disabled dialog is left alone.
    if (QWidget *dialog = QApplication::activeModalWidget(); dialog && dialog->isVisible() && dialog->isEnabled()) {
        dialog->raise();
        dialog->activateWindow();
    }
}

} // namespace vmk
