/*
 * Groups pointers to the main window's frame controls: tool bar buttons, the page control, the
 * status bar, menus, actions and a popup menu. Every pointer starts null until the window's
 * building code assigns it. Forward declarations keep Qt's headers out of this header.
 */
#pragma once

// Controls of the main window's frame: tool bar, page control, status bar, menus and actions.

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QToolButton;

namespace vmk {

class PageButton;
class PageControl;
class StatusBar;

struct ShellControls {
    // The tool bar and its buttons; the PageButton entries switch between the main pages.
    QToolBar *MainToolBar = nullptr;
    QToolButton *btnBack = nullptr;
    PageButton *btnHome = nullptr;
    PageButton *btnPreference = nullptr;
    PageButton *btnPatient = nullptr;
    PageButton *btnMeter = nullptr;
    PageButton *btnReport = nullptr;
    QToolButton *btnPrint = nullptr;
    QToolButton *btnExcel = nullptr;
    QToolButton *btnRefresh = nullptr;
    QToolButton *btnClearUserData = nullptr;

    // The page control holds the main pages; the report page is one of them.
    PageControl *MainPage = nullptr;
    StatusBar *StatBar = nullptr;

    QAction *actPreferenceSetup = nullptr;

    // Menu bar, with each QMenu followed by the actions in it.
    QMenuBar *Mainmenu = nullptr;
    QMenu *mnuFile = nullptr;
    QAction *mnuPrint = nullptr;
    QAction *mnuExcel = nullptr;
    QAction *mniReturntologin = nullptr;
    QAction *mniExit = nullptr;
    QMenu *mniPreference = nullptr;
    QAction *mniSavePreference = nullptr;
    QAction *mniPreferenceSetup = nullptr;
    QMenu *mniPatient = nullptr;
    QAction *mniDeletePatient = nullptr;
    QAction *mniSaveChange = nullptr;
    QAction *mniAddaPatient = nullptr;
    QAction *mniChangeProviderPassword = nullptr;
    QAction *mniPatientSetup = nullptr;
    QMenu *mniMeter = nullptr;
    QAction *mniDownloadReadings = nullptr;
    QAction *mniClearMeters = nullptr;
    QAction *mniMeterComminunication = nullptr;
    QMenu *mniReport = nullptr;
    // Seven actions named after the seven report tabs, then one to choose a report.
    QAction *mniDataList = nullptr;
    QAction *mniLogbook = nullptr;
    QAction *mniGlucosTrend = nullptr;
    QAction *mniStandardDay = nullptr;
    QAction *mniPieChart = nullptr;
    QAction *mniAverageDay = nullptr;
    QAction *mniAverageWeek = nullptr;
    QAction *mniChooseReport = nullptr;
    QMenu *mniHelp = nullptr;
    QAction *mniContent = nullptr;
    QAction *mniAbout = nullptr;

    // Popup menu with record delete and edit actions.
    QMenu *pMenu = nullptr;
    QAction *pmDeleteRecord = nullptr;
    QAction *pmEditRecord = nullptr;
};

} // namespace vmk
