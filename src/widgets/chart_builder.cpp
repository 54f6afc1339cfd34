#include "widgets/chart_builder.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QDateTimeAxis>
#include <QGraphicsLayout>
#include <QLegend>
#include <QPainter>
#include <algorithm>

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

void FitDateLabels(QChart &chart, double width)
{
    // A date label takes about 100 pixels; fewer ticks keep the labels whole on a narrow chart.
    const int ticks = std::clamp(int((width - 120) / 100) + 1, 2, 8);
    // The hours of a day: every second hour where there is room, else every third or fourth.
    const int hourStep = width >= 900 ? 2 : width >= 600 ? 3 : 4;
    for (QAbstractAxis *axis : chart.axes(Qt::Horizontal)) {
        if (auto *dates = qobject_cast<QDateTimeAxis *>(axis))
            dates->setTickCount(ticks);
        auto *hours = qobject_cast<QCategoryAxis *>(axis);
        if (!hours || hours->max() > 1.0)
            continue;
        for (const QString &label : hours->categoriesLabels())
            hours->remove(label);
        for (int hour = 0; hour <= 24; hour += hourStep)
            hours->append(QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0')), hour / 24.0);
    }
}

void RenderChart(const ChartDescription &description, QPainter &painter, const QRectF &target)
{
    // A view that is never shown lays the chart out at the target's size; the marks and titles
    // follow the plot area once the posted layout requests have run.
    QChartView view(BuildChart(description));
    view.setRenderHint(QPainter::Antialiasing);
    view.resize(target.size().toSize());
    view.chart()->resize(target.size());
    FitDateLabels(*view.chart(), target.width());
    view.chart()->layout()->activate();
    QCoreApplication::sendPostedEvents();
    view.render(&painter, target, QRect(QPoint(0, 0), target.size().toSize()));
}

} // namespace vmk
