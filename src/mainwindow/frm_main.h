#pragma once

// The program's one application window: tool bar, six pages, menus and status bar. The members of
// each page live in the page's control record (page_*.h); the window's operations are spread over
// one source file per page or concern (frm_main_*.cpp, page_*.cpp).

#include "data/report_query_context.h"
#include "data/time_slots.h"
#include "mainwindow/assign_page.h"
#include "mainwindow/home_page.h"
#include "mainwindow/meter_driver_objects.h"
#include "mainwindow/meter_page.h"
#include "mainwindow/patient_page.h"
#include "mainwindow/preferences_page.h"
#include "mainwindow/report_page.h"
#include "mainwindow/shell_controls.h"
#include "platform/window_messages.h"
#include "widgets/dataset_model.h"

#include <QDateTime>
#include <QMainWindow>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QTimer;

namespace vmk {

class Dataset;
struct TOperator;
class DatasetSnapshot;
struct ExcelRowForms;
class DateEdit;
class MeterDriver;
class Label;
class MainWindowHooksAdapter;
class ReportChartView;
class TSaveDialogW;
class WindowEndpoint;

// Page indexes of MainPage.
enum MainPageIndex : int {
    kHomePage = 0,
    kPreferencesPage = 1,
    kPatientPage = 2,
    kMeterPage = 3,
    kReportPage = 4,
    kAssignPage = 5,
};

// Class name by which outside programs find the main window.
constexpr char kMainWindowClassName[] = "ClsVorlenDMS";

class TFrmMain : public QMainWindow,
                 public ShellControls,
                 public HomePageControls,
                 public PreferencesPageControls,
                 public PatientPageControls,
                 public MeterPageControls,
                 public ReportPageControls,
                 public AssignPageControls,
                 public MeterDriverObjects {
    Q_OBJECT
public:
    // className: the name by which outside programs find the window's message endpoint (none
    // when empty).
    explicit TFrmMain(QWidget *parent = nullptr, const std::string &className = kMainWindowClassName);
    ~TFrmMain() override;

    // Window state shared by the pages.
    bool PatientChanged = false;
    bool PrefsChanged = false;
    bool RangeCheckOn = true;
    bool RangeChanged = false;
    std::array<bool, kReportTabCount> ReportDirty{};
    bool RecordsPending = false;
    bool Downloading = false;
    bool Clearing = false;
    // A spreadsheet export is writing its rows (the window handles its events meanwhile).
    bool Exporting = false;
    int RecordsCheckState = 0;
    bool Initialised = false;
    QString CurrentPortText;
    QString LastBadDateText;

    // Window handle of the message endpoint (0 until the endpoint is open).
    uint32_t Handle() const { return handle_; }
    // Runs the handler of a window message posted to this window.
    void HandleWindowMessage(const WinMessage &message);

    // The picture files the window shows on its first page (icon, logo, background, buttons).
    static QStringList PicturesShownFirst();

    // Start-up and captions.
    void DoLoadResource();
    void InitMainWindow();
    void LoadMainData();
    void BindGrids();
    void UpdateCaptions();
    void TranslateMenusAndTitle();

    // Navigation and its guards.
    void UpdateToolbarState();
    bool CanLeavePage(int page);
    bool ConfirmUnsavedChanges(bool withCancel);
    void ShowQuickMessage(const QString &text, bool hide);
    void btnHomeClick();
    void actPreferenceSetupExecute();
    void btnPatientClick();
    void btnMeterClick();
    void btnReportClick();
    void btnBackClick();
    void mniExitClick();
    void mniContentClick();
    void mniAboutClick();
    // Path of the user guide in the current language's folder.
    QString UserGuidePath() const;

    void SetCursor(bool busy);
    void DisplayHint(const QString &hint);
    void MakeTransparent(QGroupBox *box);
    void BeepAtMaxLength(QLineEdit *edit);

    // Window messages handled by the shell.
    void WMLocaleSettingsChanged();
    void WMDeviceChange();
    void WMAppTerminate();

    // Percent layout.
    void FormResize();
    void LayoutControls();
    void LayoutByHelpKeyword(QWidget *container);
    void PlaceProviderName();
    void SizeGridColumns();
    void LayoutHomePage();
    void LayoutPatientButtons();
    void AlignTargetEdits();
    int MaxLabelWidth(const QStringList &names) const;

    // Time slots.
    int SlotHour(const QString &text) const;
    int NextHour(int &hour) const;
    int PrevHour(int &hour) const;
    void spinBfBreakfastClick(UpDownButton *sender, bool down);
    void AdjustTimeSlots(int slot, bool down);
    void btnRestoreTimeSlotClick();
    int SlotOfTime(const QDateTime &time) const;
    void RecalcSlotTypes(const QString &patientId);
    std::array<UpDownButton *, kSlotCount> SlotSpins() const;
    std::array<Label *, kSlotCount> SlotLabels() const;

    // Preferences page.
    void cboUnitsSelect();
    void cboLanguageSelect();
    bool SavePreferences(QObject *sender);
    void btnSavePortsClick(QObject *sender);
    void btnCancelPortsClick(QObject *sender);
    void SetDefaultUnits(int languageId);
    // Stores unit, language and scale; false (logged, reason in error) when that failed.
    bool SaveUnitSettings(QString *error = nullptr);
    // The unit list: translated texts, each carrying its untranslated unit value as data.
    void FillUnitsCombo();

    // Patient page.
    void FillPatientCombo(QComboBox *combo);
    void ShowPatientOnForm(const QString &name);
    bool SavePatient(QObject *sender);
    void btnCancelPatientClick(QObject *sender);
    void UpdatePatientButtons();
    void SetRangeEditMasks(bool integerUnit);
    void ApplyEditMaxLengths();
    void DisplayTargets(double hi, double lo, double hypo);
    QString NormalizeRangeText(const QString &text) const;
    bool ValidatePatientInfo();
    bool ValidateRangeBounds(QLineEdit *edit);
    bool ValidateRangeOrder(QLineEdit *edit);
    bool IsPatientNameFree();
    bool SavePatientFromForm(bool isNew, bool storeTargets);
    void DeletePatientReadings();
    void CaretToStartIfEmpty(QLineEdit *edit);
    void cboSelPatientChange(QComboBox *sender);
    // Makes the patient chosen in sender (either patient list) the current one, shown in both lists
    // and on the patient page; false when the user kept the unsaved changes of the patient shown.
    // The reports are the caller's to rebuild.
    bool SelectPatient(QComboBox *sender);
    void Page3Show();
    void btnRangeRestoreClick();
    void btnAddPatientClick();
    void btnDeletePatientClick();
    void btnChangeProviderPasswdClick();
    void edtRangeExit(QLineEdit *edit);

    // Meter page.
    // The fourteen driver objects in the order of their classes, each posting to this window.
    std::array<MeterDriver *, 14> MeterDrivers() const;
    void CreateMeters();
    void FreeMeters();
    void LoadMeterTypes(QComboBox *combo);
    void btnDownloadMeterClick(QObject *sender);
    void btnClearMeterClick(QObject *sender);
    void EnableMeterMenus(bool enabled);
    void ShowProgressPanel(bool visible);
    void WMMeterPortProgress(int64_t wParam, int64_t lParam);
    void WMMeterReadProgress(int64_t wParam, int64_t lParam);
    void WMMeterError(int64_t wParam, int64_t lParam);
    void WMMeterDone(int64_t wParam, int64_t lParam);
    void WMSelectMeter();
    // The summary of a finished download, then the import of its readings.
    void ShowDownloadSummary();
    void cboChooseMeterChange(QObject *sender);
    void CheckMeterRange(const QString &modelText);
    // The driver object that runs the model named in text; nullptr when it names none.
    MeterDriver *DriverForModelText(const QString &modelText) const;
    bool ShowMeterPageForJob();
    bool HasDriverOrSayNoMeters(const QString &modelText);
    void LockMeterControls();
    void StartDownload(const QString &modelText);
    void StartClear(const QString &modelText);
    void ShutdownSelectedMeter(const QString &modelText);
    struct TDllInfo {
        uintptr_t DllHandle = 0;
        QString DllPath;
    };
    std::vector<TDllInfo> DllInfos;
    // Pause between a finished clear and the shutdown of the meter.
    int ClearPauseMs = 1500;

    // Assignment page.
    void BindAssignGrids();
    void UpdateCheckedCount();
    QList<QPixmap> LoadCheckTitlePictures() const;
    void CentreJobButtons();
    // When the last meter job found no meter: a message naming the ports folder that is not the
    // user's alone, or else the ports the user may not open; false when there was neither.
    bool ReportDeniedPorts();
    void CountCheckedRecords();
    void GridRecordsCellClick(int column);
    void GridRecordsTitleBtnClick(int column);
    void btnAppendRecToDBClick(QObject *sender);
    void btnCancelRecDataClick(QObject *sender);
    void SetDateRangeFromPreset();
    DatasetModel *GridMeterModel = nullptr;
    DatasetModel *GridRecordsModel = nullptr;

    // Report page.
    bool CheckDateRange();
    bool IsValidReportDate(const QString &text, QDate &value) const;
    void FixDateEditMasks();
    void cboData_DateFromExit();
    void cboData_DateToExit();
    void SelectValueColumns();
    void RefreshReports();
    void PataChange();
    // Rebuilds the view of one report tab.
    void RebuildReportView(ReportTab tab);
    // The range, patient, targets and unit every report view and print reads now.
    ReportQueryContext ReportContext() const;
    // Log book, its statistics and the five charts.
    void ShowLogBook();
    void CalcLogBookStats(const TSlotSwitches &switches);
    void ShowChartStatistics();
    void ShowGlucoseTrend();
    void ShowStandardDay();
    void ShowPieChart();
    void ShowAverageDay();
    void ShowAverageWeek();
    void OpenReportTab(int index);
    void MBtnReportClick();
    void cboData_DateRangeChange();
    // The date range is valid, no meter job runs and the data list has readings; "No Records!"
    // otherwise. Print and export start with it.
    bool ReadingsToReport();
    void btnPrintClick();
    void PrintCurrentReport();
    // Each opens its report's preview and returns; its own closing steps, then closed, run when
    // the preview closes. While the same report's preview is open nothing happens at all.
    void PrintDataList(std::function<void()> closed = {});
    void PrintLogBook(std::function<void()> closed = {});
    void PrintGlucoseTrend(std::function<void()> closed = {});
    void PrintStandardDay(std::function<void()> closed = {});
    void PrintPieChart(std::function<void()> closed = {});
    void PrintAverageDay(std::function<void()> closed = {});
    void PrintAverageWeek(std::function<void()> closed = {});
    void btnExcelClick();
    void ExportToExcel();
    // The export file's head from what the window shows, and the forms of its rows.
    QByteArray ExportHead(ExcelRowForms &forms) const;
    // The export's save dialog, created with its first use.
    TSaveDialogW *SaveDialog = nullptr;
    void btnRefreshClick();
    // Data list and the editing of stored readings.
    void ShowDataList();
    void GridDataListCellStyle(int row, int column, CellStyle &style) const;
    void GridDataListTitleBtnClick(int column);
    void GridDataListMouseUp(Qt::MouseButton button, const QPoint &pos);
    // The menu key or Shift+F10 in the grid: the row menu of the current row.
    void GridDataListMenuKey();
    // True when the key must be discarded (the comment would grow beyond its 60 characters).
    bool GridDataListKeyPress(QLineEdit *editor, int key);
    void pmDeleteRecordClick();
    void pmEditRecordClick();
    // True when the dialog was closed with OK; result is then its text, else the initial text.
    bool EditCommentDialog(const QString &title, const QString &label, const QString &initial, QString &result);
    // Grid models over the data module's readings and log book (none without a data module).
    DatasetModel *GridDataListModel = nullptr;
    DatasetModel *GridLogBookModel = nullptr;
    void WMSystemTimeChanged();
    // The calendar hints and names of the three date edits in the current language.
    void DoDateEditString();
    // Single-shot timer that refreshes the reports once a resize has settled.
    QTimer *ResizeRefreshTimer() const { return resizeRefresh_; }

protected:
    // Ends the application's event loop; the windows are destroyed after it has returned.
    virtual void TerminateApplication();

    void showEvent(QShowEvent *event) override;
    // Keeps the whole window on a screen smaller than its design size.
    void FitToScreen();
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildShell();
    void BuildToolBar();
    void BuildMenus();
    void BuildPages();
    void BuildHomePage();
    void BuildPreferencesPage();
    void BuildPatientPage();
    void BuildTimeSlotBox();
    void BuildPatientButtons();
    void ConnectPatientHandlers();
    void ClearPatientPage();
    void StorePatientTargets(Dataset &row);
    // The patient row and, when asked, its readings' slots in one transaction; shows the error
    // and answers false when nothing was stored.
    bool StorePatient(bool isNew, bool storeTargets, bool reslot);
    void WritePatientRow(bool isNew, bool storeTargets);
    // After a failed store: the window's patient row and CurrentOperator as they were stored.
    void RestorePatientRow(const TOperator &before);
    void ShowPatientPage();
    void BuildMeterPage();
    void BuildReportPage();
    void BuildDataListGrid();
    void BuildReportViews();
    // The names of both report grids in the current language.
    void NameReportGrids();
    void BindLogBookGrid();
    // The chart view of a chart tab; nullptr for the two lists.
    ReportChartView *ChartOfTab(ReportTab tab) const;
    // Opens the preview of a printed report with what the page holds now; after runs when it
    // closes, or at once when no report form exists. False when that report's preview is open.
    bool RunPrintedReport(ReportTab tab, std::function<void()> after);
    void BindDataListColumns();
    // Leave check of one date edit against the other (From before To).
    void DateEditExit(DateEdit *left, DateEdit *other, bool leftIsFrom);
    void BuildAssignPage();
    void ConnectHandlers();
    void OpenMessageEndpoint(const std::string &className);
    void CloseMessageEndpoint();

    void SwitchToPage(int target);
    QString JobMessage() const;
    PageButton *PageButtonOf(int page) const;
    void ReadSlotStarts(SlotHours &starts) const;
    void ReadSlotTimes(SlotHours &starts, SlotHours &ends) const;
    void WriteSlotTimes(const SlotHours &starts);
    void LoadPicture(Image *image, const QString &path);
    void RegisterWithDataModule();
    void UnregisterFromDataModule();

    std::unique_ptr<MainWindowHooksAdapter> hooks_;
    WindowEndpoint *endpoint_ = nullptr;
    uint32_t handle_ = 0;
    bool fittedOnce_ = false;
    bool shownOnce_ = false;
    bool reportsPending_ = false; // the report views wait for their page's first showing
    bool busyCursor_ = false;
    QTimer *resizeRefresh_ = nullptr;
    int checkedRecords_ = 0;
};

// The main window of the running program (nullptr when none exists).
extern TFrmMain *FrmMain;
// Page to which Back returns, -1 for none.
extern int PreviousPage;
// 1 editing the shown patient, 3 entering a new one.
extern uint8_t PatientMode;

} // namespace vmk
