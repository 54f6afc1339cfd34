#pragma once

// A report chart as plain data: its series with their points, the axes, the target band and the
// texts of legend and marks. The report page shows it through a chart view, the printed reports
// paint the same description on a page, and tests read it without a screen.

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vmk {

enum class ChartKind { Line, Bar, Pie };
// Band: a filled area between the first two points (upper edge) and the last two (lower edge).
enum class SeriesKind { Line, Band, Bar, Pie };
enum class PointerStyle { None, Diamond, Rectangle, Circle };
enum class AxisKind { Value, DateTime, TimeOfDay, Category };

// A point of a series. Line series hold one per reading, so a point is its coordinates only.
struct ChartPoint {
    double x = 0;
    double y = 0;
};

// What a bar or pie slice shows beside its value.
struct ChartPointText {
    QString label{};               // category or slice label
    std::optional<QColor> color{}; // a point's own colour
    QString mark{};                // value mark; empty shows none
};

struct ChartSeries {
    QString name{};  // the series' own name ("Series4")
    QString title{}; // legend text
    SeriesKind kind = SeriesKind::Line;
    QColor color{};
    double opacity = 1.0;
    int lineWidth = 1;
    PointerStyle pointer = PointerStyle::None;
    int pointerSize = 0;
    bool visible = true;
    bool inLegend = true;
    double barWidth = 0.6; // fraction of a category
    // Implicitly shared: the view, its drawn series and the printed page hold the same points.
    QList<ChartPoint> points{};
    // Bar and pie series: one per point, in the same order; line series have none.
    std::vector<ChartPointText> texts{};

    void Append(const ChartPoint &point, ChartPointText text);
    // The text of a point; an empty one where the series has none.
    const ChartPointText &Text(qsizetype index) const;
};

struct ChartAxis {
    QString title{};
    AxisKind kind = AxisKind::Value;
    double min = 0;
    double max = 1;
    double step = 0;          // 0: the view chooses
    QString format{};         // date-time axes: a QDateTime format
    int labelAngle = 0;       // degrees
    QStringList categories{}; // category axes: one label per unit of x
};

// The target range in the display unit across the x range, and the hypo line.
struct TargetBand {
    double xFrom = 0;
    double xTo = 0;
    double low = 0;
    double high = 0;
    double hypo = 0;
};

struct ChartDescription {
    QString name{}; // the chart's own name ("MCTrend")
    ChartKind kind = ChartKind::Line;
    std::vector<ChartSeries> series{};
    ChartAxis bottom{};
    ChartAxis left{};
    std::optional<TargetBand> band{};
    bool legendCheckBoxes = false; // the user may hide a series from the legend
    // Pie charts: the radius of each pie in pixels and the mark font size.
    int pieRadius = 0;
    int markFontSize = 0;

    int IndexOf(const QString &seriesName) const;
    const ChartSeries *Find(const QString &seriesName) const;
};

// The mark-text hook of the pies and bars: without "%" signs and blanks, a text that reads as a
// number (either decimal separator) not above 0 gives no mark; a text that reads as nothing keeps
// its mark.
void SeriesGetMarkText(QString &markText);
// A pie slice's share in the form "##0.# %" (at most one decimal, no trailing zero).
QString PieMarkText(double share, QChar decimalSeparator = QLatin1Char('.'));

} // namespace vmk
