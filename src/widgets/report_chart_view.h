#pragma once

// A chart of the report page: shows a chart description and keeps it, so that printing and
// tests read the very series shown. A chart whose legend has check boxes lets the user hide a
// series by clicking its legend entry; the hidden series stay hidden across rebuilds and the
// description says which ones are visible.

#include "data/chart_description.h"

#include <QChartView>

namespace vmk {

class ReportChartView : public QChartView {
    Q_OBJECT

public:
    // name: the chart's name ("MCTrend"), also the object name.
    explicit ReportChartView(const QString &name, QWidget *parent = nullptr);
    ~ReportChartView() override;

    // Replaces the chart; series of the same name keep the visibility the user chose.
    void SetDescription(ChartDescription description);
    const ChartDescription &Description() const { return description_; }
    bool SeriesVisible(const QString &seriesName) const;
    // Hides or shows a series as a click on its legend entry does.
    void SetSeriesVisible(const QString &seriesName, bool visible);

protected:
    void resizeEvent(QResizeEvent *event) override;

signals:
    void SeriesVisibilityChanged(const QString &seriesName, bool visible);

private:
    void ConnectLegend();

    ChartDescription description_;
};

} // namespace vmk
