/*
 * Builds and runs the page where downloaded meters and their readings wait before being stored.
 * BindAssignGrids needs DM and ties the two grids to the meter and record datasets. The record
 * grid's check is changed by a cell click, by Space or by a header click, and each path calls
 * UpdateCheckedCount. That recount rewrites the group title and the header picture chosen by
 * RecordsCheckState (0 none, 1 some, 2 all). Append posts pending meter edits and hands the data
 * to TransferTempToResultLog; unless that reports failure, the window moves on to the reports.
 * Cancel empties the temporary tables and leaves the same way.
 */
#include "core/clock.h"
#include "core/debug_log.h"
#include "core/globals.h"
#include "core/message_boxes.h"
#include "core/picture_file.h"
#include "core/translation.h"
#include "data/data_module.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/main_db_import.h"
#include "mainwindow/main_db_transfer.h"
#include "mainwindow/report_tab.h"
#include "widgets/control_align.h"
#include "widgets/dataset_model.h"
#include "widgets/date_edit.h"
#include "widgets/form_builders.h"
#include "widgets/form_controls.h"
#include "widgets/grid_keyboard_exit.h"
#include "widgets/percent_layout.h"
#include "widgets/tab_control.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>

#include <climits>
#include <functional>

namespace vmk {

namespace {

// The meter rows change only by mouse: the grid takes Left and Right alone, Backspace as Left,
// and Tab and Shift+Tab for the way between its cells and out of it.
class MeterGridKeys : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning false lets the four navigation keys reach the grid. Every other key press is
    // swallowed, so typing cannot edit a meter row.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right || key->key() == Qt::Key_Tab ||
            key->key() == Qt::Key_Backtab)
            return false;
        if (key->key() == Qt::Key_Backspace) {
            // The Left sent here passes through this same filter, which lets Left through to the
            // grid.
            QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, key->modifiers());
            QCoreApplication::sendEvent(watched, &left);
        }
        return true;
    }
};

// Space toggles the check of the current record, as a click on its check cell does.
class RecordGridSpace : public QObject {
public:
    RecordGridSpace(QObject *parent, std::function<void()> toggle) : QObject(parent), toggle_(std::move(toggle)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only a bare Space is taken (the keypad flag is allowed). Space with Shift, Ctrl or
        // another modifier, and every other key, goes on to the grid.
        if (key->key() != Qt::Key_Space || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        toggle_();
        return true;
    }

private:
    std::function<void()> toggle_;
};

} // namespace

void TFrmMain::BuildAssignPage()
{
    ts1 = NewPage(MainPage, "ts1");
    Background4 = NewBackground(ts1, "Background4");
    lblAppendDataHint =
        NewLabel(ts1, "lblAppendDataHint", "Assign Records to Patient", QPoint(300, 24), QStringLiteral("00040000"));
    GBAddRec2Meter =
        NewGroupBox(ts1, "GBAddRec2Meter", "Meters:", QRect(192, 48, 615, 108), QStringLiteral("19086118"));
    GridMeter = NewGrid(GBAddRec2Meter, "GridMeter");
    // The filter is parented to the grid and is deleted with it.
    GridMeter->installEventFilter(new MeterGridKeys(GridMeter));
    // Installed last, the way out sees Tab before the key filter above.
    LetKeyboardLeaveGrid(*GridMeter);
    GPMeterRecords =
        NewGroupBox(ts1, "GPMeterRecords", "Records:", QRect(192, 168, 615, 288), QStringLiteral("19286148"));
    GridRecords = NewGrid(GPMeterRecords, "GridRecords");
    // Here the way out is installed before the Space filter, so the Space filter sees key presses
    // first.
    LetKeyboardLeaveGrid(*GridRecords);
    // Column 0 is the check column once BindAssignGrids has run, so Space toggles the current row.
    // Before binding, the model is null and the call does nothing.
    GridRecords->installEventFilter(new RecordGridSpace(GridRecords, [this] { GridRecordsCellClick(0); }));
    btnAppendRecToDB = NewButton(ts1, "btnAppendRecToDB", "Append to Database", QRect(300, 470, 180, 36));
    btnCancelRecData = NewButton(ts1, "btnCancelRecData", "Cancel the Data", QRect(520, 470, 180, 36));
    // The buttons stay under the record grid at every window size.
    for (QWidget *button : std::initializer_list<QWidget *>{btnAppendRecToDB, btnCancelRecData})
        SetBottomAnchor(button, 16);
    connect(btnAppendRecToDB, &QPushButton::clicked, this, [this] { btnAppendRecToDBClick(btnAppendRecToDB); });
    connect(btnCancelRecData, &QPushButton::clicked, this, [this] { btnCancelRecDataClick(btnCancelRecData); });
    // A download opens this page by itself: no page button of the tool bar stays pressed for it.
    connect(MainPage, &QStackedWidget::currentChanged, this, [this](int page) {
        // Other page changes do not update the tool bar here.
        if (page == kAssignPage)
            UpdateToolbarState();
    });
}

void TFrmMain::BindAssignGrids()
{
    // Without the data module the models stay null; the record handlers test for that before
    // touching DM.
    if (!DM)
        return;
    GridMeterModel = new DatasetModel(&DM->qryMeters, this);
    DatasetColumn check{QStringLiteral("fCheck")};
    check.checkBox = true;
    check.readOnly = false;
    DatasetColumn patient{QStringLiteral("fPatient"), QStringLiteral("Which Patient?")};
    // The records always go to the shown patient: the choice of another one is not offered.
    patient.hidden = true;
    DatasetColumn recordNumber{QStringLiteral("fRecordNumber"), QStringLiteral("Record Number")};
    recordNumber.hidden = true;
    // Column order is check (0), meter ID (1), then the two hidden fields; the widths below apply
    // to the first two.
    GridMeterModel->SetColumns(
        {check, DatasetColumn{QStringLiteral("fMeterID"), QStringLiteral("MeterID")}, recordNumber, patient});
    AttachDatasetView(*GridMeter, *GridMeterModel);
    GridMeter->setColumnWidth(0, 40);
    GridMeter->setColumnWidth(1, 200);

    GridRecordsModel = new DatasetModel(&DM->qryMetersRec, this);
    DatasetColumn visible{QStringLiteral("fVisCheck")};
    visible.checkBox = true;
    visible.titleHint = GetLangStr("Check or uncheck all records");
    // The value column's field follows the display unit; the import binds it.
    GridRecordsModel->SetColumns({visible, DatasetColumn{QStringLiteral("fDate"), QStringLiteral("Date")},
                                  DatasetColumn{QStringLiteral("fTime"), QStringLiteral("Time")},
                                  DatasetColumn{QString(), QStringLiteral("Value")}});
    AttachDatasetView(*GridRecords, *GridRecordsModel);
    GridRecords->setColumnWidth(0, 40);
    // The picture index is RecordsCheckState: 0, 1 and 2 pick none, some and all.
    GridRecordsModel->SetTitleImageList(LoadCheckTitlePictures());
    GridRecordsModel->SetTitleImage(0, RecordsCheckState);

    // Unchecked rows are drawn red, checked ones black.
    auto colour = [](Dataset &dataset) {
        // Both grids colour by fCheck, the field the record clicks toggle. The dataset is captured
        // by reference, so it must outlive the model that calls this style.
        return [&dataset](int row, int, CellStyle &style) {
            style.foreground =
                dataset.ValueAt(row, QStringLiteral("fCheck")).toBool() ? QColor(Qt::black) : QColor(Qt::red);
        };
    };
    GridMeterModel->SetCellStyle(colour(DM->qryMeters));
    GridRecordsModel->SetCellStyle(colour(DM->qryMetersRec));
    // A click on any column arrives here, and GridRecordsCellClick ignores all but the check
    // column.
    connect(GridRecords, &QTableView::clicked, this,
            [this](const QModelIndex &index) { GridRecordsCellClick(index.column()); });
    connect(GridRecords->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { GridRecordsTitleBtnClick(column); });
}

namespace {

// Moves a row of buttons, keeping their gaps, so that its middle lies at centreX.
void CentreButtonRow(std::initializer_list<QWidget *> buttons, int centreX)
{
    // Starting from the extremes means that a row whose buttons are all hidden ends with left >
    // right.
    int left = INT_MAX;
    int right = INT_MIN;
    for (const QWidget *button : buttons) {
        if (button->isHidden())
            continue;
        left = std::min(left, button->x());
        right = std::max(right, button->x() + button->width());
    }
    if (left > right)
        return;
    // Example: visible buttons spanning x 300 to 700 with centreX 600 have middle 500, so every
    // button moves right by 100.
    const int shift = centreX - (left + right) / 2;
    // Hidden buttons move too, so they keep their place in the row if they are shown later.
    for (QWidget *button : buttons)
        button->move(button->x() + shift, button->y());
}

} // namespace

void TFrmMain::CentreJobButtons()
{
    // The titles and grids of both pages sit in the middle at every width; so do their buttons.
    CentreButtonRow({btnAppendRecToDB, btnCancelRecData}, GPMeterRecords->geometry().center().x());
    CentreButtonRow({btnDownloadMeter, btnClearMeter, btnLoadDataFromFileOuter}, pnlSearchCom->geometry().center().x());
}

QList<QPixmap> TFrmMain::LoadCheckTitlePictures() const
{
    // In the order of RecordsCheckState: none, some, all records checked.
    QList<QPixmap> pictures;
    // A missing picture is logged, but its null pixmap is still appended, keeping indices 0 to 2
    // aligned with RecordsCheckState.
    for (const char *file : {"Image/CheckNone.png", "Image/CheckSome.png", "Image/CheckAll.png"}) {
        const QString path = AppPath + QLatin1String(file);
        const QPixmap picture = ReadPixmapFile(path);
        if (picture.isNull())
            WriteDebugLog(QStringLiteral("Picture not loaded: ") + path);
        pictures << picture;
    }
    return pictures;
}

void TFrmMain::CountCheckedRecords()
{
    Dataset &records = DM->qryMetersRec;
    int checked = 0;
    // ValueAt reads by row, so counting does not move the dataset's current record.
    for (int row = 0; row < records.RecordCount(); ++row)
        checked += records.ValueAt(row, QStringLiteral("fCheck")).toBool() ? 1 : 0;
    const int n = records.RecordCount();
    // Example title, with the words translated: "Records:12(Checked:5)".
    GPMeterRecords->setTitle(GetLangStr("Records:") + QString::number(n) + QLatin1Char('(') + GetLangStr("Checked") +
                             QLatin1Char(':') + QString::number(checked) + QLatin1Char(')'));
    checkedRecords_ = checked;
}

void TFrmMain::UpdateCheckedCount()
{
    // Returns before touching anything when the record dataset is closed or the module is missing.
    if (!DM || !DM->qryMetersRec.Active())
        return;
    CountCheckedRecords();
    const int n = DM->qryMetersRec.RecordCount();
    // Example with 12 rows: 0 checked gives 0, 5 gives 1, 12 gives 2. An empty dataset has 0
    // checked and gives 0.
    RecordsCheckState = checkedRecords_ == 0 ? 0 : (checkedRecords_ == n ? 2 : 1);
    if (GridRecordsModel)
        GridRecordsModel->SetTitleImage(0, RecordsCheckState);
}

void TFrmMain::GridRecordsCellClick(int column)
{
    // Also returns when the grids are unbound, so a key press before binding cannot reach DM.
    if (!GridRecordsModel || GridRecordsModel->Column(column).fieldName != QLatin1String("fVisCheck"))
        return;
    Dataset &records = DM->qryMetersRec;
    if (records.IsEmpty())
        return;
    const QModelIndex current = GridRecords->currentIndex();
    // The grid row is 0-based and SetRecNo is 1-based: grid row 0 selects record 1.
    if (current.isValid() && current.row() != records.CurrentRow())
        records.SetRecNo(current.row() + 1);
    // Edit is started only when no edit is open, then the flip is posted at once.
    if (records.State() != DataSetState::Edit)
        records.Edit();
    records.FieldByName(QStringLiteral("fCheck")).SetValue(!records.FieldByName(QStringLiteral("fCheck")).AsBoolean());
    records.Post();
    UpdateCheckedCount();
    // After the recount, the header shows the "some" picture and the state is 1, so the next
    // header click unchecks every record.
    GridRecordsModel->SetTitleImage(0, 1);
    RecordsCheckState = 1;
}

void TFrmMain::GridRecordsTitleBtnClick(int column)
{
    if (!GridRecordsModel || GridRecordsModel->Column(column).fieldName != QLatin1String("fVisCheck"))
        return;
    // State 0 becomes 2 (check all); state 1 or 2 becomes 0 (uncheck all). The picture changes
    // even when no records exist.
    RecordsCheckState = RecordsCheckState == 0 ? 2 : 0;
    GridRecordsModel->SetTitleImage(0, RecordsCheckState);
    Dataset &records = DM->qryMetersRec;
    if (records.IsEmpty())
        return;
    // Controls are disabled while every row is edited, and the bookmark brings the grid back to
    // the row it was on.
    records.DisableControls();
    const DatasetBookmark place = records.GetBookmark();
    for (records.First(); !records.Eof(); records.Next()) {
        records.Edit();
        records.FieldByName(QStringLiteral("fCheck")).SetValue(RecordsCheckState == 2);
        records.Post();
    }
    records.GotoBookmark(place);
    records.EnableControls();
    UpdateCheckedCount();
}

void TFrmMain::btnAppendRecToDBClick(QObject *)
{
    // Busy cursor until the transfer ends; it is reset below whether or not an exception was
    // caught.
    SetCursor(true);
    Dataset &meters = DM->qryMeters;
    bool stored = true;
    try {
        // Posts an open meter edit, such as a patient just chosen in the grid, so that the value
        // read below is the stored one.
        if (meters.State() == DataSetState::Edit || meters.State() == DataSetState::Insert)
            meters.Post();
        const bool hasRow = meters.Active() && !meters.IsEmpty();
        const QString patient = hasRow ? meters.FieldByName(QStringLiteral("fPatient")).AsString() : QString();
        // Transfers only when the meter row has both a meter ID and a patient. With no patient, or
        // no row, the message shows and stored stays true, so the code below still runs.
        if (hasRow && !meters.FieldByName(QStringLiteral("fMeterID")).AsString().isEmpty() && !patient.isEmpty())
            stored = TransferTempToResultLog(*this);
        else if (patient.isEmpty())
            ShowInfoMsg(QStringLiteral("Please assign the patient first!"));
    } catch (const std::exception &error) {
        // A thrown error is only logged, and stored keeps the value it had.
        WriteDebugLog(QStringLiteral("Transfer temp data to DB Error: ") + QString::fromUtf8(error.what()));
    }
    SetCursor(false);
    // Nothing was stored: the download stays on this page to be tried again.
    if (!stored)
        return;
    RecordsPending = false;
    // Whether the report page may be shown is asked once and used for both the range and the page
    // switch.
    const bool toReports = CanLeavePage(kAssignPage);
    if (toReports) {
        PgDataList->setCurrentIndex(vmk::TabIndex(vmk::ReportTab::DataList));
        SetDateRangeFromPreset();
    }
    // Once for the click, with the readings stored, the patient who received them and the new
    // range; before the page is shown, whose first showing would rebuild it too.
    RefreshReports();
    if (toReports) {
        MainPage->setCurrentIndex(kReportPage);
        UpdateToolbarState();
    }
}

void TFrmMain::SetDateRangeFromPreset()
{
    const int preset = cboData_DateRange->currentIndex();
    // Only presets 0 (since first transfer) and 1 (since last record) set the range; others leave
    // the edits as they are.
    if (preset != 0 && preset != 1)
        return;
    // from refers into CurrentOperator, so the fallback written below is kept in the operator.
    QDateTime &from = preset == 0 ? CurrentOperator.FirstTransferDate : CurrentOperator.LastRecordDate;
    const QDateTime now = ClockNow();
    // Example: an invalid date, or one later than now, becomes now minus one day, giving a range
    // from yesterday to today.
    if (!from.isValid() || now <= from)
        from = now.addDays(-1);
    cboData_DateFrom->SetDate(from.date());
    cboData_DateTo->SetDate(now.date());
}

// Discards the downloaded data without storing it; unlike append, it does not refresh the reports.
void TFrmMain::btnCancelRecDataClick(QObject *)
{
    ClearTempTables();
    RecordsPending = false;
    if (CanLeavePage(kAssignPage)) {
        MainPage->setCurrentIndex(kReportPage);
        PgDataList->setCurrentIndex(vmk::TabIndex(vmk::ReportTab::DataList));
        UpdateToolbarState();
    }
}

} // namespace vmk
