#pragma once

// What a printed report is made of, copied when the print starts: the header values, the rows of
// the data list or the log book, the log-book statistics and, for the chart reports, a function
// that paints the chart. Later changes of the windows do not reach a report already laid out.

#include "data/report_header_values.h"

#include <QDate>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTime>

#include <array>
#include <functional>
#include <vector>

namespace vmk {

// The four reports of the report form; the chart report serves the glucose trend, the standard
// day and the two average charts.
enum class ReportKind { DataList, LogBook, Charts, PieChart };

// One reading of the data list. Slot, type and status are the untranslated texts of the
// reading's lookup fields; the report translates them.
struct DataListRow {
    QDate date;
    QString time;
    QString slot;
    QString value;
    QString type;
    QString status;
    QString comment;
};

// One day of the log book: the seven slot values as the log book formatted them, empty for a
// slot without a reading.
struct LogBookRow {
    QDate date;
    std::array<QString, 7> values;
};

// Rows: results, average, results within the targets, percentage within the targets. Columns:
// slots 1 to 7 and the total.
using LogBookStatsTable = std::array<std::array<double, 8>, 4>;

// Paints a chart into the rectangle of the painter's coordinates; sourceSize is the size of the
// chart on the screen, which gives the pie picture its shape.
using ChartPaintFunction = std::function<void(QPainter &, const QRectF &)>;
struct ChartPicture {
    ChartPaintFunction paint;
    QSizeF sourceSize;
};

struct ReportInput {
    ReportHeader header;
    std::vector<DataListRow> dataList;
    std::vector<LogBookRow> logBook;
    LogBookStatsTable stats{};
    bool wholeNumbers = true; // averages without a decimal (the mg/dL display)
    ChartPicture chart;
    QImage logo;
    // Rows that could not be read completely, one message each; they print with what they hold.
    QStringList printErrors;
};

} // namespace vmk
