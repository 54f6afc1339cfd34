#include "widgets/chart_builder.h"

#include <QChart>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPieSlice>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace vmk {
namespace {

constexpr int kPies = 8;
// A slice narrower than this (degrees) has its percentage beside the pie, not on it.
constexpr double kInsideSpan = 50.0;

// The percentage of each slice of one pie, drawn by the chart view itself so that a label never
// reaches past the pie's share of the chart (the series' own labels are cut at the slice).
using SliceLabels = std::vector<std::pair<QPieSlice *, QGraphicsSimpleTextItem *>>;

// The first spot, from the wanted one on, that lies in bounds and clear of what is taken: a little
// further sideways first, then a half line lower at a time; never on the pie itself.
bool TouchesCircle(const QRectF &r, QPointF centre, double radius)
{
    const double dx = centre.x() - std::clamp(centre.x(), r.left(), r.right());
    const double dy = centre.y() - std::clamp(centre.y(), r.top(), r.bottom());
    return dx * dx + dy * dy < radius * radius;
}

QRectF FreeSpot(const QRectF &wanted, const std::vector<QRectF> &taken, QPointF centre, double radius,
                const QRectF &bounds, double side)
{
    auto inBounds = [&bounds](QRectF r) {
        r.moveLeft(std::clamp(r.left(), bounds.left(), std::max(bounds.left(), bounds.right() - r.width())));
        r.moveTop(std::clamp(r.top(), bounds.top(), std::max(bounds.top(), bounds.bottom() - r.height())));
        return r;
    };
    auto clear = [&](const QRectF &r) {
        return !TouchesCircle(r, centre, radius) &&
               std::none_of(taken.begin(), taken.end(), [&r](const QRectF &t) { return t.intersects(r); });
    };
    constexpr int kSideSteps = 10;
    for (int step = 0; step < 40 * kSideSteps; ++step) {
        const QRectF r =
            inBounds(wanted.translated(side * 3 * (step % kSideSteps), (step / kSideSteps) * wanted.height() / 2));
        if (clear(r))
            return r;
    }
    return inBounds(wanted);
}

void PlaceSliceLabels(const SliceLabels &labels, QPointF centre, double radius, const QRectF &bounds,
                      const QRectF &title)
{
    std::vector<QRectF> taken{title};
    for (const auto &[slice, label] : labels) {
        const bool inside = slice->angleSpan() >= kInsideSpan;
        label->setBrush(inside ? slice->labelColor() : QColor(Qt::black));
        const QRectF box = label->boundingRect();
        // Angles run clockwise from twelve o'clock.
        const double angle = (slice->startAngle() + slice->angleSpan() / 2) * M_PI / 180.0;
        const QPointF direction(std::sin(angle), -std::cos(angle));
        const double reach = inside ? radius * 0.55
                                    : radius + 3 + std::abs(direction.x()) * box.width() / 2 +
                                          std::abs(direction.y()) * box.height() / 2;
        const QPointF middle = centre + direction * reach;
        QRectF spot(middle.x() - box.width() / 2, middle.y() - box.height() / 2, box.width(), box.height());
        if (!inside) {
            spot = FreeSpot(spot, taken, centre, radius + 1, bounds, direction.x() < 0 ? -1.0 : 1.0);
            taken.push_back(spot);
        }
        label->setPos(spot.topLeft());
    }
}

// Radius in pixels for a chart of this height, no wider than a pie's share of the width.
double PieRadius(const QRectF &plot, double chartHeight)
{
    const double byHeight = chartHeight < 501 ? int(chartHeight) / 12 : int(chartHeight) / 10;
    return std::min(byHeight, 0.42 * plot.width() / kPies);
}

void PlacePies(QChart &chart, const std::vector<QPieSeries *> &pies, const std::vector<QGraphicsTextItem *> &titles,
               const std::vector<SliceLabels> &labels)
{
    const QRectF plot = chart.plotArea();
    if (plot.width() <= 0 || plot.height() <= 0)
        return;
    const double radius = PieRadius(plot, chart.size().height());
    const double minSide = std::min(plot.width(), plot.height());
    for (size_t i = 0; i < pies.size(); ++i) {
        pies[i]->setPieSize(2 * radius / minSide);
        pies[i]->setHorizontalPosition((double(i) + 0.5) / kPies);
        pies[i]->setVerticalPosition(0.55);
        // A title wider than its pie's share of the width wraps, so that neighbours never overlap.
        QGraphicsTextItem *title = titles[i];
        const double share = plot.width() / kPies;
        title->setTextWidth(share);
        const QRectF box = title->boundingRect();
        const double centerX = plot.left() + plot.width() * (double(i) + 0.5) / kPies;
        const double top = plot.top() + plot.height() * 0.55 - radius;
        title->setPos(centerX - share / 2, top - box.height() - radius / 2.7 - 2);
        const QRectF bounds(centerX - share / 2, plot.top(), share, plot.height());
        const QRectF titleBox = title->isVisible() ? QRectF(title->pos(), box.size()) : QRectF();
        PlaceSliceLabels(labels[i], QPointF(centerX, plot.top() + plot.height() * 0.55), radius, bounds, titleBox);
    }
}

} // namespace

void AddPieSeries(QChart &chart, const ChartDescription &description)
{
    std::vector<QPieSeries *> pies;
    std::vector<QGraphicsTextItem *> titles;
    std::vector<SliceLabels> labels;
    QFont markFont;
    markFont.setBold(true);
    markFont.setPointSize(std::max(description.markFontSize + 2, 7));
    QFont titleFont;
    titleFont.setPointSize(8);
    for (const ChartSeries &s : description.series) {
        auto *pie = new QPieSeries;
        SliceLabels &pieLabels = labels.emplace_back();
        pie->setObjectName(s.name);
        pie->setName(s.title);
        for (const ChartPoint &p : s.points) {
            auto *slice = pie->append(p.label, p.y);
            slice->setColor(p.color.value_or(Qt::gray));
            slice->setPen(Qt::NoPen);
            slice->setLabel(p.mark.isEmpty() ? p.label : p.mark);
            slice->setLabelVisible(false);
            slice->setLabelColor(p.color == QColor(255, 255, 0) ? Qt::black : Qt::white);
            if (!p.mark.isEmpty()) {
                auto *label = new QGraphicsSimpleTextItem(p.mark, &chart);
                label->setFont(markFont);
                label->setZValue(20);
                pieLabels.emplace_back(slice, label);
            }
        }
        chart.addSeries(pie);
        pies.push_back(pie);
        // A pie without readings keeps its title undrawn.
        auto *title = new QGraphicsTextItem(s.title, &chart);
        title->setFont(titleFont);
        title->document()->setDocumentMargin(0);
        title->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
        title->setVisible(!s.title.contains(QLatin1String("(0)")));
        titles.push_back(title);
    }
    // The legend names the slices of the first pie only, by their labels.
    for (size_t i = 0; i < pies.size(); ++i) {
        const auto markers = chart.legend()->markers(pies[i]);
        for (qsizetype m = 0; m < markers.size(); ++m) {
            markers[m]->setVisible(i == 0);
            if (i == 0 && m < qsizetype(description.series[0].points.size()))
                markers[m]->setLabel(description.series[0].points[size_t(m)].label);
        }
    }
    chart.setMargins(QMargins(15, 26, 15, 10));
    QObject::connect(
        &chart, &QChart::plotAreaChanged, &chart,
        [chartPtr = &chart, pies, titles, labels](const QRectF &) { PlacePies(*chartPtr, pies, titles, labels); });
}

} // namespace vmk
