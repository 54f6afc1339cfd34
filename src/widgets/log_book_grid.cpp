/*
 * Binds a log-book dataset to a table view through a DatasetModel: a date column, one column per
 * slot and a total column, plus three footer rows filled from stats_. StyleCell colours each slot
 * cell by its row's maximum reading, and FooterCell colours the average row the same way. Show
 * reopens the query for a report context, rebuilds the columns, recalculates the statistics and
 * refreshes the footers. A filter on the viewport turns right clicks on empty space into left
 * clicks and refits the column widths after each change of width.
 */
#include "widgets/log_book_grid.h"

#include "core/number_routines.h"
#include "core/translation.h"
#include "data/dataset.h"
#include "data/log_book_query.h"
#include "widgets/dataset_model.h"
#include "widgets/grid_keyboard_exit.h"
#include "widgets/grid_mouse.h"
#include "widgets/percent_layout.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTableView>

namespace vmk {
namespace {

const QColor kTotalColumnColor = ColorFromBgr(16577250);
const QColor kFooterColor = ColorFromBgr(15198183);
// Indexed by footer row, 0 to 2, matching the three footer rows given to the model.
const char *kFooterTitles[3] = {"#Results", "Average", "In Target"};

} // namespace

LogBookGrid::LogBookGrid(QTableView &grid, Dataset &query, TLogBookStats &stats, QObject *parent)
    : QObject(parent), grid_(grid), query_(query), stats_(stats), model_(new DatasetModel(&query, this))
{
    // Columns come first, so the model has them before the grid is given it.
    SetColumns();
    model_->SetCellStyle([this](int row, int column, CellStyle &style) { StyleCell(row, column, style); });
    model_->SetFooter(
        3, [this](int footerRow, int column, struct FooterCell &cell) { FooterCell(footerRow, column, cell); });
    grid_.setModel(model_);
    AttachDatasetView(grid_, *model_);
    grid_.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_.setSelectionBehavior(QAbstractItemView::SelectRows);
    LetKeyboardLeaveGrid(grid_);
    QFont title = grid_.horizontalHeader()->font();
    title.setFamily(QStringLiteral("Arial"));
    title.setPixelSize(16);
    grid_.horizontalHeader()->setFont(title);
    // Kept to recognise the viewport's events in eventFilter.
    viewport_ = grid_.viewport();
    viewport_->installEventFilter(this);
}

LogBookGrid::~LogBookGrid() = default;

void LogBookGrid::SetColumns()
{
    std::vector<DatasetColumn> columns;
    columns.push_back({.fieldName = QStringLiteral("fDate"),
                       .title = GetLangStr("Date"),
                       .alignment = Qt::AlignCenter,
                       .titleButton = true,
                       .formatter = [](const QVariant &value) {
                           const QDate date = value.toDate();
                           // A value that is no date shows as its plain text.
                           return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : value.toString();
                       }});
    // Slot titles take two lines, so that they stay whole in the narrow columns of a small window.
    for (const char *name : kLogBookSlotNames) {
        QString title = GetLangStr(name);
        // Only the first blank, and only past the first character, becomes a line break: "A B C"
        // becomes "A", then "B C" on a second line.
        if (const qsizetype blank = title.indexOf(QLatin1Char(' ')); blank > 0)
            title[blank] = QLatin1Char('\n');
        columns.push_back({.fieldName = QLatin1String(name), .title = title, .alignment = Qt::AlignCenter});
    }
    columns.push_back(
        {.fieldName = QLatin1String(kLogBookTotalField), .title = GetLangStr("Total"), .alignment = Qt::AlignCenter});
    model_->SetColumns(std::move(columns));
}

bool LogBookGrid::Show(SqliteDb &db, const ReportQueryContext &context, QChar decimalSeparator)
{
    // Preset 0 needs no dates; any other preset needs both, and without them nothing is changed
    // and false is returned.
    if (context.presetIndex != 0 && (!context.from.isValid() || !context.to.isValid()))
        return false;
    context_ = context;
    decimalSeparator_ = decimalSeparator;
    OpenLogBook(query_, context, decimalSeparator);
    // Rebuilt on every Show, so the titles are fetched again through GetLangStr.
    SetColumns();
    CalcLogBookStats(db, context, SlotSwitches, stats_);
    StatsChanged();
    return true;
}

void LogBookGrid::FitColumns()
{
    const std::array<int, 9> widths = FittedLogBookColumnWidths(grid_.viewport()->width());
    // Only as many columns as both the model and the nine fitted widths have are set.
    const int columns = std::min<int>(model_->columnCount(), int(widths.size()));
    for (int c = 0; c < columns; ++c)
        grid_.setColumnWidth(c, widths[size_t(c)]);
}

bool LogBookGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewport_ && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint pos = mouse->position().toPoint();
        // Only a right-button release on no cell turns into a left click; the event itself is
        // still passed on.
        if (mouse->button() == Qt::RightButton && !grid_.indexAt(pos).isValid())
            ClickLeftAt(static_cast<QWidget *>(watched), pos);
    }
    // Queued, so that the fit comes after the window's own column sizing in the same resize.
    if (watched == viewport_ && event->type() == QEvent::Resize && !fitPending_) {
        const auto *resize = static_cast<QResizeEvent *>(event);
        if (resize->size().width() != resize->oldSize().width()) {
            fitPending_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    fitPending_ = false;
                    FitColumns();
                },
                Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

void LogBookGrid::StatsChanged()
{
    model_->FootersChanged();
}

TargetColors LogBookGrid::Colors() const
{
    return colors_ ? colors_() : TargetColors();
}

void LogBookGrid::StyleCell(int row, int column, CellStyle &style) const
{
    // The total column always has its own background, on every row.
    if (column == 8) {
        style.background = kTotalColumnColor;
        return;
    }
    // Only columns 1 to 7 are coloured by reading; the date column keeps the default style.
    if (column < 1 || column > 7)
        return;
    // The colour follows the unformatted maximum, so a reading on a target keeps the target's
    // colour although its shown text may round past it.
    const QVariant maximum = query_.ValueAt(row, LogBookMaxField(column));
    // A missing or non-positive maximum leaves the cell in its default colours.
    if (maximum.isNull() || !(maximum.toDouble() > 0))
        return;
    // Copied: Colors() hands back a temporary, and a reference into it would dangle.
    const ResultColors colors = Colors().Of(ResultOfValue(maximum.toDouble(), context_));
    style.foreground = colors.text;
    style.background = colors.background;
}

void LogBookGrid::FooterCell(int footerRow, int column, struct FooterCell &cell) const
{
    // The total column keeps its colour in the footer rows as well.
    cell.background = column == 8 ? kTotalColumnColor : kFooterColor;
    if (column == 0) {
        // The date column of each footer row holds that row's title instead of a statistic.
        cell.text = GetLangStr(kFooterTitles[footerRow]);
        cell.foreground = QColor(Qt::blue);
        return;
    }
    cell.text = LogBookFooterText(stats_, footerRow, column, context_.mmol, decimalSeparator_);
    // stats_[1] holds the averages, one per slot, so slot column 3 reads stats_[1][2]; only the
    // average row with a positive value is coloured.
    const double average = stats_[1][size_t(column - 1)];
    if (footerRow == 1 && average > 0) {
        const ResultColors colors = Colors().Of(ResultOfValue(average, context_));
        cell.foreground = colors.text;
        cell.background = colors.background;
    }
}

} // namespace vmk
