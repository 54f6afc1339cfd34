/*
 * Keeps the chart's description as the source and rebuilds the QChart from it. SetDescription
 * carries over the user's visibility, swaps in a newly built chart and calls ConnectLegend.
 * ConnectLegend reapplies hidden series and wires each legend marker to toggle its series through
 * SetSeriesVisible, which updates the description, the series and its markers, then emits the
 * signal.
 */
#include "widgets/report_chart_view.h"

#include "widgets/chart_builder.h"

#include <QChart>
#include <QLegend>
#include <QLegendMarker>

namespace vmk {

ReportChartView::ReportChartView(const QString &name, QWidget *parent) : QChartView(parent)
{
    setObjectName(name);
    setAccessibleName(name);
    setRenderHint(QPainter::Antialiasing);
    description_.name = name;
}

ReportChartView::~ReportChartView() = default;

void ReportChartView::SetDescription(ChartDescription description)
{
    // Visibility is carried over only for charts with legend check boxes and only for series whose
    // name was already present; new names keep their own setting.
    if (description.legendCheckBoxes)
        for (ChartSeries &s : description.series)
            if (const ChartSeries *old = description_.Find(s.name))
                s.visible = old->visible;
    description_ = std::move(description);
    QChart *old = chart();
    setChart(BuildChart(description_));
    // setChart releases the previous chart without deleting it; deleting it also destroys its old
    // markers along with their connections.
    delete old;
    FitAxisLabels(*chart(), size());
    ConnectLegend();
}

void ReportChartView::resizeEvent(QResizeEvent *event)
{
    QChartView::resizeEvent(event);
    FitAxisLabels(*chart(), size());
}

bool ReportChartView::SeriesVisible(const QString &seriesName) const
{
    const ChartSeries *s = description_.Find(seriesName);
    return s && s->visible;
}

void ReportChartView::SetSeriesVisible(const QString &seriesName, bool visible)
{
    const int index = description_.IndexOf(seriesName);
    // An unknown name changes nothing and emits nothing.
    if (index < 0)
        return;
    description_.series[size_t(index)].visible = visible;
    for (QAbstractSeries *series : chart()->series()) {
        if (series->objectName() != seriesName)
            continue;
        series->setVisible(visible);
        // The entry stays in the legend, greyed while its series is hidden.
        for (QLegendMarker *marker : chart()->legend()->markers(series)) {
            marker->setVisible(description_.series[size_t(index)].inLegend);
            QColor text = palette().color(QPalette::Text);
            if (!visible)
                text.setAlphaF(0.4f);
            marker->setLabelBrush(text);
        }
    }
    emit SeriesVisibilityChanged(seriesName, visible);
}

void ReportChartView::ConnectLegend()
{
    if (!description_.legendCheckBoxes)
        return;
    for (QAbstractSeries *series : chart()->series()) {
        const QString name = series->objectName();
        if (!SeriesVisible(name))
            SetSeriesVisible(name, false);
        for (QLegendMarker *marker : chart()->legend()->markers(series))
            connect(marker, &QLegendMarker::clicked, this,
                    [this, name] { SetSeriesVisible(name, !SeriesVisible(name)); });
    }
}

} // namespace vmk
