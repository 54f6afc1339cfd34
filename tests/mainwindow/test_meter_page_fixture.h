/*
 * Sets up a main window test whose meters are simulated. Each fixture gets its own ports folder,
 * open to its owner only, and its own shared block, named from the process id and a counter. Both
 * are passed through environment variables before the block is opened. Every meter model's
 * settings file limits the port scan to COM1 and COM2. Tests attach simulated meters with Attach,
 * show the window with ShowWindowOn and call Download, which pumps events until no job runs.
 * PutItem instead fills the shared block directly.
 */
#pragma once

// The main window with simulated meters: the drivers' settings limit the port scan to COM1 and
// COM2, the ports folder and the shared block are the test's own, and message boxes are answered
// by the fake.

#include "main_window_fixture.h"

#include "data/stored_values.h"
#include "meter-sim/meter_simulator.h"
#include "meters/meter_models.h"
#include "platform/share_block.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace vmk::test {

class MeterWindowTest : public ProgramLayoutTest {
protected:
    MeterWindowTest()
    {
        // Shared by every fixture in the process, so each fixture gets a new block name; the
        // process id in the name keeps parallel test processes apart.
        static std::atomic<int> serial{0};
        ports_ = dir.file("ports");
        std::filesystem::create_directories(ports_);
        // Mode 0700. The ports-folder test shows that a folder other users may change makes the
        // download refuse every port, so the fixture's own folder must pass that check.
        std::filesystem::permissions(ports_, std::filesystem::perms::owner_all); // the user's alone
        std::filesystem::create_directories(AppPath.toStdString() + "Dll PlugIn");
        // Overwrites any value left by an earlier fixture, and is set before the window exists.
        setenv("VMK_PORTS_DIR", ports_.c_str(), 1);
        const std::string shm = "/vmk-test-meterpage-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
        setenv("VMK_SHM_NAME", shm.c_str(), 1);
        // Opened only after VMK_SHM_NAME holds this fixture's name.
        OpenShareData(kProgramBlockSize);
        // One settings file per model, with CRLF line ends, so whichever model a test picks scans
        // only ports 1 and 2.
        for (int i = 0; i < kMeterModelCount; ++i)
            WriteTextFile(AppPath.toStdString() + "Dll PlugIn/" + AllMeterModels()[i].FileBaseName + ".ini",
                          "[METER]\r\nStartComm=1\r\nEndComm=2\r\n");
    }
    // The window goes first, while the block it may still use is open. The variables are cleared
    // last so the next fixture sets its own.
    ~MeterWindowTest() override
    {
        window.reset();
        CloseShareData();
        unsetenv("VMK_SHM_NAME");
        unsetenv("VMK_PORTS_DIR");
    }

    // Links the simulator's new meter to the given port number in this fixture's ports folder.
    // Returns the simulator's index for the meter.
    int Attach(int com, sim::MeterState state)
    {
        const int meter = sim.AddMeter(std::move(state));
        sim.LinkPort(ports_, com, meter);
        return meter;
    }
    // The default id "M-1" matches PutItem's default meterId.
    static sim::MeterState Meter(std::vector<std::string> records, sim::Family family = sim::Family::E,
                                 std::string id = "M-1")
    {
        sim::MeterState s;
        s.family = family;
        s.meterId = std::move(id);
        s.records = std::move(records);
        return s;
    }

    // The model is set before CreateWindow so the new window starts with it. A zero clear pause
    // keeps clear jobs from waiting. Boxes from start-up are dropped so only the job's boxes are
    // checked.
    void ShowWindowOn(const QString &model)
    {
        GlobalOption.MeterSetting.DefaultMeterType = model;
        CreateWindow();
        w().MainPage->setCurrentIndex(kMeterPage);
        w().ClearPauseMs = 0;
        ui->boxes.clear();
    }

    // Handles the window's messages until no job runs.
    void FinishJob()
    {
        // Gives the job up to 60 s, pumping at most 20 ms at a time. The final processEvents
        // delivers what was posted as the flags dropped. The assert fails the test if the job
        // still runs.
        QDeadlineTimer deadline(60000);
        while ((w().Downloading || w().Clearing) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
        ASSERT_FALSE(w().Downloading || w().Clearing);
    }
    void Download()
    {
        w().btnDownloadMeterClick(nullptr);
        FinishJob();
    }

    // One meter item in the shared block, as a driver leaves it.
    void PutItem(const std::string &records, const std::string &crc = "123\r123", int fieldCount = 4,
                 const std::string &meterId = "M-1")
    {
        ASSERT_NE(ShareData, nullptr);
        // Zeroes everything after the first four bytes of the block, so nothing from an earlier
        // call remains. The strncpy calls below copy at most size minus one bytes, so each string
        // keeps its terminating zero.
        std::memset(reinterpret_cast<char *>(ShareData) + 4, 0, kProgramBlockSize - 4);
        ShareData->MeterCount = 1;
        TMeterDataItem &item = ShareData->MeterItems[0];
        item.FieldCount = fieldCount;
        std::strncpy(item.CRCCheck, crc.c_str(), sizeof item.CRCCheck - 1);
        std::strncpy(item.MeterID, meterId.c_str(), sizeof item.MeterID - 1);
        std::strncpy(item.FieldNames, "FDate,FTime,fOrdinalValue,FValueType", sizeof item.FieldNames);
        std::strncpy(item.Records, records.c_str(), sizeof item.Records - 1);
    }
    QStringList BoxTexts() const
    {
        QStringList texts;
        for (const FakeUiServices::Box &box : ui->boxes)
            texts << box.text;
        return texts;
    }
    int Count(const char *table)
    {
        // The table name is appended as given; the count comes back as the query's single value.
        return dm->adoConn.QueryValue(QStringLiteral("Select count(*) from ") + QLatin1String(table))->toInt();
    }
    // A field of the stored reading whose fValue1 is value, and of the current patient.
    QVariant Stored(const char *field, int value) { return StoredReading(dm->adoConn, field, value); }
    // Reads the row of whichever patient CurrentOperator holds at the time of the call.
    QVariant PatientValue(const char *field) { return StoredPatient(dm->adoConn, field, CurrentOperator.PatientID); }

    sim::MeterSimulator sim;

private:
    // Made inside the fixture's temporary dir; Attach links ports here.
    std::string ports_;
};

} // namespace vmk::test
