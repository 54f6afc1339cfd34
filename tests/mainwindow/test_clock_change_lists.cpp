// Readings stored on the days the local clock skips or repeats an hour: the data list, its print
// and the export show them in their stored order with their stored wall-clock texts, exactly as
// the same database shows them in UTC.

#include "export_sheet.h"
#include "report_views_fixture.h"

#include "../reports/fake_print_services.h"
#include "../reports/report_fixture.h"
#include "reports/frm_preview.h"
#include "reports/frm_report.h"
#include "reports/report_painter.h"
#include "support/scoped_env.h"
#include "support/xvfb_display.h"

#include <QFile>
#include <QTableView>

namespace vmk {
namespace {

using test::ReportViewsTest;

// What each view shows of the readings, row by row: the value, and the date and time texts.
struct Shown {
    QStringList list;
    QStringList print;
    QStringList exported;
};

struct ClockChangeCase {
    const char *zone;
    const char *from; // the shown range
    const char *to;
    std::vector<const char *> stored; // the readings' stored date-times, in order
};

// Spring and autumn changes north and south of the equator, and one at midnight.
const ClockChangeCase kCases[] = {
    {"Europe/Berlin",
     "2026-03-28",
     "2026-03-30",
     {"2026-03-29 01:30:00", "2026-03-29 02:15:00", "2026-03-29 02:45:00", "2026-03-29 03:10:00"}},
    {"Europe/Berlin",
     "2026-10-24",
     "2026-10-26",
     {"2026-10-25 01:50:00", "2026-10-25 02:10:00", "2026-10-25 02:40:00", "2026-10-25 03:05:00"}},
    {"Australia/Sydney",
     "2026-10-03",
     "2026-10-05",
     {"2026-10-04 01:30:00", "2026-10-04 02:15:00", "2026-10-04 02:45:00", "2026-10-04 03:10:00"}},
    {"Australia/Sydney",
     "2026-04-04",
     "2026-04-06",
     {"2026-04-05 01:50:00", "2026-04-05 02:10:00", "2026-04-05 02:40:00", "2026-04-05 03:05:00"}},
    {"America/Santiago",
     "2026-09-05",
     "2026-09-07",
     {"2026-09-05 23:30:00", "2026-09-06 00:15:00", "2026-09-06 00:45:00", "2026-09-06 01:10:00"}},
};

// The cell texts of the sheet's reading rows (after the twelve rows of its head).
QStringList SheetReadings(const QString &path)
{
    QString error;
    const QList<QStringList> rows = test::SheetRows(path, error);
    if (!error.isEmpty())
        return {error};
    QStringList readings;
    for (qsizetype r = 12; r < rows.size(); ++r)
        readings << rows[r].mid(0, 4).join(QLatin1Char('|'));
    return readings;
}

class ClockChangeListTest : public ReportViewsTest {
protected:
    ClockChangeListTest()
    {
        FrmReport = &form;
        PrintersAvailable = true;
        w().MainPage->setCurrentIndex(kReportPage);
    }
    ~ClockChangeListTest() override { FrmReport = nullptr; }

    // Stores the readings, the last first so that their IDs run against their order; the reading at
    // position i has the value 100 + i.
    void Store(const ClockChangeCase &c)
    {
        dm->ExecSQL("DELETE FROM Result_Log");
        for (size_t i = c.stored.size(); i-- > 0;) {
            const QString at = QLatin1String(c.stored[i]);
            dm->ExecSQL("INSERT INTO Result_Log (fPatientID, fProviderID, fDateTime, fDate, fTime, fValue1, fValue2, "
                        "fValueOverRange, fSlotType, fValueType, fValueStatus, fWeek) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, 0, 1, 1, 1, 1)",
                        {patient, CurrentOperator.ProviderID, at, at.left(10), at.mid(11), int(100 + i),
                         double(100 + i) / 18.0});
        }
    }

    // Shows the range in the data list, prints it and exports it. With a review name the list's
    // picture, the printed pages and the sheet are left in the build folder for a look.
    Shown ShowPrintAndExport(const ClockChangeCase &c, const QString &exportName, const QString &review = {})
    {
        SetRange(QLatin1String(c.from), QLatin1String(c.to));
        ShowTab(0);
        w().RefreshReports();
        Shown shown;
        const QAbstractItemModel *grid = w().GridDataList->model();
        for (int r = 0; r < grid->rowCount(); ++r)
            shown.list << QStringList{grid->index(r, 3).data().toString(), grid->index(r, 0).data().toString(),
                                      grid->index(r, 1).data().toString()}
                              .join(QLatin1Char('|'));
        if (!review.isEmpty()) {
            EXPECT_TRUE(w().GridDataList->grab().save(test::ScreenshotPath(review + QStringLiteral(".png"))));
        }

        w().btnPrintClick();
        if (TFrmPreview *preview = form.Preview(ReportKind::DataList)) {
            const ReportDocument &doc = *preview->FReport;
            if (!review.isEmpty()) {
                EXPECT_TRUE(WriteReportPdf(doc, test::BuildFolder("reports") + QLatin1Char('/') + review +
                                                    QStringLiteral(".pdf")));
            }
            QStringList values, dates, times;
            for (int p = 0; p < doc.PageCount(); ++p) {
                values << doc.Texts(p, QStringLiteral("qlf_value1"));
                dates << doc.Texts(p, QStringLiteral("qlf_date1"));
                times << doc.Texts(p, QStringLiteral("qlf_time1"));
            }
            for (qsizetype i = 0; i < values.size(); ++i)
                shown.print << QStringList{values[i], dates.value(i), times.value(i)}.join(QLatin1Char('|'));
            preview->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }

        const QString path = (review.isEmpty() ? QString::fromStdString(dir.path()) : test::BuildFolder("exports")) +
                             QLatin1Char('/') + (review.isEmpty() ? exportName : review);
        ui->fileAnswers.push_back({{path}, 1});
        ui->boxes.clear();
        w().btnExcelClick();
        for (const QString &row : SheetReadings(path + QStringLiteral(".xls"))) {
            // Date, time and value of the sheet's row, in the list's order of columns.
            const QStringList cells = row.split(QLatin1Char('|'));
            shown.exported << QStringList{cells.value(3), cells.value(0), cells.value(1)}.join(QLatin1Char('|'));
        }
        return shown;
    }

    test::ScopedFakePrinting printing;
    TFrmReport form;
};

TEST_F(ClockChangeListTest, ReadingsAroundAClockChangeShowInTheirStoredOrderAndTimesAsInUtc)
{
    int run = 0;
    for (const ClockChangeCase &c : kCases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.stored.front());
        Store(c);
        Shown inUtc;
        {
            test::ScopedTimeZone zone("UTC");
            inUtc = ShowPrintAndExport(c, QStringLiteral("utc%1").arg(run));
        }
        Shown inZone;
        {
            test::ScopedTimeZone zone(c.zone);
            const QString review = QStringLiteral("clock-change-%1-%2")
                                       .arg(QString::fromLatin1(c.zone).replace(QLatin1Char('/'), QLatin1Char('-')),
                                            QLatin1String(c.from));
            inZone = ShowPrintAndExport(c, QStringLiteral("zone%1").arg(run), review);
        }
        ++run;
        // In UTC every stored time exists once: the stored order and texts.
        ASSERT_EQ(inUtc.list.size(), qsizetype(c.stored.size()));
        for (size_t i = 0; i < c.stored.size(); ++i) {
            const QString value = QString::number(100 + i);
            EXPECT_TRUE(inUtc.list[qsizetype(i)].startsWith(value + QLatin1Char('|')))
                << inUtc.list.join(", ").toStdString();
            EXPECT_TRUE(inUtc.list[qsizetype(i)].endsWith(QLatin1String(c.stored[i]).mid(11, 5)) ||
                        inUtc.list[qsizetype(i)].contains(QLatin1String(c.stored[i]).mid(11, 5)))
                << inUtc.list.join(", ").toStdString();
        }
        EXPECT_EQ(inUtc.print, inUtc.list);
        EXPECT_EQ(inUtc.exported.size(), inUtc.list.size());
        EXPECT_EQ(inZone.list, inUtc.list);
        EXPECT_EQ(inZone.print, inUtc.print);
        EXPECT_EQ(inZone.exported, inUtc.exported);
    }
}

} // namespace
} // namespace vmk
