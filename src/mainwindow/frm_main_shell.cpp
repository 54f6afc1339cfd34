/*
 * Builds the main window's shell in code: a fixed tool bar of icon buttons, the menu bar and its
 * menus, a separate popup menu, the status bar and the stacked page control with every page, and
 * then connects signals. BuildShell fixes the order of these steps. The preference action must
 * exist before the tool bar and menus are wired to it, and the pages must exist before
 * ConnectHandlers connects their picture buttons. Buttons, menus and the actions that host them
 * get object names, so they can be found by name later, as the Clear User Data button is. Page
 * buttons and menu items lead to the same page switching handlers.
 */
#include "mainwindow/frm_main.h"
#include "mainwindow/tool_bar_icons.h"

#include "widgets/form_controls.h"
#include "widgets/status_bar.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace vmk {

namespace {

// Creates a button of the given type in the bar, with the caption as text and tooltip, a 32-pixel
// icon and the text under it. The action the tool bar creates to host the widget is named after
// the button plus "Action", so findChild can reach it later.
template <typename Button>
Button *AddToolButton(QToolBar *bar, const char *name, const char *caption, const QIcon &icon)
{
    auto *button = new Button(bar);
    button->setObjectName(QLatin1String(name));
    button->setText(QLatin1String(caption));
    button->setToolTip(QLatin1String(caption));
    button->setIcon(icon);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(32, 32));
    // Tab reaches every button; a click leaves the focus in the control that has it.
    button->setFocusPolicy(Qt::TabFocus);
    bar->addWidget(button)->setObjectName(QLatin1String(name) + QStringLiteral("Action"));
    return button;
}

QAction *AddItem(QMenu *menu, const char *name, const char *caption)
{
    // The menu owns the new action, and the object name is its lookup key.
    QAction *item = menu->addAction(QLatin1String(caption));
    item->setObjectName(QLatin1String(name));
    return item;
}

// Names both the menu and its menu bar action, the latter with an "Action" suffix.
QMenu *AddMenu(QMenuBar *bar, const char *name, const char *caption)
{
    QMenu *menu = bar->addMenu(QLatin1String(caption));
    menu->setObjectName(QLatin1String(name));
    menu->menuAction()->setObjectName(QLatin1String(name) + QStringLiteral("Action"));
    return menu;
}

} // namespace

void TFrmMain::BuildShell()
{
    // Created first because the preference tool button and the menu item both trigger it instead
    // of calling the handler directly.
    actPreferenceSetup = new QAction(QStringLiteral("Preference Setup"), this);
    actPreferenceSetup->setObjectName(QStringLiteral("actPreferenceSetup"));
    BuildToolBar();
    BuildMenus();
    StatBar = new StatusBar(this);
    StatBar->setObjectName(QStringLiteral("StatBar"));
    setStatusBar(StatBar);
    BuildPages();
    // Connections come last because they use controls created by the page builders, such as the
    // home picture buttons.
    ConnectHandlers();
    ConnectPatientHandlers();
}

void TFrmMain::BuildToolBar()
{
    MainToolBar = new QToolBar(this);
    MainToolBar->setObjectName(QStringLiteral("MainToolBar"));
    // The tool bar cannot be moved, floated, or hidden through its toggle action or a context
    // menu, so it stays at the top.
    MainToolBar->setMovable(false);
    MainToolBar->setFloatable(false);
    MainToolBar->toggleViewAction()->setVisible(false);
    MainToolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, MainToolBar);
    // Icons are taken by position in the order the buttons are added: 0 for Back through 9 for
    // Clear User Data.
    const std::vector<QIcon> icons = MakeToolBarIcons(*style());
    btnBack = AddToolButton<QToolButton>(MainToolBar, "btnBack", "Back", icons[0]);
    // Page buttons are PageButton, whose checked state marks the current page.
    btnHome = AddToolButton<PageButton>(MainToolBar, "btnHome", "Home", icons[1]);
    btnPreference = AddToolButton<PageButton>(MainToolBar, "btnPreference", "Preference Setup", icons[2]);
    btnPatient = AddToolButton<PageButton>(MainToolBar, "btnPatient", "Patient Setup", icons[3]);
    btnMeter = AddToolButton<PageButton>(MainToolBar, "btnMeter", "Meter", icons[4]);
    btnReport = AddToolButton<PageButton>(MainToolBar, "btnReport", "View Report", icons[5]);
    btnPrint = AddToolButton<QToolButton>(MainToolBar, "btnPrint", "Print", icons[6]);
    btnExcel = AddToolButton<QToolButton>(MainToolBar, "btnExcel", "Export Excel", icons[7]);
    btnRefresh = AddToolButton<QToolButton>(MainToolBar, "btnRefresh", "Refresh", icons[8]);
    btnClearUserData = AddToolButton<QToolButton>(MainToolBar, "btnClearUserData", "Clear User Data", icons[9]);
    // A widget in a tool bar is shown and hidden through its action.
    MainToolBar->findChild<QAction *>(QStringLiteral("btnClearUserDataAction"))->setVisible(false);
    // Home starts checked because the pages open on home; print and export stay off until the
    // report page is shown.
    btnHome->setChecked(true);
    btnPrint->setEnabled(false);
    btnExcel->setEnabled(false);
}

void TFrmMain::BuildMenus()
{
    Mainmenu = new QMenuBar(this);
    Mainmenu->setObjectName(QStringLiteral("Mainmenu"));
    setMenuBar(Mainmenu);

    mnuFile = AddMenu(Mainmenu, "mnuFile", "&File");
    mnuPrint = AddItem(mnuFile, "mnuPrint", "&Print");
    mnuExcel = AddItem(mnuFile, "mnuExcel", "E&xport Excel");
    // The ampersand marks the mnemonic letter of each caption.
    mniReturntologin = AddItem(mnuFile, "mniReturntologin", "Return to &Login");
    mniExit = AddItem(mnuFile, "mniExit", "&Exit");
    mnuPrint->setEnabled(false);
    mnuExcel->setEnabled(false);

    mniPreference = AddMenu(Mainmenu, "mniPreference", "&Preference");
    mniSavePreference = AddItem(mniPreference, "mniSavePreference", "Save Preference");
    mniPreferenceSetup = AddItem(mniPreference, "mniPreferenceSetup", "Preference Setup");
    mniSavePreference->setEnabled(false);

    mniPatient = AddMenu(Mainmenu, "mniPatient", "&Patient");
    mniDeletePatient = AddItem(mniPatient, "mniDeletePatient", "Delete Patient");
    mniSaveChange = AddItem(mniPatient, "mniSaveChange", "Save Change");
    mniAddaPatient = AddItem(mniPatient, "mniAddaPatient", "Add a Patient");
    mniChangeProviderPassword = AddItem(mniPatient, "mniChangeProviderPassword", "Change Provider Password");
    mniPatientSetup = AddItem(mniPatient, "mniPatientSetup", "Patient Setup");

    mniMeter = AddMenu(Mainmenu, "mniMeter", "&Meter");
    mniDownloadReadings = AddItem(mniMeter, "mniDownloadReadings", "Download Readings");
    mniClearMeters = AddItem(mniMeter, "mniClearMeters", "Clear Meter");
    mniMeterComminunication = AddItem(mniMeter, "mniMeterComminunication", "Meter Communication");

    mniReport = AddMenu(Mainmenu, "mniReport", "&Report");
    mniDataList = AddItem(mniReport, "mniDataList", "Data List");
    mniLogbook = AddItem(mniReport, "mniLogbook", "Log Book");
    mniGlucosTrend = AddItem(mniReport, "mniGlucosTrend", "Glucose Trend");
    mniStandardDay = AddItem(mniReport, "mniStandardDay", "Standard Day");
    mniPieChart = AddItem(mniReport, "mniPieChart", "Pie Chart");
    mniAverageDay = AddItem(mniReport, "mniAverageDay", "Average Day");
    mniAverageWeek = AddItem(mniReport, "mniAverageWeek", "Average Week");
    mniChooseReport = AddItem(mniReport, "mniChooseReport", "Choose Report");
    // Choose Report is hidden and, unlike the report tab items, is not connected here.
    mniChooseReport->setVisible(false);

    mniHelp = AddMenu(Mainmenu, "mniHelp", "&Help");
    mniContent = AddItem(mniHelp, "mniContent", "Content...");
    mniAbout = AddItem(mniHelp, "mniAbout", "About");

    // pMenu belongs to the window but is not added to the menu bar.
    pMenu = new QMenu(this);
    pMenu->setObjectName(QStringLiteral("pMenu"));
    pmDeleteRecord = AddItem(pMenu, "pmDeleteRecord", "&Delete Record");
    pmEditRecord = AddItem(pMenu, "pmEditRecord", "&Edit Comments");
}

void TFrmMain::BuildPages()
{
    // The page control becomes the central widget, and the pages are added to it in this order,
    // starting with home.
    MainPage = new PageControl(this);
    MainPage->setObjectName(QStringLiteral("MainPage"));
    setCentralWidget(MainPage);
    BuildHomePage();
    BuildPreferencesPage();
    BuildPatientPage();
    BuildMeterPage();
    BuildReportPage();
    BuildAssignPage();
    MainPage->setCurrentIndex(kHomePage);
}

void TFrmMain::ConnectHandlers()
{
    // Reports are refreshed lazily: showing the report page refreshes them only when
    // reportsPending_ was set while another page was shown.
    connect(MainPage, &QStackedWidget::currentChanged, this, [this](int page) {
        if (page == kReportPage && reportsPending_)
            RefreshReports();
    });
    connect(btnHome, &QToolButton::clicked, this, &TFrmMain::btnHomeClick);
    // The Preference button and menu item both trigger actPreferenceSetup, so every route to the
    // preferences page runs actPreferenceSetupExecute.
    connect(btnPreference, &QToolButton::clicked, actPreferenceSetup, &QAction::trigger);
    connect(actPreferenceSetup, &QAction::triggered, this, &TFrmMain::actPreferenceSetupExecute);
    connect(btnPatient, &QToolButton::clicked, this, &TFrmMain::btnPatientClick);
    connect(btnMeter, &QToolButton::clicked, this, &TFrmMain::btnMeterClick);
    connect(btnReport, &QToolButton::clicked, this, &TFrmMain::btnReportClick);
    connect(btnBack, &QToolButton::clicked, this, &TFrmMain::btnBackClick);
    connect(btnPrint, &QToolButton::clicked, this, &TFrmMain::btnPrintClick);
    connect(btnExcel, &QToolButton::clicked, this, &TFrmMain::btnExcelClick);
    connect(btnRefresh, &QToolButton::clicked, this, &TFrmMain::btnRefreshClick);

    connect(mnuPrint, &QAction::triggered, this, &TFrmMain::btnPrintClick);
    connect(mnuExcel, &QAction::triggered, this, &TFrmMain::btnExcelClick);
    connect(mniExit, &QAction::triggered, this, &TFrmMain::mniExitClick);
    connect(mniSavePreference, &QAction::triggered, this, [this] { SavePreferences(mniSavePreference); });
    connect(mniPreferenceSetup, &QAction::triggered, actPreferenceSetup, &QAction::trigger);
    connect(mniSaveChange, &QAction::triggered, this, [this] { SavePatient(this); });
    connect(mniPatientSetup, &QAction::triggered, this, &TFrmMain::btnPatientClick);
    // The meter menu items call the meter handlers with a null sender.
    connect(mniDownloadReadings, &QAction::triggered, this, [this] { btnDownloadMeterClick(nullptr); });
    connect(mniClearMeters, &QAction::triggered, this, [this] { btnClearMeterClick(nullptr); });
    connect(mniMeterComminunication, &QAction::triggered, this, &TFrmMain::btnMeterClick);
    // Items are listed in tab order, so the item at position i opens report tab i.
    const QAction *reportItems[] = {mniDataList, mniLogbook,    mniGlucosTrend, mniStandardDay,
                                    mniPieChart, mniAverageDay, mniAverageWeek};
    for (int tab = 0; tab < kReportTabCount; ++tab)
        connect(reportItems[tab], &QAction::triggered, this, [this, tab] { OpenReportTab(tab); });
    connect(mniContent, &QAction::triggered, this, &TFrmMain::mniContentClick);
    connect(mniAbout, &QAction::triggered, this, &TFrmMain::mniAboutClick);

    // Each home picture button reacts through both its panel and the picture that fills it.
    connect(MBtnPatient, &Panel::Clicked, this, &TFrmMain::btnPatientClick);
    connect(MBtnPatient_Img, &Image::Clicked, this, &TFrmMain::btnPatientClick);
    connect(MBtnMeter, &Panel::Clicked, this, &TFrmMain::btnMeterClick);
    connect(MBtnMeter_Img, &Image::Clicked, this, &TFrmMain::btnMeterClick);
    // The report picture button uses MBtnReportClick, not btnReportClick.
    connect(MBtnReport, &Panel::Clicked, this, &TFrmMain::MBtnReportClick);
    connect(MBtnReport_Img, &Image::Clicked, this, &TFrmMain::MBtnReportClick);
}

} // namespace vmk
