#include "widgets/chart_builder.h"

#include <QChart>
#include <QGraphicsTextItem>
#include <QTextDocument>
#include <QTextOption>
#include <QLegend>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPieSlice>

namespace vmk {
namespace {

constexpr int kPies = 8;

// Radius in pixels for a chart of this height, no wider than a pie's share of the width.
double PieRadius(const QRectF &plot, double chartHeight)
{
    const double byHeight = chartHeight < 501 ? int(chartHeight) / 12 : int(chartHeight) / 10;
    return std::min(byHeight, 0.42 * plot.width() / kPies);
}

void PlacePies(QChart &chart, const std::vector<QPieSeries *> &pies, const std::vector<QGraphicsTextItem *> &titles)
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
    }
}

} // namespace

void AddPieSeries(QChart &chart, const ChartDescription &description)
{
    std::vector<QPieSeries *> pies;
    std::vector<QGraphicsTextItem *> titles;
    QFont markFont;
    markFont.setBold(true);
    markFont.setPointSize(std::max(description.markFontSize + 2, 7));
    QFont titleFont;
    titleFont.setPointSize(8);
    for (const ChartSeries &s : description.series) {
        auto *pie = new QPieSeries;
        pie->setObjectName(s.name);
        pie->setName(s.title);
        for (const ChartPoint &p : s.points) {
            auto *slice = pie->append(p.label, p.y);
            slice->setColor(p.color.value_or(Qt::gray));
            slice->setPen(Qt::NoPen);
            slice->setLabel(p.mark.isEmpty() ? p.label : p.mark);
            slice->setLabelVisible(!p.mark.isEmpty());
            slice->setLabelFont(markFont);
            slice->setLabelPosition(QPieSlice::LabelInsideHorizontal);
            slice->setLabelColor(p.color == QColor(255, 255, 0) ? Qt::black : Qt::white);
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
    QObject::connect(&chart, &QChart::plotAreaChanged, &chart,
                     [chartPtr = &chart, pies, titles](const QRectF &) { PlacePies(*chartPtr, pies, titles); });
}

} // namespace vmk
