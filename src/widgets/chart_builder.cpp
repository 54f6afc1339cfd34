#include "widgets/chart_builder.h"

#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QLegend>
#include <QPainter>

namespace vmk {

QChart *BuildChart(const ChartDescription &description)
{
    auto *chart = new QChart;
    chart->setObjectName(description.name);
    chart->setBackgroundBrush(Qt::white);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    switch (description.kind) {
    case ChartKind::Line:
        AddLineSeries(*chart, description);
        break;
    case ChartKind::Bar:
        AddBarSeries(*chart, description);
        break;
    case ChartKind::Pie:
        AddPieSeries(*chart, description);
        break;
    }
    return chart;
}

void RenderChart(const ChartDescription &description, QPainter &painter, const QRectF &target)
{
    // A view that is never shown lays the chart out at the target's size; the marks and titles
    // follow the plot area once the posted layout requests have run.
    QChartView view(BuildChart(description));
    view.setRenderHint(QPainter::Antialiasing);
    view.resize(target.size().toSize());
    view.chart()->resize(target.size());
    view.chart()->layout()->activate();
    QCoreApplication::sendPostedEvents();
    view.render(&painter, target, QRect(QPoint(0, 0), target.size().toSize()));
}

} // namespace vmk
