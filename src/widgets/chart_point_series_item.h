#pragma once

// The points of a line series with a pointer style, drawn by the chart itself from the
// description's points. The chart library keeps several copies of every point of its own line
// series (geometry, line, paths and one marker rectangle each); a chart of years of readings
// holds its points once this way. The item follows the chart's plot area and the ranges of the
// axes of its legend entry: an empty line series of the same name, pen and marker that keeps
// the legend and whose visibility the drawn points share.

#include "data/chart_description.h"

#include <QGraphicsObject>
#include <QPointer>

class QChart;
class QLineSeries;
class QValueAxis;

namespace vmk {

class ChartPointSeriesItem : public QGraphicsObject {
    Q_OBJECT

public:
    // legendEntry: added to the chart and attached to its two value axes.
    ChartPointSeriesItem(QChart &chart, QLineSeries &legendEntry, QList<ChartPoint> points);

    const QList<ChartPoint> &Points() const { return points_; }
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    void FollowPlotArea(const QRectF &plotArea);

    QPointer<QLineSeries> legendEntry_;
    QPointer<QValueAxis> xAxis_;
    QPointer<QValueAxis> yAxis_;
    const QList<ChartPoint> points_;
    QSizeF size_;
};

// The drawn points of a chart's series by its object name, or null.
ChartPointSeriesItem *FindPointSeriesItem(const QChart &chart, const QString &seriesName);

} // namespace vmk
