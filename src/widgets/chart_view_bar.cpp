/*
 * Builds a grouped bar chart: one bar set per description series over a category axis and a value
 * axis, plus a bold value mark above each bar. AddBarSeries creates every mark item up front,
 * series by series and point by point. It hands the marks and a copy of the description to a
 * handler on the chart's plotAreaChanged signal. PlaceBarMarks walks the same series and points in
 * the same order, so the nth item belongs to the nth point, and it moves or hides each mark
 * whenever the plot area changes.
 */
#include "widgets/chart_builder.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsSimpleTextItem>
#include <QValueAxis>

namespace vmk {
namespace {

// Value marks above the bars; the chart library has no mark that a bar of 0 can leave out.
void PlaceBarMarks(QChart &chart, QBarSeries &bars, const ChartDescription &description,
                   const std::vector<QGraphicsSimpleTextItem *> &items)
{
    const int sets = int(description.series.size());
    const double width = bars.barWidth();
    size_t item = 0;
    for (int s = 0; s < sets; ++s) {
        const ChartSeries &series = description.series[size_t(s)];
        const auto &points = series.points;
        // The item index runs on across series, matching the nested order in which AddBarSeries
        // created the items.
        for (qsizetype i = 0; i < points.size(); ++i, ++item) {
            QGraphicsSimpleTextItem *text = items[item];
            if (series.Text(i).mark.isEmpty() || !series.visible) {
                text->hide();
                continue;
            }
            // The bars of category i span the bar width centred on i and are split evenly among
            // the sets; this is the centre of set s's slot. With width 0.6, two sets, s = 1, i =
            // 3: 3 - 0.3 + 1.5 * 0.3 = 3.15.
            const double x = double(i) - width / 2 + (s + 0.5) * width / sets;
            const QPointF top = chart.mapToPosition(QPointF(x, points[i].y), &bars);
            const QRectF box = text->boundingRect();
            // Centred on the bar, with its bottom two pixels above the bar's top.
            text->setPos(top.x() - box.width() / 2, top.y() - box.height() - 2);
            text->show();
        }
    }
}

} // namespace

void AddBarSeries(QChart &chart, const ChartDescription &description)
{
    auto *bars = new QBarSeries;
    bars->setObjectName(description.name);
    // The chart takes the bar width of the last series; 0.6 stays only when there are no series.
    double width = 0.6;
    for (const ChartSeries &s : description.series) {
        auto *set = new QBarSet(s.title);
        set->setObjectName(s.name);
        set->setColor(s.color);
        set->setBorderColor(s.color);
        QList<qreal> values;
        for (const ChartPoint &p : s.points)
            values.append(p.y);
        set->append(values);
        bars->append(set);
        width = s.barWidth;
    }
    bars->setBarWidth(width);
    chart.addSeries(bars);

    auto *bottom = new QBarCategoryAxis;
    bottom->append(description.bottom.categories);
    bottom->setLabelsAngle(-description.bottom.labelAngle);
    // Turned weekday names have room below the axis; cutting them would hide the day.
    bottom->setTruncateLabels(false);
    auto *left = new QValueAxis;
    left->setRange(description.left.min, description.left.max);
    // Without a positive step the tick interval stays as the axis sets it.
    if (description.left.step > 0)
        left->setTickInterval(description.left.step);
    left->setTickType(QValueAxis::TicksDynamic);
    // Ticks fall on multiples of the interval counted from 0.
    left->setTickAnchor(0);
    // A step below 1, an unset step of 0 included, shows one decimal.
    left->setLabelFormat(description.left.step < 1 ? QStringLiteral("%.1f") : QStringLiteral("%.0f"));
    for (auto [axis, text, align] :
         {std::tuple<QAbstractAxis *, QString, Qt::Alignment>{bottom, description.bottom.title, Qt::AlignBottom},
          {left, description.left.title, Qt::AlignLeft}}) {
        QFont font = axis->titleFont();
        font.setBold(true);
        axis->setTitleFont(font);
        axis->setTitleText(text);
        chart.addAxis(axis, align);
        bars->attachAxis(axis);
    }

    std::vector<QGraphicsSimpleTextItem *> items;
    QFont markFont;
    markFont.setBold(true);
    markFont.setPointSize(8);
    for (const ChartSeries &s : description.series)
        for (qsizetype i = 0; i < s.points.size(); ++i) {
            // Parented to the chart with no position; PlaceBarMarks places them.
            auto *text = new QGraphicsSimpleTextItem(s.Text(i).mark, &chart);
            text->setFont(markFont);
            text->setZValue(10);
            items.push_back(text);
        }
    // The description is captured by value, so the handler keeps its own copy after the caller's
    // is gone.
    QObject::connect(&chart, &QChart::plotAreaChanged, &chart,
                     [chartPtr = &chart, bars, description, items](const QRectF &) {
                         PlaceBarMarks(*chartPtr, *bars, description, items);
                     });
}

} // namespace vmk
