/*
 * Tests the time-slot box, whose seven start and end edits take their texts from the restore
 * button and the spin arrows, and whose SlotOfTime classifies a time by reading those shown texts
 * back. The fixture's helpers collect the edit texts and classify a time on a fixed date. Each
 * test first restores the defaults, then clicks spins, and then checks the texts, the slot
 * numbers, the PatientChanged flag or the slot types that a recalculation writes to Result_Log.
 */
#include "main_window_fixture.h"

#include "widgets/form_controls.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace vmk;
using vmk::test::MainWindowTest;

class TimeSlotBox : public MainWindowTest {
protected:
    QStringList Starts()
    {
        QStringList texts;
        for (QLineEdit *edit : w().edtTimeSlotStart)
            texts << edit->text();
        return texts;
    }
    QStringList Ends()
    {
        QStringList texts;
        for (QLineEdit *edit : w().edtTimeSlotEnd)
            texts << edit->text();
        return texts;
    }
    // Probes hh:mm:30 on a fixed date, so each probe lies inside its minute rather than on a slot
    // boundary.
    int SlotAt(int hour, int minute) { return w().SlotOfTime(QDateTime(QDate(2012, 6, 13), QTime(hour, minute, 30))); }
};

TEST_F(TimeSlotBox, RestoreWritesTheDefaultHoursAndMarksThePatientChanged)
{
    w().btnRestoreTimeSlot->click();
    EXPECT_TRUE(w().PatientChanged);
    EXPECT_EQ(Starts(), QStringList({"6:00", "9:00", "11:00", "13:00", "16:00", "19:00", "22:00"}));
    // Each end is one minute before the next start, and the last slot wraps past midnight: 22:00
    // to 5:59.
    EXPECT_EQ(Ends(), QStringList({"8:59", "10:59", "12:59", "15:59", "18:59", "21:59", "5:59"}));

    // Marked again although nothing changes.
    w().PatientChanged = false;
    w().btnRestoreTimeSlotClick();
    EXPECT_TRUE(w().PatientChanged);
}

TEST_F(TimeSlotBox, SlotOfTimeReadsTheShownHoursForEveryHourOfTheDay)
{
    w().btnRestoreTimeSlotClick();
    // Slot numbers are the 1-based edit rows: hour 6 falls in row 0 ("6:00"), so slot 1, and hours
    // 22 to 5 fall in row 6 ("22:00" to "5:59"), so slot 7.
    const int defaults[24] = {7, 7, 7, 7, 7, 7, 1, 1, 1, 2, 2, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7};
    for (int h = 0; h < 24; ++h) {
        EXPECT_EQ(SlotAt(h, 0), defaults[h]) << h;
        EXPECT_EQ(SlotAt(h, 59), defaults[h]) << h;
    }

    // Night up eight times: 22 -> 6, pushing Before Breakfast to 7.
    for (int i = 0; i < 8; ++i)
        w().spinNight->UpArrow()->click();
    EXPECT_EQ(Starts(), QStringList({"7:00", "9:00", "11:00", "13:00", "16:00", "19:00", "6:00"}));
    EXPECT_EQ(w().edtTimeSlotEnd[0]->text(), QStringLiteral("8:59"));
    EXPECT_EQ(w().edtTimeSlotEnd[6]->text(), QStringLiteral("6:59"));
    // Night now covers only 6:00 to 6:59, so hour 6 gives 7, hour 7 gives 1, and slot 6 runs from
    // 19:00 round to 5:59.
    const int shifted[24] = {6, 6, 6, 6, 6, 6, 7, 1, 1, 2, 2, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 6, 6};
    for (int h = 0; h < 24; ++h)
        EXPECT_EQ(SlotAt(h, 30), shifted[h]) << h;
}

TEST_F(TimeSlotBox, NightUpTwiceWrapsWithoutPushing)
{
    w().btnRestoreTimeSlotClick();
    w().PatientChanged = false;
    w().spinNight->UpArrow()->click();
    EXPECT_TRUE(w().PatientChanged);
    w().spinNight->UpArrow()->click();
    EXPECT_EQ(w().edtTimeSlotStart[6]->text(), QStringLiteral("0:00"));
    EXPECT_EQ(w().edtTimeSlotStart[0]->text(), QStringLiteral("6:00"));
    // Night now starts at 0:00, so 23:10 still falls in the evening slot 6, and 0:10 falls in slot
    // 7.
    EXPECT_EQ(SlotAt(23, 10), 6);
    EXPECT_EQ(SlotAt(0, 10), 7);
}

TEST_F(TimeSlotBox, AfterBreakfastDownPushesBeforeBreakfast)
{
    w().btnRestoreTimeSlotClick();
    for (int i = 0; i < 3; ++i)
        w().spinAfBreakfast->DownArrow()->click();
    // Three downs move After Breakfast from 9:00 to 6:00; Before Breakfast moves ahead of it to
    // 5:00, and the night's end follows as 4:59.
    EXPECT_EQ(w().edtTimeSlotStart[1]->text(), QStringLiteral("6:00"));
    EXPECT_EQ(w().edtTimeSlotStart[0]->text(), QStringLiteral("5:00"));
    EXPECT_EQ(w().edtTimeSlotEnd[6]->text(), QStringLiteral("4:59"));
}

TEST_F(TimeSlotBox, EmptySlotEditsCannotBeClassified)
{
    for (QLineEdit *edit : w().edtTimeSlotStart)
        edit->clear();
    EXPECT_THROW(SlotAt(8, 0), SlotTextError);
    // Called directly: an exception must not unwind through Qt's own code.
    EXPECT_THROW(w().spinBfBreakfastClick(w().spinBfLunch, false), SlotTextError);
    // The throwing handler leaves the edit as it was, with no partial write.
    EXPECT_TRUE(w().edtTimeSlotStart[2]->text().isEmpty());
}

TEST_F(TimeSlotBox, TheFourteenEditsAreReadOnly)
{
    for (int i = 0; i < kSlotCount; ++i) {
        EXPECT_TRUE(w().edtTimeSlotStart[i]->isReadOnly());
        EXPECT_TRUE(w().edtTimeSlotEnd[i]->isReadOnly());
        // Each spin's tag equals its row, so a handler can tell which row it belongs to.
        EXPECT_EQ(w().SlotSpins()[i]->Tag(), i);
    }
}

TEST_F(TimeSlotBox, RecalculationGivesEveryReadingOfThePatientTheSlotOfItsTime)
{
    const struct {
        int patient;
        const char *time;
        int slotAfter;
    } readings[] = {{7, "05:59:59", 6}, {7, "06:00:00", 7}, {7, "07:30:00", 1},
                    {7, "21:59:00", 6}, {7, "23:10:00", 6}, {8, "06:00:00", 3}};
    for (const auto &r : readings)
        dm->ExecSQL(QStringLiteral("Insert Into Result_Log (fPatientID, fTime, fSlotType) Values (?, ?, 3)"),
                    {r.patient, QString::fromLatin1(r.time)});
    // Night starts at 6, pushing Before Breakfast to 7.
    w().btnRestoreTimeSlotClick();
    for (int i = 0; i < 8; ++i)
        w().spinNight->UpArrow()->click();

    w().RecalcSlotTypes(QStringLiteral("7"));
    for (const auto &r : readings) {
        QVariant slot;
        dm->LookupValue(QStringLiteral("fSlotType"), QStringLiteral("Result_Log"), slot,
                        QStringLiteral("fPatientID=? And fTime=?"), {r.patient, QString::fromLatin1(r.time)});
        EXPECT_EQ(slot.toInt(), r.slotAfter) << r.patient << " " << r.time;
    }
}
