/*
 * Extends the report page fixture with readings stored under a slot type and a weekday, a tab
 * switch that also runs the page's change handler, and two readers of a chart view's series.
 * AddWeek fills three days so the slot views have data for each of slots 1, 2 and 7.
 */
#pragma once

#include "report_page_fixture.h"

#include "widgets/report_chart_view.h"
#include "widgets/tab_control.h"

namespace vmk::test {

// The report page over readings in several time slots.
class ReportViewsTest : public ReportPageTest {
protected:
    void AddSlotReading(const QDateTime &at, int value, int slot, int status = 1)
    {
        // Qt numbers days Monday 1 to Sunday 7; the sum gives Sunday 7 % 7 + 1 = 1, Monday 2, up
        // to Saturday 7.
        const int week = at.date().dayOfWeek() % 7 + 1;
        dm->ExecSQL("INSERT INTO Result_Log (fPatientID, fProviderID, fDateTime, fDate, fTime, fValue1, fValue2, "
                    "fValueOverRange, fSlotType, fValueType, fValueStatus, fWeek) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, 1, ?, ?)",
                    {patient, CurrentOperator.ProviderID, at, at.date(), at.time(), value, double(value) / 18.0, slot,
                     status, week});
    }
    // Eight readings over three days of June 2012 in slots 1, 2 and 7; one more not counted.
    void AddWeek()
    {
        AddSlotReading(QDateTime(QDate(2012, 6, 1), QTime(7, 0)), 100, 1);
        AddSlotReading(QDateTime(QDate(2012, 6, 1), QTime(9, 0)), 150, 2);
        AddSlotReading(QDateTime(QDate(2012, 6, 1), QTime(23, 0)), 120, 7);
        AddSlotReading(QDateTime(QDate(2012, 6, 2), QTime(7, 0)), 80, 1);
        AddSlotReading(QDateTime(QDate(2012, 6, 2), QTime(9, 0)), 200, 2);
        AddSlotReading(QDateTime(QDate(2012, 6, 3), QTime(7, 0)), 115, 1);
        AddSlotReading(QDateTime(QDate(2012, 6, 3), QTime(9, 0)), 125, 2);
        AddSlotReading(QDateTime(QDate(2012, 6, 3), QTime(23, 0)), 60, 7);
        AddSlotReading(QDateTime(QDate(2012, 6, 3), QTime(12, 0)), 400, 3, 2);
    }
    void ShowTab(int tab)
    {
        w().PgDataList->setCurrentIndex(tab);
        // The change handler is called directly after the index is set.
        w().PataChange();
    }
    static size_t Points(const ReportChartView *view, const char *series)
    {
        // Points gives 0 for a series that is absent, so a test can expect an empty series rather
        // than look one up.
        const ChartSeries *s = view->Description().Find(QLatin1String(series));
        return s ? s->points.size() : 0;
    }
    static double PieSum(const ReportChartView *view, const char *series)
    {
        // Sums the y values of a pie series, or gives 0 when the series is absent.
        double sum = 0;
        if (const ChartSeries *s = view->Description().Find(QLatin1String(series)))
            for (const ChartPoint &p : s->points)
                sum += p.y;
        return sum;
    }
};

} // namespace vmk::test
