/*
 * Builds the meter page's controls at fixed places on its panel and keeps its two wrapped notes
 * clear of the progress group. That group starts hidden and is shown for a download. Also switches
 * the main menus on and off around a meter job. Creates the window's meter drivers, each given a
 * shared nested-event-loop wait and this window's handle, and frees them again.
 */
#include "core/globals.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/meter_event_wait.h"
#include "meters/meter_classes.h"
#include "widgets/control_align.h"
#include "widgets/form_builders.h"
#include "widgets/form_controls.h"
#include "widgets/percent_layout.h"

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace vmk {

namespace {

QProgressBar *NewGauge(QWidget *parent, const char *name, const QRect &place)
{
    auto *gauge = new QProgressBar(parent);
    gauge->setObjectName(QLatin1String(name));
    gauge->setGeometry(place);
    gauge->setTextVisible(true);
    gauge->setValue(0);
    return gauge;
}

} // namespace

void FitMeterNotes(MeterPageControls &c)
{
    constexpr int gap = 6;
    // The notes span the panel less 80 pixels; for example, the 968-wide panel gives 888.
    const int width = c.pnlSearchCom->width() - 80;
    for (Label *note : {c.lblDownHint2, c.lblDownHint3})
        note->resize(width, std::max(note->heightForWidth(width), note->fontMetrics().height()));
    const int limit = c.GPProgBar->y() - gap;
    // When the clear note would reach into the 6-pixel gap above the progress group, it is pulled
    // up, but not above the second note's bottom plus the gap.
    if (c.lblDownHint3->y() + c.lblDownHint3->height() > limit)
        c.lblDownHint3->move(c.lblDownHint3->x(), std::max(c.lblDownHint2->y() + c.lblDownHint2->height() + gap,
                                                           limit - c.lblDownHint3->height()));
    const bool fits = c.lblDownHint3->y() + c.lblDownHint3->height() <= limit;
    // A note that still overlaps is hidden only while the progress group is shown; with the group
    // hidden it shows again.
    c.lblDownHint3->setVisible(fits || c.GPProgBar->isHidden());
}

void TFrmMain::BuildMeterPage()
{
    Page4 = NewPage(MainPage, "Page4");
    Background3 = NewBackground(Page4, "Background3");

    pnlSearchCom = NewPanel(Page4, "pnlSearchCom", QRect(20, 18, 968, 402), QStringLiteral("02039667"));
    lblDownHint1 =
        NewLabel(pnlSearchCom, "lblDownHint1", "1.Please Choose Meter", QPoint(39, 48), QStringLiteral("04120000"));
    lblDownHint2 =
        NewLabel(pnlSearchCom, "lblDownHint2", "2.Please set meter to \"PC\" mode, then click on Download button.",
                 QPoint(39, 121), QStringLiteral("04300000"));
    lblDownHint3 = NewLabel(pnlSearchCom, "lblDownHint3", "3.Click on Clear button to clear meter memory",
                            QPoint(39, 201), QStringLiteral("04500000"));
    // Fixed size, word wrap and top alignment let FitMeterNotes set each note's height from its
    // wrapped text.
    for (Label *note : {lblDownHint2, lblDownHint3}) {
        note->SetAutoSize(false);
        note->setWordWrap(true);
        note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    cboChooseMeter =
        NewDropDownList(pnlSearchCom, "cboChooseMeter", QRect(310, 44, 300, 32), QStringLiteral("32113108"));

    GPProgBar = NewGroupBox(pnlSearchCom, "GPProgBar", "", QRect(39, 253, 891, 125), QStringLiteral("04639231"));
    lblSearchCom = NewLabel(GPProgBar, "lblSearchCom", "Searching Com:", QPoint(9, 14), QStringLiteral("01110000"));
    lblDownMeter = NewLabel(GPProgBar, "lblDownMeter", "Downloading:", QPoint(9, 70), QStringLiteral("01560000"));
    ProgBarSearchCom = NewGauge(GPProgBar, "ProgBarSearchCom", QRect(178, 14, 686, 40));
    SetHelpKeyword(ProgBarSearchCom, QStringLiteral("20117732"));
    ProgBarDownload = NewGauge(GPProgBar, "ProgBarDownload", QRect(178, 68, 686, 40));
    SetHelpKeyword(ProgBarDownload, QStringLiteral("20547732"));
    // Starts hidden; ShowProgressPanel shows it for a download and hides it when the meter reports
    // done.
    GPProgBar->hide();

    // The buttons and the quick message stay under the meter panel at every window size.
    btnDownloadMeter = NewButton(Page4, "btnDownloadMeter", "Download", QRect(300, 459, 140, 36));
    btnClearMeter = NewButton(Page4, "btnClearMeter", "Clear", QRect(480, 459, 140, 36));
    btnLoadDataFromFileOuter =
        NewFramedButton(Page4, "btnLoadDataFromFile", "File", QRect(660, 459, 140, 36), btnLoadDataFromFile);
    for (QWidget *button : std::initializer_list<QWidget *>{btnDownloadMeter, btnClearMeter, btnLoadDataFromFileOuter})
        SetBottomAnchor(button, 110);

    PnlQMessage = NewPanel(Page4, "PnlQMessage", QRect(20, 515, 968, 40));
    SetBottomAnchor(PnlQMessage, 50);
    PnlQMessage->setFrameStyle(QFrame::Panel | QFrame::Raised);
    lblQMessage = NewLabel(PnlQMessage, "lblQMessage", "");
    lblQMessage->SetAutoSize(false);
    lblQMessage->setAlignment(Qt::AlignCenter);
    // The quick message text is set at run time, so translation is kept off it.
    ExcludeFromTranslation(lblQMessage);
    SetAlign(lblQMessage, Align::Client);
    lblQMessage->setGeometry(PnlQMessage->rect());
    PnlQMessage->hide();

    connect(btnDownloadMeter, &QPushButton::clicked, this, [this] { btnDownloadMeterClick(btnDownloadMeter); });
    connect(btnClearMeter, &QPushButton::clicked, this, [this] { btnClearMeterClick(btnClearMeter); });
    connect(cboChooseMeter, &QComboBox::activated, this, [this] { cboChooseMeterChange(cboChooseMeter); });
}

void TFrmMain::EnableMeterMenus(bool enabled)
{
    for (QMenu *menu : {mnuFile, mniPreference, mniPatient, mniMeter, mniReport, mniHelp})
        menu->menuAction()->setEnabled(enabled);
}

void TFrmMain::ShowProgressPanel(bool visible)
{
    GPProgBar->setVisible(visible);
    // The notes are refitted after the visibility change, because whether the clear note may show
    // depends on the progress group being hidden.
    FitMeterNotes(*this);
    if (visible) {
        ProgBarSearchCom->setValue(0);
        ProgBarDownload->setValue(0);
    }
    // A quick message left from the last job is cleared whether the panel shows or hides.
    if (PnlQMessage->isVisible())
        PnlQMessage->hide();
    // Paints at once rather than waiting for a queued update.
    repaint();
}

std::array<MeterDriver *, 14> TFrmMain::MeterDrivers() const
{
    return MeterDriverList();
}

void TFrmMain::CreateMeters()
{
    // The program's drivers wait in a nested event loop, so that this window keeps handling their
    // messages; their settings come from beside the program and their logs go beside the debug
    // log.
    MeterDriverOptions options;
    options.ProgramFolder = AppPath.toStdString();
    options.LogFolder = DebugPath.toStdString();
    options.Wait = std::make_shared<MeterEventWait>();
    CreateMeterDrivers(options);
    // Runs after CreateMeterDrivers, because the list holds nullptr entries until the drivers
    // exist.
    for (MeterDriver *driver : MeterDrivers())
        driver->NotifyWnd = Handle();
}

void TFrmMain::FreeMeters()
{
    // Nothing loads a library under these handles, so there is nothing to release.
    DllInfos.clear();
    FreeMeterDrivers();
}

} // namespace vmk
