#include "main_window_fixture.h"
#include "support/kill_at_mark.h"

#include <sqlcipher/sqlite3.h>

#include <QLineEdit>
#include <QPushButton>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace vmk;
using vmk::test::MainWindowTest;

namespace {

constexpr int kReadings = 115;

// The home patient with readings spread over the day, all in the slot their time has under the
// default hours, and Before Breakfast moved one hour later on the page (not yet saved).
class PatientSaveTransaction : public MainWindowTest {
protected:
    void SetUp() override
    {
        w().btnPatientClick();
        ui->boxes.clear();
        for (int i = 0; i < kReadings; ++i) {
            const QTime time(i % 24, (i * 7) % 60);
            dm->ExecSQL(QStringLiteral("Insert Into Result_Log (fPatientID, fProviderID, fTime, fSlotType) "
                                       "Values (?, ?, ?, ?)"),
                        {CurrentOperator.PatientID, CurrentOperator.ProviderID, time.toString("hh:mm:ss"),
                         SlotOfHour(time.hour(), kDefaultSlotStarts, SlotEnds(kDefaultSlotStarts))});
        }
        before = Slots();
        // Every start one hour later: the readings of the old start hours change their slot.
        for (UpDownButton *spin : {w().spinNight, w().spinAfDinner, w().spinBfDinner, w().spinAfLunch, w().spinBfLunch,
                                   w().spinAfBreakfast, w().spinBfBreakfast})
            spin->UpArrow()->click();
        ASSERT_EQ(w().edtTimeSlotStart[0]->text(), QStringLiteral("7:00"));
        ASSERT_TRUE(w().PatientChanged);
    }
    int StoredStart()
    {
        return dm->adoConn
            .QueryValue(QStringLiteral("Select fBf_breakfast from Patient_Info where fID=?"),
                        {CurrentOperator.PatientID})
            ->toInt();
    }
    QVariantList Slots()
    {
        QVariantList stored;
        SqlStatement query(dm->adoConn, QStringLiteral("Select fSlotType from Result_Log where fPatientID=? "
                                                       "order by fID"));
        query.BindAll({CurrentOperator.PatientID});
        while (query.Step())
            stored << query.ColumnValue(0);
        return stored;
    }
    QVariantList before;
};

// Counts the re-slotted readings of a save; at the chosen one it tells the parent and waits for
// the end.
struct KillPoint {
    int writeFd;
    int at;
    int seen = 0;
};

void StopAtReading(void *data, int, const char *, const char *table, sqlite3_int64)
{
    auto *point = static_cast<KillPoint *>(data);
    if (QLatin1String(table).compare(QLatin1String("Result_Log"), Qt::CaseInsensitive) == 0 &&
        ++point->seen == point->at) {
        (void)!write(point->writeFd, "m", 1);
        pause();
    }
}

} // namespace

TEST_F(PatientSaveTransaction, AKilledSaveLeavesTheOldHoursAndTheOldSlots)
{
    for (const int killAt : {1, 23, kReadings}) {
        const char where = test::KillChildAtMark([&](int markFd) {
            KillPoint point{markFd, killAt};
            sqlite3_update_hook(dm->adoConn.Handle(), StopAtReading, &point);
            w().SavePatient(nullptr);
        });
        EXPECT_EQ(where, 'm') << killAt;
        EXPECT_EQ(StoredStart(), 6) << killAt;
        EXPECT_EQ(Slots(), before) << killAt;
    }

    // The same save, not killed, stores both.
    ASSERT_TRUE(w().SavePatient(nullptr));
    EXPECT_EQ(StoredStart(), 7);
    const QVariantList after = Slots();
    ASSERT_EQ(after.size(), kReadings);
    SlotHours starts = kDefaultSlotStarts;
    for (int &hour : starts)
        NextHour(hour);
    int moved = 0;
    for (int i = 0; i < kReadings; ++i) {
        EXPECT_EQ(after[i].toInt(), SlotOfHour(i % 24, starts, SlotEnds(starts))) << i;
        moved += after[i] != before[i];
    }
    EXPECT_GT(moved, 0);
}

TEST_F(PatientSaveTransaction, AFailedReslotStoresNothingAndSaysWhy)
{
    // A time no reading can have, written by another program.
    dm->ExecSQL(QStringLiteral("Update Result_Log set fTime='late' where fID=(Select max(fID) from Result_Log)"));
    const QVariantList stored = Slots();
    EXPECT_FALSE(w().SavePatient(w().btnSavePatient));
    ASSERT_EQ(ui->boxes.size(), 1);
    EXPECT_TRUE(ui->boxes[0].text.startsWith(QStringLiteral("Error in saving data\r\n")));
    EXPECT_TRUE(ui->boxes[0].text.contains(QStringLiteral("late"))) << ui->boxes[0].text.toStdString();
    EXPECT_EQ(StoredStart(), 6);
    EXPECT_EQ(Slots(), stored);
    EXPECT_EQ(dm->qryCheckData.FieldByName(QStringLiteral("fBf_breakfast")).AsInteger(), 6)
        << "the window's row reads the stored one again";
    EXPECT_EQ(CurrentOperator.PatientID, dm->qryCheckData.FieldByName(QStringLiteral("fID")).AsInteger());
    EXPECT_TRUE(w().PatientChanged) << "the changes stay on the page for another try";
    EXPECT_FALSE(dm->adoConn.InTransaction());
}
