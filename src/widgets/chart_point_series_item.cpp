#include "widgets/chart_point_series_item.h"

#include <QChart>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>
#include <array>

namespace vmk {

ChartPointSeriesItem::ChartPointSeriesItem(QChart &chart, QLineSeries &legendEntry, QList<ChartPoint> points)
    : QGraphicsObject(&chart), legendEntry_(&legendEntry), points_(std::move(points))
{
    setObjectName(legendEntry.objectName());
    // The stacking value of the chart's own series items; among them, creation order stacks the
    // later series above the earlier ones.
    constexpr qreal kSeriesZValue = 4;
    setZValue(kSeriesZValue);
    for (QAbstractAxis *axis : legendEntry.attachedAxes()) {
        auto *values = qobject_cast<QValueAxis *>(axis);
        if (values && axis->orientation() == Qt::Horizontal)
            xAxis_ = values;
        else if (values)
            yAxis_ = values;
    }
    for (QValueAxis *axis : {xAxis_.data(), yAxis_.data()})
        if (axis)
            connect(axis, &QValueAxis::rangeChanged, this, [this] { update(); });
    connect(&legendEntry, &QAbstractSeries::visibleChanged, this,
            [this] { setVisible(legendEntry_ && legendEntry_->isVisible()); });
    connect(&chart, &QChart::plotAreaChanged, this, &ChartPointSeriesItem::FollowPlotArea);
    setVisible(legendEntry.isVisible());
    FollowPlotArea(chart.plotArea());
}

void ChartPointSeriesItem::FollowPlotArea(const QRectF &plotArea)
{
    prepareGeometryChange();
    setPos(plotArea.topLeft());
    size_ = plotArea.size();
}

QRectF ChartPointSeriesItem::boundingRect() const
{
    // Painting is clipped to the plot area widened by at most a pixel.
    return QRectF(QPointF(0, 0), size_).adjusted(-1, -1, 1, 1);
}

void ChartPointSeriesItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!legendEntry_ || !xAxis_ || !yAxis_ || points_.isEmpty() || size_.isEmpty())
        return;
    const double minX = xAxis_->min();
    const double minY = yAxis_->min();
    const double spanX = xAxis_->max() - minX;
    const double spanY = yAxis_->max() - minY;
    if (spanX == 0 || spanY == 0)
        return;
    const double scaleX = size_.width() / spanX;
    const double scaleY = size_.height() / spanY;
    const double height = size_.height();
    const auto at = [&](const ChartPoint &p) { return QPointF((p.x - minX) * scaleX, height - (p.y - minY) * scaleY); };

    // The clip of the chart's own line series: the plot area, widened by the fraction of a pixel
    // that lets a line along its edges show, never more.
    QRectF clip(QPointF(0, 0), size_);
    const qreal x1 = pos().x() - int(pos().x());
    const qreal y1 = pos().y() - int(pos().y());
    const qreal x2 = (clip.width() + 0.5) - int(clip.width() + 0.5);
    const qreal y2 = (clip.height() + 0.5) - int(clip.height() + 0.5);
    clip.adjust(-x1, -y1, qMax(x1, x2), qMax(y1, y2));

    painter->save();
    painter->setClipRect(clip);
    painter->setPen(legendEntry_->pen());
    // The line as segments, a batch at a time, so that no second copy of the points is made.
    std::array<QLineF, 256> lines;
    size_t count = 0;
    QPointF previous = at(points_.front());
    for (qsizetype i = 1; i < points_.size(); ++i) {
        const QPointF next = at(points_[i]);
        lines[count++] = QLineF(previous, next);
        previous = next;
        if (count == lines.size() || i + 1 == points_.size()) {
            painter->drawLines(lines.data(), int(count));
            count = 0;
        }
    }
    const QImage marker = legendEntry_->lightMarker();
    if (!marker.isNull()) {
        const qreal side = legendEntry_->markerSize();
        for (const ChartPoint &p : points_) {
            const QPointF centre = at(p);
            painter->drawImage(QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), marker);
        }
    }
    painter->restore();
}

ChartPointSeriesItem *FindPointSeriesItem(const QChart &chart, const QString &seriesName)
{
    for (QGraphicsItem *child : chart.childItems())
        if (auto *item = qobject_cast<ChartPointSeriesItem *>(child->toGraphicsObject()))
            if (item->objectName() == seriesName)
                return item;
    return nullptr;
}

} // namespace vmk
