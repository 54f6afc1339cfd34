/*
 * Sets up and measures the report rig: it builds a readings database of generated readings, reads
 * the process's memory use from Linux's /proc files, and runs the main window over a copy of a
 * database in a folder laid out as the program expects. BenchNow is a fixed clock, so the
 * readings' dates and the window's "now" agree from run to run. ReportProgram's constructor fills
 * the program globals, makes the data module and then the window, and times that start; the
 * destructor tears them down in reverse and clears the globals again.
 */
#include "report_rig/report_program.h"

#include "core/globals.h"
#include "core/number_routines.h"
#include "data/data_module.h"
#include "data/database_password.h"
#include "data/delivered_database.h"
#include "mainwindow/report_page.h"
#include "widgets/form_controls.h"
#include "widgets/tab_control.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <fstream>
#include <string>

namespace vmk::bench {

namespace {

// Slot start hours must stay ascending, because SlotOfHour scans them from the last: hour 10 first
// meets 9 at index 1 and gives slot 2, and hour 23 gives slot 7.
constexpr int kSlotStarts[] = {6, 9, 11, 13, 16, 19, 22};
constexpr int kReadingsPerDownload = 1000;

int SlotOfHour(int hour)
{
    for (int slot = 6; slot >= 0; --slot)
        if (hour >= kSlotStarts[slot])
            return slot + 1;
    // Hours before 6, such as 3, fall through every start and land in slot 7 as well.
    return 7; // before the first slot: the night that began the evening before
}

// A line such as "VmRSS:   5120 kB" yields 5120 * 1024 bytes, since stoll skips the blanks and
// stops at " kB"; a missing key gives 0.
qint64 StatusBytes(const char *key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string wanted = std::string(key) + ":";
    while (std::getline(status, line))
        if (line.compare(0, wanted.size(), wanted) == 0)
            return std::stoll(line.substr(wanted.size())) * 1024;
    return 0;
}

} // namespace

QDateTime BenchNow()
{
    return QDateTime(QDate(2012, 6, 13), QTime(9, 5, 7));
}

qint64 ResidentBytes()
{
    return StatusBytes("VmRSS");
}

qint64 PeakResidentBytes()
{
    return StatusBytes("VmHWM");
}

void ResetPeakResident()
{
    // Writing "5" to clear_refs makes Linux reset the peak (VmHWM) to the current resident size.
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BuildReadingsDatabase(const QString &path, int count, int days, int patientId)
{
    QFile::remove(path);
    QString error;
    if (!BuildDeliveredDatabase(path, QLatin1String(kDefaultDatabasePassword), &error))
        throw DatabaseError(error);
    SqliteDb db;
    if (!db.Open(path, QByteArray(kDefaultDatabasePassword)))
        throw DatabaseError(db.LastError());
    const QVariant patient = patientId;
    const QVariant provider =
        db.QueryValue(QStringLiteral("Select fProviderID from Patient_Info where fID=?"), {patient}).value_or(0);
    SqlTransaction transaction(db);
    SqlStatement insert(
        db, QStringLiteral("Insert into Result_Log (fProviderID, fPatientID, fMeterType, fMeterID, fDateTime_String, "
                           "fDateTime, fDate, fTime, fWeek, fSlotType, fOrdinalValue, fValue1, fValue2, fValue3, "
                           "fEdited, fImported, fManual, fValueHiLow, fValueType, fValueStatus, fControl, fComment, "
                           "fValueOverRange, fTransferTime, fLastTransfered) "
                           "values (?, ?, 5, 'ZX4711-0815', ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 1, 0, ?, ?, ?, 0, ?, ?, "
                           "?, 0)"));
    // Readings are spread evenly over the days before an hour ahead of BenchNow. With count 10 and
    // days 1, reading 5 lies 43,200 s before end and the last one 8,640 s before it.
    const QDateTime end = BenchNow().addSecs(-3600);
    const qint64 span = qint64(days) * 86400;
    for (int i = 0; i < count; ++i) {
        const QDateTime at = end.addSecs(-span + span * i / count);
        // Reading 0 gives 40 + 0 + 300 = 340. Every 997th reading gets the extra 300, so the
        // largest values reach 659 and are marked over range above 600.
        const int value = 40 + (i * 37) % 320 + (i % 997 == 0 ? 300 : 0);
        // Values over 130 give 1, up to 90 give 4, 91 to 109 give 2, and 110 to 130 give 3.
        const int result = value > 130 ? 1 : value <= 90 ? 4 : value < 110 ? 2 : 3;
        const QVariant overRange = value > 600 ? QVariant(1) : QVariant();
        // Readings come in downloads of 1000, and each carries the time of the next download's
        // boundary. With count 10000, readings 0 to 999 get the time span/10 after the start.
        const QDateTime transfer =
            end.addSecs(-span + span * (i / kReadingsPerDownload + 1) * kReadingsPerDownload / count);
        const QString comment = i % 20 == 0 ? QStringLiteral("after sport, ate a pear") : QString();
        insert.Reset();
        insert.BindAll({provider, patient, at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), at, at.date(), at.time(),
                        at.date().dayOfWeek() % 7 + 1, SlotOfHour(at.time().hour()), value, value, value / 18.0, result,
                        i % 3 + 1, i % 50 == 0 ? 2 : 1, comment, overRange, transfer});
        insert.Execute();
    }
    insert.Reset();
    transaction.Commit();
}

ReportProgram::ReportProgram(const QString &database)
{
    ui_->now = BenchNow();
    const QString root = Folder();
    for (const char *sub : {"app", "debug", "data/data"})
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(sub));
    AppPath = root + QStringLiteral("/app/");
    DebugPath = root + QStringLiteral("/debug/");
    DataRoot = root + QStringLiteral("/data");
    // QFile::copy does not overwrite, so an existing data1.dat makes this throw.
    if (!QFile::copy(database, DataRoot + QStringLiteral("/data/data1.dat")))
        throw DatabaseError(QStringLiteral("cannot copy ") + database);
    GlobalOption = TGlobalOption{};
    GlobalOption.FirstStart = false;
    CurrentOperator = TOperator{};
    PrintersAvailable = false;
    // Cleared here so that a true value after TDM's construction can only come from the data
    // module.
    QuitRequested = false;
    QElapsedTimer start;
    start.start();
    dm_ = std::make_unique<TDM>();
    if (QuitRequested)
        throw DatabaseError(QStringLiteral("the data module did not connect"));
    ReadLocaleNumberSeparators(QLocale::c());
    UserDecimalSeparator = '.';
    QVariant guest;
    dm_->LookupValue(QStringLiteral("fID"), QStringLiteral("Provider_Info"), guest, QStringLiteral("fFullName=?"),
                     {QStringLiteral("Guest,Guest")});
    CurrentOperator.ProviderID = guest.toInt();
    window_ = std::make_unique<TFrmMain>(nullptr, std::string());
    window_->show();
    QCoreApplication::processEvents();
    // The start time covers the data module, the guest lookup, the shown window and its first
    // event pass.
    startMs_ = double(start.nsecsElapsed()) / 1e6;
    // The rig's own setting for the measures that follow: the window's size and the report page.
    window_->resize(1008, 700);
    window_->MainPage->setCurrentIndex(kReportPage);
    QCoreApplication::processEvents();
}

ReportProgram::~ReportProgram()
{
    // Destroyed in the reverse order of construction, with the window before the data module.
    window_.reset();
    dm_.reset();
    GlobalOption = TGlobalOption{};
    CurrentOperator = TOperator{};
    AppPath.clear();
    DebugPath.clear();
    DataRoot.clear();
}

void ReportProgram::ShowAllReadings()
{
    window_->cboData_DateRange->setCurrentIndex(0);
    window_->cboData_DateRangeChange();
}

void ReportProgram::ShowTab(int index)
{
    // Every report is marked dirty so that the tab change rebuilds it; grab then paints the
    // window, so drawing falls inside the caller's timing.
    window_->ReportDirty.fill(true);
    window_->PgDataList->setCurrentIndex(index);
    window_->PataChange();
    (void)window_->grab();
}

QString ReportProgram::PatientName()
{
    return dm_->adoConn
        .QueryValue(QStringLiteral("Select fFullName from Patient_Info where fID=?"), {CurrentOperator.PatientID})
        .value_or(QVariant())
        .toString();
}

int ReportProgram::SelectReadings()
{
    SqlStatement select(dm_->adoConn, QStringLiteral("Select * from Result_Log Where (FPatientID = :PatientID) "
                                                     "ORDER BY fDateTime,fID"));
    select.Bind(QStringLiteral("PatientID"), CurrentOperator.PatientID);
    int rows = 0;
    QVariant keep;
    // Every column of every row is fetched into keep, so each step pays for reading all values;
    // only the row count is returned.
    while (select.Step()) {
        for (int c = 0; c < select.ColumnCount(); ++c)
            keep = select.ColumnValue(c);
        ++rows;
    }
    return rows;
}

} // namespace vmk::bench
