#include "app/startup_sequence.h"

#include "app/start_warm_up.h"
#include "app/termination_signals.h"
#include "app/vmk_application.h"
#include "core/app_settings.h"
#include "core/debug_log.h"
#include "core/globals.h"
#include "core/startup_checks.h"
#include "core/translation.h"
#include "core/ui_services.h"
#include "core/window_endpoint.h"
#include "data/data_module.h"
#include "data/database_backup.h"
#include "data/database_password.h"
#include "dialogs/frm_about.h"
#include "dialogs/frm_splash.h"
#include "mainwindow/frm_main.h"
#include "meters/meter_log.h"
#include "platform/share_block.h"
#include "reports/default_printer.h"
#include "reports/frm_report.h"
#include "users/frm_login.h"
#include "users/frm_passwd.h"
#include "users/frm_user_man.h"
#include "widgets/window_translation.h"

#include <QApplication>
#include <cerrno>
#include <cstring>
#include <memory>

namespace vmk {
namespace {

// The windows of a run, created after the data module and freed before it.
struct Windows {
    std::unique_ptr<TFrmMain> main;
    std::unique_ptr<TfrmLogin> login;
    std::unique_ptr<TFrmUserMan> userMan;
    std::unique_ptr<TFrmPasswd> passwd;
    std::unique_ptr<TFrmAbout> about;
    std::unique_ptr<TFrmReport> report;

    ~Windows()
    {
        if (FrmReport == report.get())
            FrmReport = nullptr;
    }
};

void CreateWindows(Windows &w)
{
    TFrmSplash splash([] { DM->ApplyLanguage(); });
    splash.show();
    splash.repaint();
    w.main = std::make_unique<TFrmMain>(nullptr, kMainWindowClassName);
    w.login = std::make_unique<TfrmLogin>();
    w.userMan = std::make_unique<TFrmUserMan>();
    w.passwd = std::make_unique<TFrmPasswd>();
    w.about = std::make_unique<TFrmAbout>([](const QString &copy, QString &error) {
        return BackupDatabase(DM->adoConn, copy, DatabasePassword().toUtf8(), error);
    });
    // Printing is offered only with a default printer, and only then is the report form made;
    // each preview makes its own window. The print system is asked on this thread: Qt does not
    // say its printer information may be read on another.
    PrintersAvailable = DefaultPrinterAvailable();
    if (PrintersAvailable) {
        w.report = std::make_unique<TFrmReport>();
        FrmReport = w.report.get();
    }
    DM->ApplyLanguage();
    splash.close();
}

// The data module, made while a helper reads the font list and decodes the first windows'
// pictures.
std::unique_ptr<TDM> CreateDataModule()
{
    QStringList pictures = TFrmMain::PicturesShownFirst();
    pictures.prepend(TFrmSplash::PicturePath());
    StartWarmUp warmUp(std::move(pictures));
    auto dm = std::make_unique<TDM>();
    warmUp.Finish();
    return dm;
}

int RunWithDataModule(const TerminationSignals &endSignals)
{
    auto dm = CreateDataModule();
    TranslateWindowsOnChange(dm->LanMan);
    if (QuitRequested)
        return kExitNoDatabase;
    Windows windows;
    CreateWindows(windows);
    windows.login->AutoLoginGuest();
    windows.main->show();
    // A signal that came during the start ended no loop yet; the loop must not begin then.
    if (QuitRequested || endSignals.Received())
        return kExitOk;
    windows.main->repaint();
    return QApplication::exec();
}

// The end the terminate message asks for, reached also before the main window exists.
void TerminateRun()
{
    if (FrmMain)
        FrmMain->WMAppTerminate();
    else
        QCoreApplication::exit(0);
}

int ExitStatusOf(InstanceCheck check)
{
    switch (check) {
    case InstanceCheck::InUse:
        return kExitDatabaseInUse;
    case InstanceCheck::LockFailed:
        return kExitLockFailed;
    case InstanceCheck::HandedOver:
    case InstanceCheck::Start:
        break;
    }
    return kExitOk;
}

void ShowSharedBlockFailure(int error)
{
    const QString text = GetLangStr("The shared meter block cannot be opened, so the program does not start:") +
                         QStringLiteral("\r\n") + QString::fromStdString(ShareObjectName()) + QStringLiteral("\r\n") +
                         QString::fromLocal8Bit(std::strerror(error));
    Ui().MessageBox(text, GetLangStr("Error"), MsgIcon::Error, MsgButtons::Ok);
}

// A block another user owns or may open: what it carries could be read or forged, and the
// instance test would read a handle someone else wrote.
void ShowForeignSharedBlock(const ForeignShareBlock &block)
{
    const QString text =
        GetLangStr("The shared meter block belongs to another user or is open to others, so the program does not "
                   "start:") +
        QStringLiteral("\r\n") + QString::fromStdString(DescribeForeignShareBlock(block));
    Ui().MessageBox(text, GetLangStr("Error"), MsgIcon::Error, MsgButtons::Ok);
}

// A message endpoint at a place another user has made: posts to it could reach them, so none is
// used.
void ShowEndpointRefusal(const QString &reason)
{
    const QString text = GetLangStr("The program's message endpoint is not its own, so the program does not start:") +
                         QStringLiteral("\r\n") + reason;
    Ui().MessageBox(text, GetLangStr("Error"), MsgIcon::Error, MsgButtons::Ok);
}

// A meter log that cannot be written (a full disk, say) is cut without a word in the log itself.
void NoteMeterLogFailure(const std::string &fileName, const std::string &reason)
{
    WriteDebugLog(QStringLiteral("Meter log not written: ") + QString::fromLocal8Bit(fileName.c_str()) +
                  QStringLiteral(": ") + QString::fromLocal8Bit(reason.c_str()));
}

// The restore request of a second start: the main window comes back from the minimised or hidden
// state to the front, and its open modal dialog above it.
void RestoreMainWindow()
{
    if (FrmMain) {
        FrmMain->setWindowState(FrmMain->windowState() & ~Qt::WindowMinimized);
        FrmMain->show();
        FrmMain->raise();
        FrmMain->activateWindow();
    }
    if (QWidget *dialog = QApplication::activeModalWidget(); dialog && dialog->isVisible() && dialog->isEnabled()) {
        dialog->raise();
        dialog->activateWindow();
    }
}

} // namespace

int RunStartupSequence()
{
    TerminationSignals endSignals(TerminateRun);
    SetLogFailureHandler(NoteMeterLogFailure);
    if (!OpenShareData(kProgramBlockSize)) {
        ShowSharedBlockFailure(errno);
        return kExitNoSharedBlock;
    }
    if (const ForeignShareBlock foreign = LastForeignShareBlock(); foreign.refused) {
        ShowForeignSharedBlock(foreign);
        return kExitNoSharedBlock;
    }
    InitAppPaths();
    if (const std::optional<QString> refusal = PerUserFolderRefusal()) {
        Ui().MessageBox(*refusal, GetLangStr("Error"), MsgIcon::Error, MsgButtons::Ok);
        CloseShareData();
        return kExitError;
    }
    // The application window: its handle is the one a second start finds and restores.
    WindowEndpoint application;
    QObject::connect(&application, &WindowEndpoint::messageReceived, [](const WinMessage &m) {
        if (m.Msg == WM_SYSCOMMAND && m.WParam == SC_RESTORE)
            RestoreMainWindow();
    });
    if (!application.IsOpen() && !application.Refusal().isEmpty()) {
        ShowEndpointRefusal(application.Refusal());
        CloseShareData();
        return kExitError;
    }
    const InstanceCheck check = CheckInstanceAndLock(application.Handle());
    int exitCode = ExitStatusOf(check);
    if (check == InstanceCheck::Start) {
        // An error that escapes the start-up (a broken database, say) is logged and shown, and
        // the run ends in order instead of aborting.
        exitCode = kExitError;
        DeliverGuarded([&] {
            exitCode = RunWithDataModule(endSignals);
            return true;
        });
    }
    CloseShareData();
    ReleaseDatabaseLock();
    return exitCode;
}

} // namespace vmk
