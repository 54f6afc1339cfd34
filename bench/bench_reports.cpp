// The report side at 10,000 and 100,000 readings of one patient (five years, every column filled
// as a download fills it). Each figure is a ratio against a baseline of the same run, medians of
// several runs that take turns:
// - data list load / the SELECT (goal <= 2): the statement the data list runs, with its ORDER BY,
//   stepped through on the program's connection, every column of every row read;
// - the data list's print preview at 100k until it is shown / the SELECT (goal <= 3);
// - growth 100k/10k of the log book and of each chart view (goal <= 11, linear is 10), and of the
//   data list load against the SELECT's own growth (goal <= 1.1);
// - spreadsheet export / writing the same bytes to a file (goal <= 5), and the longest pause of
//   the event loop during the export (goal < 100 ms), which the count of rows does not lengthen
//   (100k / 10k, goal <= 2; a pause that grows with the rows gives about 10);
// - start-up with 10,000 readings in the shown range / with none (goal <= 2);
// - "Append to Database" of a small download at 100k with range "All" / the SELECT (goal <= 3,
//   the reload of the list that follows included);
// - resident bytes per stored reading with every view open (goal <= 800), and the peaks during the
//   export and during the print preview against that steady state (goal <= 2 each), in a process
//   of its own.
// "--make-database FILE" only builds the database of 100,000 readings, and "--memory FILE 100000"
// on it prints what each view adds (for a memory profiler run on that one process); "--startup
// FILE RUNS" times start-ups alone.

#include "report_rig/report_program.h"
#include "support/bench_measure.h"

#include "core/globals.h"
#include "core/replacing_file.h"
#include "data/data_module.h"
#include "mainwindow/main_db_import.h"
#include "platform/share_block.h"
#include "reports/fake_print_services.h"
#include "reports/frm_preview.h"
#include "reports/frm_report.h"
#include "widgets/form_controls.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace vmk;
using namespace vmk::bench;

namespace {

constexpr int kRuns = 5;
constexpr int kStartupPairs = 3; // start-ups with none and with 10k in range per run
constexpr int kSmall = 10000;
constexpr int kLarge = 100000;
constexpr int kFiveYears = 1826;
const char *const kTabNames[] = {"data list", "log book",    "trend",       "standard day",
                                 "pie",       "average day", "average week"};

double TimeMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

struct ViewTimes {
    std::vector<double> select, dataList, tabs[7];
};

// Every view of the report page once, after the SELECT of the same rows.
void MeasureViews(ReportProgram &program, ViewTimes &times)
{
    times.select.push_back(TimeMs([&] { program.SelectReadings(); }));
    times.dataList.push_back(TimeMs([&] { program.Window().ShowDataList(); }));
    for (int tab = 1; tab < 7; ++tab)
        times.tabs[tab].push_back(TimeMs([&] { program.ShowTab(tab); }));
}

struct ExportTimes {
    std::vector<double> export_, write, pause;
};

// One export of the shown readings, timed, with the longest time the event loop went without
// running a zero timer; then, unless only the export is wanted (a memory measure, which the
// bytes read back would distort), writing the same bytes by themselves.
void MeasureExport(ReportProgram &program, ExportTimes &times, bool writeSameBytes = true)
{
    program.ShowTab(0);
    const QString path = program.Folder() + QStringLiteral("/export.xls");
    QFile::remove(path);
    program.Ui().fileAnswers.push_back({{path}, 1});
    QElapsedTimer sinceLoop;
    double longest = 0;
    QTimer loop;
    loop.setInterval(0);
    QObject::connect(&loop, &QTimer::timeout, [&] {
        longest = std::max(longest, double(sinceLoop.nsecsElapsed()) / 1e6);
        sinceLoop.restart();
    });
    loop.start();
    QCoreApplication::processEvents();
    sinceLoop.start();
    times.export_.push_back(TimeMs([&] { program.Window().btnExcelClick(); }));
    longest = std::max(longest, double(sinceLoop.nsecsElapsed()) / 1e6);
    loop.stop();
    times.pause.push_back(longest);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 1000000) {
        QStringList boxes;
        for (const auto &box : program.Ui().boxes)
            boxes << box.text;
        throw DatabaseError(QStringLiteral("the export wrote no readings: ") + boxes.join(QLatin1String(" | ")));
    }
    if (!writeSameBytes)
        return;
    const QByteArray bytes = file.readAll();
    const QString copy = program.Folder() + QStringLiteral("/plain.xls");
    QFile::remove(copy);
    times.write.push_back(TimeMs([&] {
        ReplacingFile plain(copy);
        plain.Commit(bytes);
    }));
}

// The data list's print from the click until its preview is shown; the preview is closed again.
double PreviewMs(ReportProgram &program)
{
    test::ScopedFakePrinting printing;
    TFrmReport form;
    FrmReport = &form;
    PrintersAvailable = true;
    program.ShowTab(0);
    const double ms = TimeMs([&] { program.Window().btnPrintClick(); });
    TFrmPreview *preview = form.Preview(ReportKind::DataList);
    FrmReport = nullptr;
    PrintersAvailable = false;
    if (!preview)
        throw DatabaseError(QStringLiteral("the data list's preview did not open"));
    preview->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ms;
}

// A download of three readings after every stored one, assigned to the patient shown.
void PrepareAppend(ReportProgram &program, int run)
{
    TMeterShareData *block = ShareData;
    std::memset(reinterpret_cast<char *>(block) + 4, 0, kProgramBlockSize - 4);
    block->MeterCount = 1;
    TMeterDataItem &item = block->MeterItems[0];
    item.FieldCount = 4;
    std::strncpy(item.CRCCheck, "123\r123", sizeof item.CRCCheck - 1);
    std::strncpy(item.MeterID, "ZX4711-0815", sizeof item.MeterID - 1);
    std::strncpy(item.FieldNames, "FDate,FTime,fOrdinalValue,FValueType", sizeof item.FieldNames);
    const std::string records = "2012-06-13 08:1" + std::to_string(run) + ":00 126 1\r\n2012-06-13 08:2" +
                                std::to_string(run) + ":00 99 1\r\n2012-06-13 08:3" + std::to_string(run) +
                                ":00 180 1\r\n";
    std::strncpy(item.Records, records.c_str(), sizeof item.Records - 1);
    if (LoadShareDataToTemp(program.Window()) != 0)
        throw DatabaseError(QStringLiteral("the download was not imported"));
    Dataset &meters = program.Dm().qryMeters;
    meters.Edit();
    meters.FieldByName(QStringLiteral("fPatient")).SetValue(program.PatientName());
    meters.Post();
    program.Window().MainPage->setCurrentIndex(kAssignPage);
    program.Window().RecordsPending = true;
}

// Start-up: the data module and the shown window until its first events are handled (the rig's
// copy of the database file not counted).
double StartupMs(const QString &database)
{
    const ReportProgram program(database);
    return program.StartMs();
}

// In a process of its own: resident bytes per reading with every view open, and the peak of the
// export above the program without readings against that steady state.
int MemoryChild(const QString &database, int count)
{
    ReportProgram program(database);
    const qint64 before = ResidentBytes();
    program.ShowAllReadings();
    // What each view adds, on the error channel, for a look at where the bytes go.
    std::fprintf(stderr, "bytes per reading: data list %.0f", double(ResidentBytes() - before) / count);
    for (int tab = 0; tab < 7; ++tab) {
        const qint64 start = ResidentBytes();
        program.ShowTab(tab);
        std::fprintf(stderr, ", %s %.0f", kTabNames[tab], double(ResidentBytes() - start) / count);
    }
    std::fprintf(stderr, "\n");
    program.ShowTab(0);
    const qint64 steady = ResidentBytes();
    ResetPeakResident();
    ExportTimes ignored;
    MeasureExport(program, ignored, false);
    const qint64 exportPeak = PeakResidentBytes();
    ResetPeakResident();
    PreviewMs(program);
    const qint64 previewPeak = PeakResidentBytes();
    const double held = double(steady - before);
    std::printf("%.1f %.2f %.2f\n", held / count, double(exportPeak - before) / held,
                double(previewPeak - before) / held);
    return 0;
}

struct Memory {
    double bytesPerReading = 0;
    double exportPeak = 0;
    double previewPeak = 0;
};

Memory MeasureMemory(const QString &self, const QString &database, int count)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(self, {QStringLiteral("--memory"), database, QString::number(count)});
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        throw DatabaseError(QStringLiteral("the memory measure failed"));
    const QStringList parts = QString::fromLatin1(child.readAllStandardOutput()).split(QLatin1Char(' '));
    return {parts.value(0).toDouble(), parts.value(1).toDouble(), parts.value(2).toDouble()};
}

void PrintGoal(const char *what, double value, const char *goal, bool met)
{
    std::printf("%-58s %8.2f  (goal %s)%s\n", what, value, goal, met ? "" : "  NOT MET");
}

int Run(const QString &self)
{
    QTemporaryDir dir;
    const QString none = dir.filePath(QStringLiteral("none.dat"));
    const QString recent = dir.filePath(QStringLiteral("recent.dat"));
    const QString small = dir.filePath(QStringLiteral("small.dat"));
    const QString large = dir.filePath(QStringLiteral("large.dat"));
    BuildReadingsDatabase(none, 0, 1, 0);
    // The readings belong to the patient that the program shows after its start.
    const int patient = [&] {
        ReportProgram program(none);
        return CurrentOperator.PatientID;
    }();
    BuildReadingsDatabase(recent, kSmall, 29, patient);
    BuildReadingsDatabase(small, kSmall, kFiveYears, patient);
    BuildReadingsDatabase(large, kLarge, kFiveYears, patient);

    ViewTimes views[2];
    ExportTimes exports, smallExports;
    std::vector<double> startEmpty, startRecent, append, appendSelect, preview;
    for (int run = 0; run < kRuns; ++run) {
        // Start-ups are short: a few pairs a run, in turns, steady the medians.
        for (int pair = 0; pair < kStartupPairs; ++pair) {
            const bool emptyFirst = (run + pair) % 2 == 0;
            (emptyFirst ? startEmpty : startRecent).push_back(StartupMs(emptyFirst ? none : recent));
            (emptyFirst ? startRecent : startEmpty).push_back(StartupMs(emptyFirst ? recent : none));
        }
        for (int size = 0; size < 2; ++size) {
            ReportProgram program(size == 0 ? small : large);
            program.ShowAllReadings();
            MeasureViews(program, views[size]);
            if (size == 0)
                MeasureExport(program, smallExports, false);
            if (size == 1) {
                MeasureExport(program, exports);
                preview.push_back(PreviewMs(program));
                PrepareAppend(program, run);
                append.push_back(TimeMs([&] { program.Window().btnAppendRecToDBClick(nullptr); }));
                appendSelect.push_back(TimeMs([&] { program.SelectReadings(); }));
            }
        }
    }
    const Memory memory = MeasureMemory(self, large, kLarge);

    const double select = Median(views[1].select);
    std::printf("medians of %d runs; SELECT of %d readings %.1f ms, of %d %.1f ms\n", kRuns, kSmall,
                Median(views[0].select), kLarge, select);
    for (int size = 0; size < 2; ++size) {
        std::printf("%6d readings: data list %.1f ms", size == 0 ? kSmall : kLarge, Median(views[size].dataList));
        for (int tab = 1; tab < 7; ++tab)
            std::printf(", %s %.1f ms", kTabNames[tab], Median(views[size].tabs[tab]));
        std::printf("\n");
    }
    std::printf("preview %.1f ms; export %.1f ms, writing the same bytes %.1f ms; start-up %.1f ms with none, %.1f ms "
                "with %d in "
                "range; append %.1f ms\n",
                Median(preview), Median(exports.export_), Median(exports.write), Median(startEmpty),
                Median(startRecent), kSmall, Median(append));

    const double dataList = Median(views[1].dataList) / select;
    PrintGoal("data list load / SELECT at 100k", dataList, "<= 2", dataList <= 2);
    for (int tab = 1; tab < 7; ++tab) {
        const double growth = Median(views[1].tabs[tab]) / Median(views[0].tabs[tab]);
        const std::string what = std::string(kTabNames[tab]) + " growth 100k/10k";
        PrintGoal(what.c_str(), growth, "<= 11", growth <= 11);
    }
    // The list reads what the SELECT steps through, so its growth is measured against the
    // SELECT's own growth over the same two databases: 1.0 when the list adds only linear work.
    const double dataGrowth = Median(views[1].dataList) / Median(views[0].dataList);
    const double selectGrowth = select / Median(views[0].select);
    std::printf("data list growth 100k/10k %.2f, SELECT growth %.2f\n", dataGrowth, selectGrowth);
    PrintGoal("data list growth / SELECT growth", dataGrowth / selectGrowth, "<= 1.1",
              dataGrowth / selectGrowth <= 1.1);
    const double previewRatio = Median(preview) / select;
    PrintGoal("data list print preview / SELECT at 100k", previewRatio, "<= 3", previewRatio <= 3);
    const double exportRatio = Median(exports.export_) / Median(exports.write);
    PrintGoal("export / writing the same bytes at 100k", exportRatio, "<= 5", exportRatio <= 5);
    const double pause = Median(exports.pause);
    std::printf("longest event-loop pause during the export: %.1f ms at %d readings, %.1f ms at %d\n",
                Median(smallExports.pause), kSmall, pause, kLarge);
    PrintGoal("longest event-loop pause during the export (ms)", pause, "< 100", pause < 100);
    const double pauseGrowth = pause / Median(smallExports.pause);
    PrintGoal("longest export pause growth 100k/10k", pauseGrowth, "<= 2", pauseGrowth <= 2);
    const double startup = Median(startRecent) / Median(startEmpty);
    PrintGoal("start-up with 10k in range / with none", startup, "<= 2", startup <= 2);
    const double appendRatio = Median(append) / Median(appendSelect);
    PrintGoal("Append to Database at 100k, range All / SELECT", appendRatio, "<= 3", appendRatio <= 3);
    PrintGoal("resident bytes per reading, every view open", memory.bytesPerReading, "<= 800",
              memory.bytesPerReading <= 800);
    PrintGoal("peak during the export / steady state", memory.exportPeak, "<= 2", memory.exportPeak <= 2);
    PrintGoal("peak during the print preview / steady state", memory.previewPeak, "<= 2", memory.previewPeak <= 2);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string shm = "/vmk-bench-reports-" + std::to_string(getpid());
    setenv("VMK_SHM_NAME", shm.c_str(), 1);
    setenv("VMK_ENDPOINT_PREFIX", ("vmk-bench-reports." + std::to_string(getpid())).c_str(), 1);
    QApplication app(argc, argv);
    try {
        if (argc == 4 && std::strcmp(argv[1], "--memory") == 0)
            return MemoryChild(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
        if (!OpenShareData(kProgramBlockSize))
            throw DatabaseError(QStringLiteral("cannot open the shared block"));
        // Only the database of 100,000 readings over five years (or of COUNT over DAYS), for a
        // profile of "--memory" or "--startup" on it.
        if ((argc == 3 || argc == 5) && std::strcmp(argv[1], "--make-database") == 0) {
            const QString path = QString::fromLocal8Bit(argv[2]);
            BuildReadingsDatabase(path, 0, 1, 0);
            const int patient = [&] {
                ReportProgram program(path);
                return CurrentOperator.PatientID;
            }();
            QFile::remove(path);
            BuildReadingsDatabase(path, argc == 5 ? std::atoi(argv[3]) : kLarge,
                                  argc == 5 ? std::atoi(argv[4]) : kFiveYears, patient);
            CloseShareData();
            return 0;
        }
        if (argc == 4 && std::strcmp(argv[1], "--startup") == 0) {
            std::vector<double> times;
            for (int run = 0; run < std::atoi(argv[3]); ++run)
                times.push_back(StartupMs(QString::fromLocal8Bit(argv[2])));
            std::printf("start-up %.1f ms\n", Median(times));
            CloseShareData();
            return 0;
        }
        const int result = Run(QCoreApplication::applicationFilePath());
        CloseShareData();
        return result;
    } catch (const std::exception &e) {
        CloseShareData();
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
}
