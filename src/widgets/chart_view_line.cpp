/*
 * Builds line charts: a bottom axis for values, dates or hours, a left value axis, and per series
 * either a filled band or a line. Both axes are added to the chart before any series, and each
 * series is added before it is attached to them. A line with a pointer style is left empty; its
 * points are drawn by a ChartPointSeriesItem, which is made last, once the series is attached,
 * because that item takes its axes from the series' attached axes.
 */
#include "widgets/chart_builder.h"

#include "core/translation.h"
#include "widgets/chart_point_series_item.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QDateTime>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

namespace vmk {
namespace {

// The marker of a point series drawn as its pointer shape; size in the pointer units of the
// description (half the side).
QImage MarkerImage(PointerStyle style, const QColor &color, int size)
{
    // Twice the size plus three, so size 3 gives 9 pixels; the drawn shape keeps a one-pixel
    // margin inside the image for its outline.
    const int side = 2 * size + 3;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color.darker(150), 1));
    p.setBrush(color);
    const QRectF box(1, 1, side - 2, side - 2);
    switch (style) {
    case PointerStyle::Diamond:
        p.drawPolygon(QPolygonF{{box.center().x(), box.top()},
                                {box.right(), box.center().y()},
                                {box.center().x(), box.bottom()},
                                {box.left(), box.center().y()}});
        break;
    case PointerStyle::Rectangle:
        p.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
        break;
    case PointerStyle::Circle:
    // Without a pointer style the marker is a circle too.
    case PointerStyle::None:
        p.drawEllipse(box);
        break;
    }
    return image;
}

QAbstractSeries *MakeBand(const ChartSeries &s)
{
    auto *upper = new QLineSeries;
    auto *lower = new QLineSeries;
    // A band needs exactly four points: the upper edge runs from point 0 to 1 and the lower from
    // point 3 to 2, so the four go round the outline. Any other count leaves both edges empty and
    // nothing is filled.
    if (s.points.size() == 4) {
        upper->replace(QList<QPointF>{{s.points[0].x, s.points[0].y}, {s.points[1].x, s.points[1].y}});
        lower->replace(QList<QPointF>{{s.points[3].x, s.points[3].y}, {s.points[2].x, s.points[2].y}});
    }
    auto *area = new QAreaSeries(upper, lower);
    // The area does not own its boundary lines.
    upper->setParent(area);
    lower->setParent(area);
    QColor fill = s.color;
    // The opacity goes into the fill colour only, and with no pen the band has no outline.
    fill.setAlphaF(float(s.opacity));
    area->setBrush(fill);
    area->setPen(Qt::NoPen);
    return area;
}

// A series with a pointer style gets no points: they are drawn from the description by a
// ChartPointSeriesItem, and the line series stays as their legend entry.
QAbstractSeries *MakeLine(const ChartSeries &s)
{
    auto *line = new QLineSeries;
    QPen pen(s.color, s.lineWidth);
    line->setPen(pen);
    if (s.pointer != PointerStyle::None) {
        line->setPointsVisible(true);
        // The same side that MarkerImage gives for this size, so the legend marker and the drawn
        // markers match.
        line->setMarkerSize(2 * s.pointerSize + 3);
        line->setLightMarker(MarkerImage(s.pointer, s.color, s.pointerSize));
        return line;
    }
    QList<QPointF> points;
    points.reserve(s.points.size());
    for (const ChartPoint &p : s.points)
        points.append(QPointF(p.x, p.y));
    line->replace(points);
    return line;
}

QAbstractAxis *MakeBottomAxis(const ChartAxis &axis)
{
    // Dates and hours are labelled at chosen values (whole days, whole hours), which a category
    // axis over the plain x values allows; the labels follow the chart's size.
    if (axis.kind == AxisKind::DateTime || axis.kind == AxisKind::TimeOfDay) {
        auto *labelled = new QCategoryAxis;
        labelled->setObjectName(QLatin1String(axis.kind == AxisKind::DateTime ? kDateAxisName : kHourAxisName));
        // Stored on the axis so that the date format can be read back from it when the labels are
        // fitted.
        labelled->setProperty(kDateFormatProperty, axis.format);
        labelled->setRange(axis.min, axis.max);
        // Labels sit on the category end values rather than between them, counted from the range's
        // start; no categories are added here.
        labelled->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        labelled->setStartValue(axis.min);
        return labelled;
    }
    // Any other kind gets a plain value axis over the same range.
    auto *values = new QValueAxis;
    values->setRange(axis.min, axis.max);
    return values;
}

void SetTitle(QAbstractAxis &axis, const QString &title)
{
    QFont font = axis.titleFont();
    font.setBold(true);
    axis.setTitleFont(font);
    axis.setTitleText(title);
}

} // namespace

void AddLineSeries(QChart &chart, const ChartDescription &description)
{
    QAbstractAxis *bottom = MakeBottomAxis(description.bottom);
    auto *left = new QValueAxis;
    left->setObjectName(QLatin1String(kGlucoseAxisName));
    left->setRange(description.left.min, description.left.max);
    left->setLabelFormat(QStringLiteral("%.0f"));
    SetTitle(*bottom, description.bottom.title);
    SetTitle(*left, description.left.title);
    chart.addAxis(bottom, Qt::AlignBottom);
    chart.addAxis(left, Qt::AlignLeft);
    for (const ChartSeries &s : description.series) {
        // Every kind other than Band becomes a line.
        QAbstractSeries *series = s.kind == SeriesKind::Band ? MakeBand(s) : MakeLine(s);
        series->setName(s.title);
        series->setObjectName(s.name);
        chart.addSeries(series);
        series->attachAxis(bottom);
        series->attachAxis(left);
        // Visibility and legend markers are set after addSeries, since the legend has markers for
        // a series only once the series is in the chart.
        series->setVisible(s.visible);
        for (QLegendMarker *marker : chart.legend()->markers(series))
            marker->setVisible(s.inLegend);
        // The static cast holds because a Line series always comes from MakeLine. The item is
        // parented to the chart and takes the points by value.
        if (s.kind == SeriesKind::Line && s.pointer != PointerStyle::None)
            new ChartPointSeriesItem(chart, *static_cast<QLineSeries *>(series), s.points);
    }
}

} // namespace vmk
