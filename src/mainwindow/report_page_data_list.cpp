/*
 * Sets up and fills the data-list grid. BuildDataListGrid installs the delegate, the edit
 * triggers, the fonts and the header and menu signals when the page is built. ShowDataList binds
 * the columns the first time the model has none, fills the lookup pick lists, opens the readings
 * for the chosen patient and range, and resets the sort. GridDataListCellStyle colours each cell
 * from the reading's status and glucose class. Header clicks sort only some columns.
 */
#include "core/debug_log.h"
#include "core/globals.h"
#include "core/message_boxes.h"
#include "core/translation.h"
#include "core/variant_conv.h"
#include "data/data_module.h"
#include "data/glucose.h"
#include "data/report_queries.h"
#include "data/schema.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/report_page_data_list_delegate.h"
#include "widgets/date_edit.h"
#include "widgets/grid_keyboard_exit.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPalette>
#include <QPointer>
#include <QTableView>

namespace vmk {

namespace {

// The order must match the fields array in BindDataListColumns and the titles array in
// ShowDataList. kHiddenValue is a second, hidden binding of fCal_Value.
enum DataListColumn { kDate, kTime, kSlot, kValue, kResultType, kStatus, kComment, kHiddenValue };

// Columns whose title click sorts.
bool HasTitleButton(int column)
{
    return column == kDate || column == kSlot || column == kResultType || column == kStatus || column == kComment;
}

// Text of a reading that charts and statistics leave out.
const QColor kNotCountedText(0, 0, 255);
// This tint is used for the current row's cells, except the Value column and readings left
// uncounted.
const QColor kCurrentRowTint(0xE2, 0xF2, 0xAC);

} // namespace

void TFrmMain::BuildDataListGrid()
{
    // The delegate is constructed with the grid as its QObject parent.
    GridDataList->setItemDelegate(new DataListDelegate(*this, *GridDataList));
    LetKeyboardLeaveGrid(*GridDataList);
    GridDataList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed);
    // Both fonts are set in pixels, so cells and titles keep a 12-pixel size whatever the screen's
    // DPI.
    QFont cells(QStringLiteral("Tahoma"));
    cells.setPixelSize(12);
    GridDataList->setFont(cells);
    QFont titles(QStringLiteral("Arial"));
    titles.setPixelSize(12);
    GridDataList->horizontalHeader()->setFont(titles);
    connect(GridDataList->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFrmMain::GridDataListTitleBtnClick);
    connect(pmDeleteRecord, &QAction::triggered, this, &TFrmMain::pmDeleteRecordClick);
    connect(pmEditRecord, &QAction::triggered, this, &TFrmMain::pmEditRecordClick);
}

void TFrmMain::BindDataListColumns()
{
    const Qt::Alignment centre = Qt::AlignCenter;
    // Eight columns, all centred by default. The loop bound of 8 must match this count and the
    // fields array.
    std::vector<DatasetColumn> columns(8);
    const char *fields[] = {col::fDate,      "strFTime",        col::fSlotType, "fCal_Value",
                            col::fValueType, col::fValueStatus, col::fComment,  "fCal_Value"};
    for (int c = 0; c < 8; ++c) {
        columns[size_t(c)].fieldName = QLatin1String(fields[c]);
        columns[size_t(c)].alignment = centre;
    }
    columns[kDate].displayFormat = QStringLiteral("yyyy-MM-dd");
    columns[kComment].alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Only the comment column is made writable here.
    columns[kComment].readOnly = false;
    columns[kHiddenValue].hidden = true;
    GridDataListModel->SetColumns(std::move(columns));
    GridDataListModel->SetCellStyle(
        [this](int row, int column, CellStyle &style) { GridDataListCellStyle(row, column, style); });
    // The QPointer makes the accessible text empty once the delegate is gone, instead of calling a
    // destroyed object.
    const QPointer<DataListDelegate> delegate = qobject_cast<DataListDelegate *>(GridDataList->itemDelegate());
    GridDataListModel->SetAccessibleText([delegate](const QModelIndex &index, const QString &text) {
        return delegate ? delegate->ShownText(index, text) : QString();
    });
    // A failed cell edit is reported in a message box.
    connect(GridDataListModel, &DatasetModel::EditFailed, this, [](const QString &message) { ShowErrorMsg(message); });
    GridDataList->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
}

void TFrmMain::ShowDataList()
{
    // Without a data module or a model there is nothing to show.
    if (!DM || !GridDataListModel)
        return;
    if (GridDataListModel->ColumnCount() == 0)
        BindDataListColumns();
    DatasetModel &m = *GridDataListModel;
    const char *titles[] = {"Date", "Time", "Slot", "Value", "Result Type", "Status"};
    // The titles array is indexed by the column values, which relies on kDate being 0 and the
    // columns up to kStatus following in order.
    for (int c = kDate; c <= kStatus; ++c)
        m.Column(c).title = GetLangStr(titles[c]);
    // The Value title gets the meter's unit on a second line.
    m.Column(kValue).title += QLatin1Char('\n') + GetLangStr(GlobalOption.MeterSetting.UnitText);
    const std::pair<int, LookupTable> lookups[] = {
        {kSlot, LookupTable::SlotType}, {kResultType, LookupTable::ValueType}, {kStatus, LookupTable::ValueStatus}};
    Dataset &readings = DM->qryCheckDataEntry;
    // A failing lookup fill or query is logged and shown, and the grid is still rebuilt. If the
    // readings did not open, the row count below is 0.
    try {
        for (const auto &[column, table] : lookups)
            FillFromTable(DM->adoConn, table, m.Column(column).keyList, m.Column(column).pickList);
        const QString format = QLatin1String(DateEdit::kDateFormat);
        DM->OpenReadings(CurrentOperator.PatientID, cboData_DateFrom->Date().toString(format),
                         cboData_DateRange->currentIndex(), cboData_DateTo->Date().toString(format));
    } catch (const DatabaseError &e) {
        WriteDebugLog(e.Message());
        ShowErrorMsg(e.Message());
    }
    // A sort lasts until the next rebuild, which shows the query's own order again.
    for (int c = 0; c < m.ColumnCount(); ++c)
        m.SetMarker(c, SortMarker::None);
    GridDataList->horizontalHeader()->setSortIndicatorShown(false);
    // For example, with 42 rows the comment title reads, untranslated, "Comments" then a new line
    // and "(Total Results:42)".
    const int rows = readings.Active() ? readings.RecordCount() : 0;
    m.Column(kComment).title = GetLangStr("Comments") + QStringLiteral("\n(") + GetLangStr("Total Results:") +
                               QString::number(rows) + QLatin1Char(')');
    m.ColumnsChanged();
    SizeGridColumns();
}

// Precedence runs from the top. A status of 2 or more colours the whole row as not counted.
// Otherwise the Value cell takes its target-range colours. Otherwise only the current row is
// tinted.
void TFrmMain::GridDataListCellStyle(int row, int column, CellStyle &style) const
{
    const Dataset &readings = DM->qryCheckDataEntry;
    if (VariantToInt(readings.ValueAt(row, QLatin1String(col::fValueStatus))) >= 2) {
        style.foreground = kNotCountedText;
        style.background = GridDataList->palette().color(QPalette::Button);
        return;
    }
    if (column == kValue) {
        const double value = readings.ValueAt(row, ValueField).toDouble();
        const TOperator &op = CurrentOperator;
        // The reading is classed against the operator's high, low and hypo targets in the meter's
        // unit scale. An in-range value keeps the normal text colour but still takes its band's
        // background.
        const TargetResult result =
            ClassifyGlucose(value, {op.TargetHi, op.TargetLo, op.TargetHypo}, GlobalOption.MeterSetting.UnitScale);
        const TargetColors legend;
        const ResultColors &colors = legend.Of(result);
        style.foreground =
            result == TargetResult::Within ? GridDataList->palette().color(QPalette::WindowText) : colors.text;
        style.background = colors.background;
        return;
    }
    if (row == readings.CurrentRow())
        style.background = kCurrentRowTint;
}

void TFrmMain::GridDataListTitleBtnClick(int column)
{
    // Clicks on the other titles do not sort and do not change the cursor.
    if (!HasTitleButton(column))
        return;
    SetCursor(true);
    // A sort error is only logged. The busy cursor is reset either way.
    try {
        SortGridByTitle(*GridDataList, column);
    } catch (const DatabaseError &e) {
        WriteDebugLog(e.Message());
    }
    SetCursor(false);
}

} // namespace vmk
