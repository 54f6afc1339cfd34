#include "widgets/chart_builder.h"

#include <QChart>
#include <QGraphicsLineItem>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QPen>
#include <QPieSeries>
#include <QPieSlice>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <optional>

namespace vmk {
namespace {

constexpr int kPies = 8;
// Space in pixels between a pie and the marks beside it, and between two marks side by side.
constexpr double kMarkGap = 2.0;
constexpr double kMarkSpacing = 4.0;
// How far a mark may stand into the neighbouring pie's share of the width, where that is free.
constexpr double kMarkReach = 12.0;

// The percentage of each slice, drawn by the chart view itself so that every mark can be placed
// clear of the others: on its slice where it fits there, else beside the pie.
struct SliceMark {
    QPieSlice *slice;
    QGraphicsSimpleTextItem *label;
    QGraphicsLineItem *leader; // from the slice to a mark beside the pie
};
using PieMarks = std::vector<SliceMark>;

struct Circle {
    QPointF centre;
    double radius;
};

bool TouchesCircle(const QRectF &r, const Circle &circle)
{
    const double dx = circle.centre.x() - std::clamp(circle.centre.x(), r.left(), r.right());
    const double dy = circle.centre.y() - std::clamp(circle.centre.y(), r.top(), r.bottom());
    return dx * dx + dy * dy < circle.radius * circle.radius;
}

bool CrossesCircle(const QLineF &line, const Circle &circle)
{
    const QPointF d = line.p2() - line.p1();
    const double length2 = d.x() * d.x() + d.y() * d.y();
    const QPointF f = circle.centre - line.p1();
    const double t = length2 > 0 ? std::clamp((f.x() * d.x() + f.y() * d.y()) / length2, 0.0, 1.0) : 0.0;
    const QPointF closest = line.p1() + d * t - circle.centre;
    return std::hypot(closest.x(), closest.y()) < circle.radius;
}

// Angle of a point seen from the centre, clockwise from twelve o'clock, in degrees 0 to 360.
double AngleOf(QPointF point, QPointF centre)
{
    const double degrees = std::atan2(point.x() - centre.x(), centre.y() - point.y()) * 180.0 / M_PI;
    return degrees < 0 ? degrees + 360.0 : degrees;
}

// A box lies on its slice when every corner is inside the circle and within the slice's angles.
bool OnSlice(const QRectF &box, const Circle &circle, const QPieSlice &slice)
{
    const double from = slice.startAngle();
    const double to = from + slice.angleSpan();
    for (const QPointF &corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()}) {
        const QPointF d = corner - circle.centre;
        if (std::hypot(d.x(), d.y()) > circle.radius - 1)
            return false;
        const double angle = AngleOf(corner, circle.centre);
        if (slice.angleSpan() < 360.0 && (angle < from || angle > to))
            return false;
    }
    return true;
}

class MarkPlacer {
public:
    MarkPlacer(std::vector<Circle> circles, std::vector<QRectF> taken)
        : circles_(std::move(circles)), taken_(std::move(taken))
    {
    }

    // Places the marks of pie i inside bounds: its own share of the chart's width and a little of
    // its neighbours'.
    void Place(const PieMarks &marks, size_t pie, const QRectF &bounds)
    {
        const Circle &circle = circles_[pie];
        for (const SliceMark &mark : marks) {
            const QSizeF size = mark.label->boundingRect().size();
            const double middle = mark.slice->startAngle() + mark.slice->angleSpan() / 2;
            std::optional<QRectF> spot = OnItsSlice(*mark.slice, circle, size, middle);
            mark.label->setBrush(spot ? mark.slice->labelColor() : QColor(Qt::black));
            mark.leader->setVisible(!spot);
            if (!spot) {
                spot = BesideThePie(circle, size, middle, bounds);
                const QPointF edge = circle.centre + Direction(middle) * circle.radius;
                const QPointF nearest(std::clamp(edge.x(), spot->left(), spot->right()),
                                      std::clamp(edge.y(), spot->top(), spot->bottom()));
                mark.leader->setLine(QLineF(edge, nearest));
                // A leader across the pie, a title or another mark would hide more than it shows.
                mark.leader->setVisible(!CrossesCircle(QLineF(edge + Direction(middle), nearest), circle) &&
                                        !CrossesTaken(QLineF(edge, nearest)));
            }
            taken_.push_back(*spot);
            mark.label->setPos(spot->topLeft());
        }
    }

private:
    static QRectF Centred(QPointF point, QSizeF size)
    {
        return QRectF(point.x() - size.width() / 2, point.y() - size.height() / 2, size.width(), size.height());
    }
    static QPointF Direction(double degrees)
    {
        const double angle = degrees * M_PI / 180.0;
        return QPointF(std::sin(angle), -std::cos(angle));
    }
    bool ClearOfMarks(const QRectF &r) const
    {
        const QRectF spaced = r.adjusted(-kMarkSpacing, -1, kMarkSpacing, 1);
        return std::none_of(taken_.begin(), taken_.end(), [&spaced](const QRectF &t) { return t.intersects(spaced); });
    }
    bool ClearOfPies(const QRectF &r) const
    {
        const QRectF padded = r.adjusted(-kMarkGap, -kMarkGap, kMarkGap, kMarkGap);
        return std::none_of(circles_.begin(), circles_.end(),
                            [&padded](const Circle &c) { return TouchesCircle(padded, c); });
    }

    bool CrossesTaken(const QLineF &line) const
    {
        constexpr int kSteps = 24;
        for (int i = 0; i < kSteps; ++i) {
            const QPointF point = line.pointAt((i + 0.5) / kSteps);
            if (std::any_of(taken_.begin(), taken_.end(), [&point](const QRectF &t) { return t.contains(point); }))
                return true;
        }
        return false;
    }

    std::optional<QRectF> OnItsSlice(const QPieSlice &slice, const Circle &circle, QSizeF size, double middle) const
    {
        for (const double reach : {0.6, 0.5, 0.7, 0.4, 0.3, 0.2}) {
            const QRectF r = Centred(circle.centre + Direction(middle) * circle.radius * reach, size);
            if (OnSlice(r, circle, slice) && ClearOfMarks(r))
                return r;
        }
        return std::nullopt;
    }

    // Around the pie from the slice's own direction outwards, then the free spot of the column
    // nearest to it.
    QRectF BesideThePie(const Circle &circle, QSizeF size, double middle, const QRectF &bounds) const
    {
        const auto fits = [&](const QRectF &r) { return bounds.contains(r) && ClearOfMarks(r) && ClearOfPies(r); };
        const auto at = [&](double degrees) {
            const QPointF d = Direction(degrees);
            const double reach =
                circle.radius + kMarkGap + 1 + std::abs(d.x()) * size.width() / 2 + std::abs(d.y()) * size.height() / 2;
            return Centred(circle.centre + d * reach, size);
        };
        const QRectF wanted = at(middle);
        for (int turn = 0; turn <= 36; ++turn)
            for (const int sign : {1, -1}) {
                const QRectF r = at(middle + sign * turn * 5.0);
                if (fits(r))
                    return r;
            }
        std::optional<QRectF> nearest;
        double best = 0;
        for (double y = bounds.top(); y + size.height() <= bounds.bottom(); y += 2)
            for (double x = bounds.left(); x + size.width() <= bounds.right(); x += 2) {
                const QRectF r(QPointF(x, y), size);
                const QPointF d = r.center() - wanted.center();
                const double distance = d.x() * d.x() + d.y() * d.y();
                if ((!nearest || distance < best) && fits(r)) {
                    nearest = r;
                    best = distance;
                }
            }
        return nearest.value_or(wanted);
    }

    std::vector<Circle> circles_;
    std::vector<QRectF> taken_;
};

// Radius in pixels for a chart of this height, no wider than a pie's share of the width.
double PieRadius(const QRectF &plot, double chartHeight)
{
    const double byHeight = chartHeight < 501 ? int(chartHeight) / 12 : int(chartHeight) / 10;
    return std::min(byHeight, 0.42 * plot.width() / kPies);
}

void PlacePies(QChart &chart, const std::vector<QPieSeries *> &pies, const std::vector<QGraphicsTextItem *> &titles,
               const std::vector<PieMarks> &marks)
{
    const QRectF plot = chart.plotArea();
    if (plot.width() <= 0 || plot.height() <= 0)
        return;
    const double radius = PieRadius(plot, chart.size().height());
    const double minSide = std::min(plot.width(), plot.height());
    const double share = plot.width() / kPies;
    const double centreY = plot.top() + plot.height() * 0.55;
    std::vector<Circle> circles;
    std::vector<QRectF> titleBoxes;
    for (size_t i = 0; i < pies.size(); ++i) {
        pies[i]->setPieSize(2 * radius / minSide);
        pies[i]->setHorizontalPosition((double(i) + 0.5) / kPies);
        pies[i]->setVerticalPosition(0.55);
        const double centreX = plot.left() + share * (double(i) + 0.5);
        circles.push_back(Circle{QPointF(centreX, centreY), radius});
        // A title wider than its pie's share of the width wraps, so that neighbours never overlap.
        QGraphicsTextItem *title = titles[i];
        title->setTextWidth(share);
        const QRectF box = title->boundingRect();
        title->setPos(centreX - share / 2, centreY - radius - box.height() - radius / 2.7 - 2);
        if (title->isVisible())
            titleBoxes.push_back(QRectF(title->pos(), box.size()));
    }
    MarkPlacer placer(circles, titleBoxes);
    for (size_t i = 0; i < pies.size(); ++i)
        placer.Place(marks[i], i,
                     QRectF(plot.left() + share * double(i) + 1, plot.top(), share - 2, plot.height())
                         .adjusted(-kMarkReach, 0, kMarkReach, 0)
                         .intersected(plot));
}

} // namespace

void AddPieSeries(QChart &chart, const ChartDescription &description)
{
    std::vector<QPieSeries *> pies;
    std::vector<QGraphicsTextItem *> titles;
    std::vector<PieMarks> marks;
    QFont markFont;
    markFont.setBold(true);
    markFont.setPointSize(description.markFontSize > 0 ? description.markFontSize : 6);
    QFont titleFont;
    titleFont.setPointSize(8);
    for (const ChartSeries &s : description.series) {
        auto *pie = new QPieSeries;
        PieMarks &pieMarks = marks.emplace_back();
        pie->setObjectName(s.name);
        pie->setName(s.title);
        for (qsizetype i = 0; i < s.points.size(); ++i) {
            const ChartPointText &p = s.Text(i);
            auto *slice = pie->append(p.label, s.points[i].y);
            slice->setColor(p.color.value_or(Qt::gray));
            slice->setPen(Qt::NoPen);
            slice->setLabel(p.mark.isEmpty() ? p.label : p.mark);
            slice->setLabelVisible(false);
            slice->setLabelColor(p.color == QColor(255, 255, 0) ? Qt::black : Qt::white);
            if (!p.mark.isEmpty()) {
                auto *label = new QGraphicsSimpleTextItem(p.mark, &chart);
                label->setFont(markFont);
                label->setZValue(20);
                label->setData(0, QLatin1String(kPieMarkTag));
                auto *leader = new QGraphicsLineItem(&chart);
                leader->setPen(QPen(QColor(128, 128, 128), 0.7));
                leader->setZValue(19);
                pieMarks.push_back(SliceMark{slice, label, leader});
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
            if (i == 0 && m < description.series[0].points.size())
                markers[m]->setLabel(description.series[0].Text(m).label);
        }
    }
    chart.setMargins(QMargins(15, 26, 15, 10));
    QObject::connect(
        &chart, &QChart::plotAreaChanged, &chart,
        [chartPtr = &chart, pies, titles, marks](const QRectF &) { PlacePies(*chartPtr, pies, titles, marks); });
}

} // namespace vmk
