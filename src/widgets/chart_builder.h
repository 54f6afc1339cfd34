#pragma once

// Turns a chart description into a Qt chart, and paints a description into any rectangle of a
// painter (a page of a printed report, a picture), so that the screen and the page show the
// same chart. Only this unit and the chart view know the chart library.

#include "data/chart_description.h"

#include <QRectF>
#include <QSizeF>

class QChart;
class QPainter;

namespace vmk {

// A new chart (the caller owns it) with the description's series, axes, legend, and the texts
// the chart library does not draw itself (pie titles, value marks), which follow the plot area.
QChart *BuildChart(const ChartDescription &description);
// Object names of the axes whose labels follow the chart's size, and the property of the date
// axis that holds its date format.
inline constexpr const char *kDateAxisName = "dateAxis";
inline constexpr const char *kHourAxisName = "hourAxis";
inline constexpr const char *kGlucoseAxisName = "glucoseAxis";
inline constexpr const char *kDateFormatProperty = "dateFormat";
// The data (key 0) of the text items that carry a pie slice's percentage.
inline constexpr const char *kPieMarkTag = "pieMark";
// Labels on round values and whole days, as many as a chart of this size shows whole.
void FitAxisLabels(QChart &chart, const QSizeF &size);
// Paints the chart as it looks at the rectangle's size.
void RenderChart(const ChartDescription &description, QPainter &painter, const QRectF &target);

// The parts of BuildChart by kind of chart (chart_view_line.cpp, chart_view_bar.cpp,
// chart_view_pie.cpp).
void AddLineSeries(QChart &chart, const ChartDescription &description);
void AddBarSeries(QChart &chart, const ChartDescription &description);
void AddPieSeries(QChart &chart, const ChartDescription &description);

} // namespace vmk
