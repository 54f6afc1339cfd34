#include "mainwindow/frm_main.h"

#include "core/clock.h"
#include "core/debug_log.h"
#include "core/globals.h"
#include "core/translation.h"
#include "dialogs/frm_splash.h"
#include "mainwindow/frm_main_hooks.h"
#include "widgets/date_edit.h"
#include "widgets/form_controls.h"
#include "widgets/status_bar.h"
#include "widgets/tab_control.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <algorithm>

namespace vmk {

TFrmMain *FrmMain = nullptr;
int PreviousPage = 0;
uint8_t PatientMode = 1;

namespace {

// How long a resize must rest before the reports are rebuilt for the new size.
constexpr int kResizeSettleMs = 200;

// What the frame adds to the window's size. A shown window knows its frame; before the first show
// only the platform window can tell it (a window manager's frame is known only once mapped).
QSize FrameExtra(const QWidget &window)
{
    if (!window.isVisible() && window.windowHandle()) {
        const QMargins margins = window.windowHandle()->frameMargins();
        return QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
    }
    return window.frameGeometry().size() - window.size();
}

} // namespace

TFrmMain::TFrmMain(QWidget *parent, const std::string &className) : QMainWindow(parent)
{
    FrmMain = this;
    setObjectName(QStringLiteral("FrmMain"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(12);
    setFont(tahoma);
    setMinimumSize(800, 600);
    resize(1008, 700);

    resizeRefresh_ = new QTimer(this);
    resizeRefresh_->setSingleShot(true);
    resizeRefresh_->setInterval(kResizeSettleMs);
    connect(resizeRefresh_, &QTimer::timeout, this, &TFrmMain::RefreshReports);

    BuildShell();

    // The window's own state starts with its members' initial values; these two are globals.
    PreviousPage = 0;
    PatientMode = 1;

    DoLoadResource();
    RegisterWithDataModule();
    OpenMessageEndpoint(className);
    CreateMeters();
    for (QToolButton *button : MainToolBar->findChildren<QToolButton *>())
        button->installEventFilter(this);
    // Fitted before it is shown, with the frame its platform window already tells, the window is
    // laid out once, at the size it is shown with; the fit at the first show centres it.
    create();
    FitToScreen();
    fittedOnce_ = false;
}

TFrmMain::~TFrmMain()
{
    FreeMeters();
    CloseMessageEndpoint();
    UnregisterFromDataModule();
    if (busyCursor_)
        QApplication::restoreOverrideCursor();
    if (FrmMain == this)
        FrmMain = nullptr;
}

void TFrmMain::DoLoadResource()
{
    const QList<QWidget *> unused{btnDeletePatient, btnAddPatient,    btnChangeProviderPasswd, lblProviderName,
                                  edtProviderName,  cboSelPatient,    cboSelPatient2,          lblSelPatient,
                                  Label1,           lblAppendDataHint};
    for (QWidget *w : unused)
        w->hide();
    cboSelPatient->setEnabled(false);
    cboSelPatient2->setEnabled(false);
    for (QAction *a : {mniDeletePatient, mniAddaPatient, mniChangeProviderPassword, mniReturntologin})
        a->setVisible(false);

    const QDateTime now = ClockNow();
    edtDateOfBirth->SetMaxDate(now.date());
    cboData_DateFrom->SetMaxDate(now.date());
    cboData_DateTo->SetMaxDate(now.date());
    DoDateEditString();

    for (UpDownButton *spin : SlotSpins())
        spin->show();
    for (Label *dash : lblTo)
        dash->show();

    const int legendLeft = edtLowValue->x() + edtLowValue->width() + 1;
    lblHiLowRange->SetAutoSize(false);
    lblHiLowRange->setGeometry(legendLeft, edtLowValue->y(), edtHighValue->x() - 1 - legendLeft,
                               lblHiLowRange->height());
    edtHighValue->move(edtHighValue->x(), edtLowValue->y());
    lblUnit->move(lblRange->x() + lblRange->width() + 10, lblRange->y());

    ApplyEditMaxLengths();
    SetRangeEditMasks(GlobalOption.MeterSetting.UnitScale >= 1);
}

void TFrmMain::FitToScreen()
{
    const QSize frameExtra = FrameExtra(*this);
    setMinimumSize((QSize(800, 600) - frameExtra).expandedTo(QSize(600, 400)));
    QScreen *screen = this->screen();
    if (!screen)
        return;
    // The design size may not fit a small screen: the window then takes the space there is, so
    // that its menu, tool bar and status bar stay in view.
    const QRect available = screen->availableGeometry();
    const QSize fitting = size().boundedTo(available.size() - frameExtra).expandedTo(minimumSize());
    if (fitting != size())
        resize(fitting);
    QRect frame(frameGeometry().topLeft(), fitting + frameExtra);
    if (!fittedOnce_) {
        fittedOnce_ = true;
        frame.moveCenter(available.center());
    }
    frame.moveTop(std::max(std::min(frame.top(), available.bottom() - frame.height() + 1), available.top()));
    frame.moveLeft(std::max(std::min(frame.left(), available.right() - frame.width() + 1), available.left()));
    move(frame.topLeft());
}

void TFrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        // The smallest size counts the frame, which is known only once the window is shown.
        FitToScreen();
        // A window manager adds its frame only after the window is mapped: fit again once the
        // frame is known.
        const QSize frameAtShow = frameGeometry().size() - size();
        QTimer::singleShot(150, this, [this, frameAtShow] {
            if (frameGeometry().size() - size() != frameAtShow)
                FitToScreen();
        });
        InitMainWindow();
    }
    UpdateToolbarState();
}

void TFrmMain::UpdateCaptions()
{
    const QString version = QString::fromLatin1(kProgramVersion);
    StatBar->SetPanelText(2, GetLangStr("[HOME]") + QStringLiteral(" V") + version);
    setWindowTitle(GetLangStr(GlobalOption.Title));
    lblDownHint2->resize(pnlSearchCom->width() - 80, lblDownHint2->height());
    lblDownHint3->resize(pnlSearchCom->width() - 80, lblDownHint3->height());
    QString note = QStringLiteral("3. ") +
                   GetLangStr("To clear meter memory, please set meter to \"PC\" mode, then click on Clear button.") +
                   QStringLiteral("\n\n");
    for (const char *line :
         {"NOTE:", "Clearing meter will permanently delete all readings in the meter's memory.",
          "This is not a reversible operation.", "It is recommended to download readings before clearing meter."})
        note += QStringLiteral("   ") + GetLangStr(line) + QStringLiteral("    \n");
    lblDownHint3->setText(note);
    TranslateMenusAndTitle();
    // The title's new text is centred again at once rather than at the next size change.
    LayoutHomePage();
}

void TFrmMain::TranslateMenusAndTitle()
{
    pmDeleteRecord->setText(QStringLiteral("&") + GetLangStr("Delete Record"));
    pmEditRecord->setText(QStringLiteral("&") + GetLangStr("Edit Comments"));
    lblOrmetTitle->SetCaption(GetLangStr("Vorlen Diabetes Management Software V") +
                              QString::fromLatin1(kProgramVersion));
}

void TFrmMain::SetCursor(bool busy)
{
    if (busy && !busyCursor_)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (!busy && busyCursor_)
        QApplication::restoreOverrideCursor();
    busyCursor_ = busy;
}

void TFrmMain::DisplayHint(const QString &hint)
{
    StatBar->SetPanelText(0, hint);
}

void TFrmMain::MakeTransparent(QGroupBox *box)
{
    box->setAutoFillBackground(false);
    box->setAttribute(Qt::WA_NoSystemBackground);
}

void TFrmMain::BeepAtMaxLength(QLineEdit *edit)
{
    // Qt's "no limit" is its largest length, where the original had 0.
    const int limit = edit->maxLength();
    if (limit > 0 && limit < 32767 && edit->text().size() == limit)
        QApplication::beep();
}

bool TFrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (auto *button = qobject_cast<QToolButton *>(watched)) {
        if (event->type() == QEvent::Enter)
            DisplayHint(button->toolTip());
        else if (event->type() == QEvent::Leave)
            DisplayHint(QString());
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace vmk
