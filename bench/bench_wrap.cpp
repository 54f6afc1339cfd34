// Breaking a printed data-list comment into the lines of its column. Prints, for a comment that is
// one word and one of words, the time to measure the row of a 64k-character comment and of a
// 256k-character one, and their ratio (4.0 when the wrap grows linearly with the comment). Then,
// for a list of readings one of which carries a 64 MiB comment written by another tool, one word
// or words, the print preview as the Print button builds it against a plain SELECT of the same
// rows from the same encrypted database (goal about 1: the preview costs what reading the text
// costs), and the longest page turn of that preview.

#include "data/dataset.h"
#include "data/delivered_database.h"
#include "data/sqlite_db.h"
#include "reports/frm_preview.h"
#include "reports/frm_report.h"
#include "reports/report_bands.h"
#include "reports/report_painter.h"
#include "reports/report_snapshot.h"
#include "reports/report_text_measure.h"
#include "support/bench_measure.h"
#include "support/bench_readings.h"
#include "support/data_list_preview.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace vmk;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 5;

// One word of letters without a blank, as another tool may have stored it.
QString OneWord(int length)
{
    QString text(length, QLatin1Char('x'));
    for (int i = 0; i < length; ++i)
        text[i] = QLatin1Char(char('a' + (i * 7) % 26));
    return text;
}

QString Words(int length)
{
    const QString words = QStringLiteral("after a long walk in the park with the dog felt dizzy ");
    QString text;
    text.reserve(length + words.size());
    while (text.size() < length)
        text += words;
    text.truncate(length);
    return text;
}

double sink = 0;

// Best of several runs, in seconds; each run measures with a measure of its own, as each print
// does.
double RowTime(const QString &comment)
{
    DataListRow row;
    row.date = QDate(2024, 5, 1);
    row.time = QStringLiteral("08:15:00");
    row.value = QStringLiteral("120");
    row.comment = comment;
    double best = 1e30;
    for (int i = 0; i < kRuns; ++i) {
        ReportTextMeasure measure;
        const auto start = Clock::now();
        sink += DataListBandHeight(row, measure);
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

void Report(const char *shape, QString (*make)(int))
{
    RowTime(make(4096)); // the font's first shaping is not the wrap's
    const double small = RowTime(make(64 * 1024));
    const double large = RowTime(make(256 * 1024));
    std::printf("wrap %s: 64k characters %.1f ms, 256k characters %.1f ms, 256k / 64k ratio %.2f (linear: 4.0)\n",
                shape, small * 1e3, large * 1e3, large / small);
}

const QByteArray kKey = QByteArrayLiteral("bench-key");
constexpr int kReadings = 100;
constexpr int kHugeRow = 10; // its page starts with the rows before it
constexpr int kHugeComment = 64 * 1024 * 1024;
constexpr int kPreviewRuns = 3;

const QString kWhere = QStringLiteral(" FROM Result_Log WHERE fPatientID = 3 ORDER BY fDateTime");

// A reading an hour, every tenth with a short comment; one reading near the start carries the huge
// one.
void StoreReadings(SqliteDb &db, const QString &huge)
{
    StoreBenchReadings(db, kReadings, QDateTime(QDate(2024, 1, 1), QTime(6, 0)), 3600, [&huge](int i) {
        return i == kHugeRow ? huge : (i % 10 == 0 ? QStringLiteral("after a walk, felt dizzy") : QString());
    });
}

const QString kShownSelect = QStringLiteral("SELECT fDate, fTime, 'Before Breakfast' AS fSlotTypeStr, fValue1 AS "
                                            "fCal_Value, 'Normal' AS fValueTypeoldStr, 'Normal' AS fValueStatusStr, "
                                            "fComment") +
                             kWhere;

// The rows of the list's own statement, every value read as the list reads it.
double SelectMs(SqliteDb &db)
{
    QElapsedTimer timer;
    timer.start();
    SqlStatement select(db, kShownSelect);
    qsizetype characters = 0;
    while (select.Step())
        for (int c = 0; c < 7; ++c)
            characters += select.ColumnValue(c).toString().size();
    sink += double(characters);
    return timer.nsecsElapsed() / 1e6;
}

double PreviewMs(const Dataset &shown, TFrmReport &form, double &longestTurnMs)
{
    const double ms = TimeDataListPreview(shown, form);
    QElapsedTimer timer;
    if (PreviewPhasesWanted()) {
        const PreviewPhases phases = MeasurePreviewPhases(shown, form);
        timer.start();
        const QImage page = RenderPageImage(phases.document.pages[1], 4.0);
        std::fprintf(stderr, "copy of the rows %.1f ms, layout %.1f ms, a page of the comment %.1f ms, %d pages\n",
                     phases.copyMs, phases.layoutMs, timer.nsecsElapsed() / 1e6, phases.document.PageCount());
    }
    TFrmPreview *preview = form.Preview(ReportKind::DataList);
    if (!preview || preview->FLastPage < 100 || preview->PageImage().isNull())
        throw DatabaseError(QStringLiteral("the preview did not open with every page"));
    // Each page turn: into the huge comment's pages, to the last page, back to where the comment
    // ends among other rows' comments, and to the start.
    longestTurnMs = 0;
    void (TFrmPreview::*turns[])() = {&TFrmPreview::btnNextClick, &TFrmPreview::btnLastClick,
                                      &TFrmPreview::btnPriorClick, &TFrmPreview::btnFirstClick,
                                      &TFrmPreview::btnNextClick};
    for (const auto turn : turns) {
        timer.restart();
        (preview->*turn)();
        QCoreApplication::processEvents();
        longestTurnMs = std::max(longestTurnMs, timer.nsecsElapsed() / 1e6);
    }
    if (preview->CurrentPage() != 2)
        throw DatabaseError(QStringLiteral("the preview did not turn its pages"));
    preview->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ms;
}

void ReportHugeComment(const char *shape, const QString &huge)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("readings.dat"));
    QString error;
    if (!BuildDeliveredDatabase(path, QString::fromLatin1(kKey), &error))
        throw DatabaseError(error);
    SqliteDb db;
    if (!db.Open(path, kKey))
        throw DatabaseError(db.LastError());
    StoreReadings(db, huge);
    Dataset shown(&db);
    shown.SetSQL(kShownSelect);
    shown.Open();
    TFrmReport form;
    std::vector<double> selectTimes, previewTimes, turnTimes;
    for (int run = 0; run < kPreviewRuns; ++run) {
        selectTimes.push_back(SelectMs(db));
        double turn = 0;
        previewTimes.push_back(PreviewMs(shown, form, turn));
        turnTimes.push_back(turn);
    }
    const double select = Median(selectTimes), preview = Median(previewTimes);
    std::printf("preview of %d readings, one with a 64 MiB comment of %s: %.0f ms; SELECT of the same rows: %.0f ms; "
                "preview / SELECT %.2f (goal about 1); longest page turn %.0f ms\n",
                kReadings, shape, preview, select, preview / select, Median(turnTimes));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Report("one word", OneWord);
    Report("words", Words);
    try {
        ReportHugeComment("one word", OneWord(kHugeComment));
        ReportHugeComment("words", Words(kHugeComment));
    } catch (const DatabaseError &e) {
        std::fprintf(stderr, "benchmark failed: %s\n", qPrintable(e.Message()));
        return 1;
    }
    return sink > 0 ? 0 : 1;
}
