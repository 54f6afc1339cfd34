#pragma once

// The program's data module and main window over a database of one patient's readings, laid out
// in a temporary folder as the program lays out its data root, for the report benchmark.

#include "data/sqlite_db.h"
#include "mainwindow/frm_main.h"
#include "support/fake_ui_services.h"
#include "support/temp_dir.h"

#include <QString>
#include <memory>

namespace vmk {
class TDM;
}

namespace vmk::bench {

// The fake clock of every run: readings end shortly before it.
QDateTime BenchNow();

// A delivered database with count readings of the patient, spread evenly over the days before
// BenchNow, every column filled as a download fills it: every slot, a comment on some, the
// meter's type and serial, the transfer time of the download that brought them.
void BuildReadingsDatabase(const QString &path, int count, int days, int patientId);

// VmRSS and VmHWM of this process in bytes.
qint64 ResidentBytes();
qint64 PeakResidentBytes();
// Starts a new peak at the present resident size.
void ResetPeakResident();

class ReportProgram {
public:
    // Copies the database into its own data root, creates the data module and shows the window.
    explicit ReportProgram(const QString &database);
    ~ReportProgram();
    ReportProgram(const ReportProgram &) = delete;
    ReportProgram &operator=(const ReportProgram &) = delete;

    TFrmMain &Window() { return *window_; }
    // The program's own start: from the data module's creation (the database file in place)
    // until the shown window (on its home page) has handled its first events.
    double StartMs() const { return startMs_; }
    TDM &Dm() { return *dm_; }
    test::FakeUiServices &Ui() { return *ui_; }
    QString Folder() const { return QString::fromStdString(dir_.path()); }

    // Chooses the range preset "all readings" (which rebuilds the page).
    void ShowAllReadings();
    // Shows report tab index with its view rebuilt, and paints the window.
    void ShowTab(int index);
    // The shown readings read on the program's connection by the statement the data list runs for
    // the range "All" (the same text, ORDER BY included), every column's value taken.
    int SelectReadings();
    // The full name of the patient shown.
    QString PatientName();

private:
    test::ScopedFakeUi ui_;
    test::TempDir dir_;
    std::unique_ptr<TDM> dm_;
    std::unique_ptr<TFrmMain> window_;
    double startMs_ = 0;
};

} // namespace vmk::bench
