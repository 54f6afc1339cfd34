#pragma once

// The log book grid: one row per day with the day's highest reading of each time slot and the
// day's number of readings, slot cells coloured by where the reading lies against the patient's
// targets, and three footer rows with the statistics (results, average, in target). The grid
// shows the data module's log book query through a dataset model; the statistics table belongs
// to the owner (the main window's LogBookStats), which the printed reports read too.

#include "data/glucose.h"
#include "data/log_book_stats.h"
#include "data/report_query_context.h"

#include <QObject>
#include <functional>

class QTableView;

namespace vmk {

class Dataset;
class DatasetModel;
class SqliteDb;

class LogBookGrid : public QObject {
    Q_OBJECT

public:
    // grid: the view to drive (GridLogBook); query: the log book query (DM->QryLogBook);
    // stats: the table the footer shows and Show recomputes.
    LogBookGrid(QTableView &grid, Dataset &query, TLogBookStats &stats, QObject *parent = nullptr);
    ~LogBookGrid() override;

    // Reopens the query for the range, sets the captions and recomputes the statistics with all
    // slots. False, with nothing changed, when the range's dates are not valid dates.
    bool Show(SqliteDb &db, const ReportQueryContext &context, QChar decimalSeparator);
    // Redraws the footer after the statistics were recomputed elsewhere (the trend print).
    void StatsChanged();
    // The colours of the four results at drawing time (the patient page's target edits);
    // the standard colours without it.
    void SetTargetColors(std::function<TargetColors()> colors) { colors_ = std::move(colors); }

    // Fits the nine columns into the grid's client width (also done by itself whenever that
    // width changes, after the window's own layout has run).
    void FitColumns();

    DatasetModel &Model() const { return *model_; }
    const ReportQueryContext &Context() const { return context_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetColumns();
    void StyleCell(int row, int column, struct CellStyle &style) const;
    void FooterCell(int footerRow, int column, struct FooterCell &cell) const;
    TargetColors Colors() const;

    QTableView &grid_;
    Dataset &query_;
    TLogBookStats &stats_;
    DatasetModel *model_;
    ReportQueryContext context_;
    QChar decimalSeparator_ = QLatin1Char('.');
    std::function<TargetColors()> colors_;
    bool fitPending_ = false;
    // The grid's viewport as it was when watched: the filter compares against it without a call
    // on the grid, which may already be half destroyed when its children go.
    QObject *viewport_ = nullptr;
};

} // namespace vmk
