#include "widgets/chart_builder.h"

#include "widgets/chart_axis_ticks.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QDateTime>
#include <QGraphicsLayout>
#include <QLegend>
#include <QPainter>
#include <QValueAxis>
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

namespace {

void FitDateAxis(QCategoryAxis &dates, double width)
{
    // A date label takes about 100 pixels; fewer labels keep them whole on a narrow chart.
    const int labels = std::clamp(int((width - 120) / 100) + 1, 2, 8);
    for (const QString &label : dates.categoriesLabels())
        dates.remove(label);
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(qint64(dates.min()));
    const QDateTime to = QDateTime::fromMSecsSinceEpoch(qint64(dates.max()));
    dates.setStartValue(dates.min());
    for (const QDateTime &tick : WholeDayTicks(from, to, labels))
        dates.append(tick.toString(dates.property(kDateFormatProperty).toString()), double(tick.toMSecsSinceEpoch()));
}

void FitHourAxis(QCategoryAxis &hours, double width)
{
    // The hours of a day: every second hour where there is room, else every third or fourth.
    const int hourStep = width >= 900 ? 2 : width >= 600 ? 3 : 4;
    for (const QString &label : hours.categoriesLabels())
        hours.remove(label);
    for (int hour = 0; hour <= 24; hour += hourStep)
        hours.append(QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0')), hour / 24.0);
}

void FitValueAxis(QValueAxis &values, double height)
{
    // A value label every 40 pixels or more, on round numbers from 0.
    const int ticks = std::clamp(int((height - 150) / 40), 2, 12);
    const double step = RoundTickStep(values.max() - values.min(), ticks);
    values.setTickType(QValueAxis::TicksDynamic);
    values.setTickAnchor(0);
    values.setTickInterval(step);
    values.setLabelFormat(step < 1 ? QStringLiteral("%.1f") : QStringLiteral("%.0f"));
}

} // namespace

void FitAxisLabels(QChart &chart, const QSizeF &size)
{
    for (QAbstractAxis *axis : chart.axes()) {
        const QString role = axis->objectName();
        if (role == QLatin1String(kDateAxisName))
            FitDateAxis(*static_cast<QCategoryAxis *>(axis), size.width());
        else if (role == QLatin1String(kHourAxisName))
            FitHourAxis(*static_cast<QCategoryAxis *>(axis), size.width());
        else if (role == QLatin1String(kGlucoseAxisName))
            FitValueAxis(*static_cast<QValueAxis *>(axis), size.height());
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
    FitAxisLabels(*view.chart(), target.size());
    view.chart()->layout()->activate();
    QCoreApplication::sendPostedEvents();
    view.render(&painter, target, QRect(QPoint(0, 0), target.size().toSize()));
}

} // namespace vmk
