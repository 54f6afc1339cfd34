// The print preview of the data list with 100,000 readings of one patient in an encrypted
// database, against a plain SELECT of the same rows and columns in the same run (goal at most 3).
// The preview's part is what the Print button costs once the list is shown: copying the rows,
// laying out every page (each comment wrapped inside its column) and showing the first page.

#include "data/dataset.h"
#include "data/delivered_database.h"
#include "data/sqlite_db.h"
#include "reports/frm_preview.h"
#include "reports/frm_report.h"
#include "reports/report_snapshot.h"
#include "support/bench_measure.h"
#include "support/bench_readings.h"
#include "support/data_list_preview.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace vmk;

namespace {

const QByteArray kKey = QByteArrayLiteral("bench-key");
constexpr int kReadings = 100000;
constexpr int kRuns = 5;

const QString kColumns = QStringLiteral("fDate, fTime, fSlotType, fValue1, fValueType, fValueStatus, fComment");
const QString kWhere = QStringLiteral(" FROM Result_Log WHERE fPatientID = 3 ORDER BY fDateTime");

// A reading every 26 minutes over five years, as a download stores it; every tenth one carries
// a comment of at most 60 characters (the column's size), some of them wider than their printed
// column.
void StoreReadings(SqliteDb &db)
{
    const QStringList comments = {QStringLiteral("after a long walk in the park with the dog, felt dizzy"),
                                  QStringLiteral("pizza"),
                                  QStringLiteral("HypoglycaemiaAfterSportWithoutCarbohydratesBeforeTheMatch")};
    StoreBenchReadings(db, kReadings, QDateTime(QDate(2019, 1, 1), QTime(6, 0)), 1560,
                       [&comments](int i) { return i % 10 == 0 ? comments[(i / 10) % comments.size()] : QString(); });
}

double SelectMs(SqliteDb &db)
{
    QElapsedTimer timer;
    timer.start();
    SqlStatement select(db, QStringLiteral("SELECT ") + kColumns + kWhere);
    int rows = 0;
    while (select.Step()) {
        for (int c = 0; c < 7; ++c)
            select.ColumnValue(c);
        ++rows;
    }
    if (rows != kReadings)
        throw DatabaseError(QStringLiteral("expected %1 rows, read %2").arg(kReadings).arg(rows));
    return timer.nsecsElapsed() / 1e6;
}

double PreviewMs(const Dataset &shown, TFrmReport &form)
{
    const double ms = TimeDataListPreview(shown, form);
    if (PreviewPhasesWanted()) {
        const PreviewPhases phases = MeasurePreviewPhases(shown, form);
        std::fprintf(stderr, "copy of the rows %.1f ms, layout %.1f ms, %d pages\n", phases.copyMs, phases.layoutMs,
                     phases.document.PageCount());
    }
    TFrmPreview *preview = form.Preview(ReportKind::DataList);
    if (!preview || preview->FLastPage < kReadings / 80)
        throw DatabaseError(QStringLiteral("the preview did not open with every page"));
    preview->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    try {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("readings.dat"));
        QString error;
        if (!BuildDeliveredDatabase(path, QString::fromLatin1(kKey), &error)) {
            std::fprintf(stderr, "cannot build the database: %s\n", qPrintable(error));
            return 1;
        }
        SqliteDb db;
        if (!db.Open(path, kKey))
            throw DatabaseError(db.LastError());
        StoreReadings(db);

        // The list as the data list shows it, read before the Print button is pressed.
        Dataset shown(&db);
        shown.SetSQL(QStringLiteral("SELECT fDate, fTime, 'Before Breakfast' AS fSlotTypeStr, fValue1 AS fCal_Value, "
                                    "'Normal' AS fValueTypeoldStr, 'Normal' AS fValueStatusStr, fComment") +
                     kWhere);
        shown.Open();

        TFrmReport form;
        std::vector<double> selectTimes, previewTimes;
        for (int run = 0; run < kRuns; ++run) {
            selectTimes.push_back(SelectMs(db));
            previewTimes.push_back(PreviewMs(shown, form));
        }
        const double select = Median(selectTimes), preview = Median(previewTimes);
        std::printf("data list print preview of %d readings: %.1f ms; SELECT of the same rows: %.1f ms\n", kReadings,
                    preview, select);
        std::printf("preview / SELECT: %.2f (goal <= 3)\n", preview / select);
        return 0;
    } catch (const DatabaseError &e) {
        std::fprintf(stderr, "benchmark failed: %s\n", qPrintable(e.Message()));
        return 1;
    }
}
