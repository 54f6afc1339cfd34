/*
 * Tests the assignment page, where downloaded readings wait in the temp tables until the user
 * appends them to Result_Log or cancels them. SetUp makes a new patient of the current provider
 * the current patient, fills the slot hours, and sets the targets and the meter range. Import
 * loads records through the shared-data loader, writes the shown patient's name into the meter
 * row, opens the page and marks records as pending, just as a download does. The tests then call
 * the window's click and key handlers directly. They check Result_Log, the temp tables, the
 * patient row, the message boxes and the page shown.
 */
#include "test_meter_page_fixture.h"

#include "mainwindow/main_db_import.h"
#include "widgets/dataset_model.h"
#include "widgets/date_edit.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

using namespace vmk;
using vmk::test::MeterWindowTest;

namespace {

class AssignTest : public MeterWindowTest {
protected:
    void SetUp() override
    {
        ShowWindowOn(QStringLiteral("Vorlen Zarnik"));
        // A patient of the guest is the current one.
        dm->ExecSQL(QStringLiteral("Insert into Patient_Info (fID, fProviderID, fFullName) values (?, ?, ?)"),
                    {dm->NewID(), CurrentOperator.ProviderID, QStringLiteral("Doe,Jane")});
        // The patient id is taken from the query's current row after the requery, so it is the
        // first row returned for this provider. The assertion stops the fixture if the insert
        // above is not among them.
        dm->qryCheckData.ParamByName(QStringLiteral("ProviderID")).SetValue(CurrentOperator.ProviderID);
        dm->qryCheckData.Requery();
        ASSERT_FALSE(dm->qryCheckData.IsEmpty());
        CurrentOperator.PatientID = dm->qryCheckData.FieldByName(QStringLiteral("fID")).AsInteger();
        // The combo is filled after PatientID is set, so that the new patient is in its list.
        w().FillPatientCombo(w().cboSelPatient2);
        // The slot hours shown on the patient page: 3-hour slots from 05:00.
        for (int i = 0; i < kSlotCount; ++i) {
            // Two-digit padding gives slot 0 as 05:00 to 07:59 and slot 5 as 20:00 to 22:59. The
            // append test expects 07:05 to be stored as slot type 1 and 22:30 as slot type 6.
            w().edtTimeSlotStart[i]->setText(QStringLiteral("%1:00").arg(5 + 3 * i, 2, 10, QLatin1Char('0')));
            w().edtTimeSlotEnd[i]->setText(QStringLiteral("%1:59").arg(7 + 3 * i, 2, 10, QLatin1Char('0')));
        }
        // These targets and the meter range below decide the derived fields. The value 126 lies
        // between 80 and 180, and 601 lies above RangeHi 600, so only 601 is marked over range.
        CurrentOperator.TargetHi = 180;
        CurrentOperator.TargetLo = 80;
        CurrentOperator.TargetHypo = 70;
        GlobalOption.MeterSetting.RangeHi = 600;
        GlobalOption.MeterSetting.RangeLow = 20;
    }
    void Import(const std::string &records)
    {
        PutItem(records);
        // ASSERT_ in a void helper returns from the helper only, so the calling test goes on after
        // a failure here.
        ASSERT_EQ(LoadShareDataToTemp(w()), 0);
        NameTheShownPatient();
        // RecordsPending is set by hand because the tests check that a successful append or a
        // cancel clears it, and that a failed append keeps it.
        w().MainPage->setCurrentIndex(kAssignPage);
        w().RecordsPending = true;
    }
    // The meter row names the shown patient.
    void NameTheShownPatient()
    {
        const QString name = PatientValue("fFullName").toString();
        ASSERT_FALSE(name.isEmpty());
        // The append looks up the patient by this name. Any other name gives the "not exists"
        // message checked in the unknown-patient test.
        dm->qryMeters.Edit();
        dm->qryMeters.FieldByName(QStringLiteral("fPatient")).SetValue(name);
        dm->qryMeters.Post();
    }
    // A download from the simulated meter, assigned to the shown patient and appended.
    void DownloadAndAppend()
    {
        Download();
        // On failure the message box texts are printed, since a box is what usually keeps the
        // download off the assign page.
        ASSERT_EQ(Page(), kAssignPage) << BoxTexts().join(QLatin1Char('|')).toStdString();
        NameTheShownPatient();
        // The row is named again after the download, because the download fills the meter row
        // itself.
        w().btnAppendRecToDBClick(nullptr);
    }
};

} // namespace

// The click reads the shown readings once: with the new ones, for the patient who received them,
// in the range the append sets.
TEST_F(AssignTest, AppendReadsTheShownReadingsOnce)
{
    Import("2012-06-13 07:05:00 126 1\r\n2012-06-12 22:30:00 140 1\r\n");
    const Dataset &readings = dm->qryCheckDataEntry;
    // The counter is sampled before the click, so the difference counts only the rows that the
    // append reads.
    const qint64 before = readings.RowsRead();
    w().btnAppendRecToDBClick(nullptr);
    EXPECT_EQ(Page(), kReportPage);
    ASSERT_EQ(readings.RecordCount(), 2);
    // Two readings read two rows: each shown reading is read once and not again.
    EXPECT_EQ(readings.RowsRead() - before, 2);
}

TEST_F(AssignTest, AppendStoresTheCheckedReadingsWithTheirDerivedFields)
{
    // The first transfer date is set after every imported reading, so the test can see it move
    // back to the earliest stored day.
    dm->ExecSQL(QStringLiteral("Update Patient_Info set fFirst_transfer_date='2012-07-01 00:00:00' where fID=?"),
                {CurrentOperator.PatientID});
    Import("2012-06-13 07:05:00 126 1\r\n2012-06-10 22:30:00 601 4\r\n2012-06-11 12:00:00 100 0\r\n");
    const int stored = Count("Result_Log");
    // The third record is left out.
    dm->qryMetersRec.Last();
    w().GridRecordsCellClick(0);
    EXPECT_EQ(w().RecordsCheckState, 1);
    EXPECT_EQ(w().GPMeterRecords->title(), QStringLiteral("Records:3(Checked:2)"));

    // The patient selection is cleared so that the check below shows the append selecting the
    // patient who received the readings.
    w().cboSelPatient2->setCurrentIndex(-1);
    w().btnAppendRecToDBClick(nullptr);
    EXPECT_EQ(Count("Result_Log"), stored + 2);
    EXPECT_EQ(w().cboSelPatient2->currentText(), PatientValue("fFullName").toString());
    // The unchecked reading, 100, is not stored at all.
    EXPECT_EQ(Stored("count(*)", 100).toInt(), 0);
    EXPECT_EQ(Stored("fPatientID", 126).toInt(), CurrentOperator.PatientID);
    // 126 / 18 gives exactly 7.0.
    EXPECT_EQ(Stored("fValue2", 126).toDouble(), 7.0);
    EXPECT_EQ(Stored("fValueHiLow", 126).toInt(), 3);
    EXPECT_TRUE(Stored("fValueOverRange", 126).isNull());
    EXPECT_EQ(Stored("fValueOverRange", 601).toInt(), 1);
    EXPECT_EQ(Stored("fValueHiLow", 601).toInt(), 1);
    EXPECT_EQ(Stored("fDateTime", 126).toString(), QStringLiteral("2012-06-13 07:05:00"));
    // 2012-06-13 is a Wednesday, stored as 4, so Sunday counts as 1. The 2099 test's Thursday as 5
    // agrees.
    EXPECT_EQ(Stored("fWeek", 126).toInt(), 4);
    EXPECT_EQ(Stored("fMeterID", 126).toString(), QStringLiteral("M-1"));
    EXPECT_EQ(Stored("fSlotType", 126).toInt(), 1);
    EXPECT_EQ(Stored("fSlotType", 601).toInt(), 6);
    EXPECT_EQ(Stored("fMeterType", 126).toInt(), w().cboChooseMeter->currentIndex());
    // Code 4 on a model other than Tavin or Xevo is a control reading.
    EXPECT_EQ(Stored("fValueType", 601).toInt(), 3);
    EXPECT_EQ(Stored("fValueStatus", 601).toInt(), 2);
    EXPECT_EQ(Stored("fControl", 601).toInt(), 4);

    EXPECT_EQ(PatientValue("fLast_record_date").toString(), QStringLiteral("2012-06-10 00:00:00"));
    // It moves from 2012-07-01 back to the day of the earliest stored reading.
    EXPECT_EQ(PatientValue("fFirst_transfer_date").toString(), QStringLiteral("2012-06-10 00:00:00"));
    EXPECT_EQ(PatientValue("fLast_transfer_date").toString(), QStringLiteral("2012-06-13 09:05:05"));
    EXPECT_EQ(PatientValue("fLast_transfer_meter").toString(), QStringLiteral("Vorlen Zarnik"));
    // A successful append empties both temp tables.
    EXPECT_EQ(Count("Temp_Meters") + Count("Temp_Records"), 0);
    EXPECT_EQ(Page(), kReportPage);
    EXPECT_FALSE(w().RecordsPending);
}

// A meter's two-digit year is a year from 2000 on, also where the window around today would read
// it as a year of the last century.
TEST_F(AssignTest, AReadingOfNinetyNineIsStoredIn2099AndNotAgainByTheNextDownload)
{
    dm->ExecSQL(QStringLiteral("Update Patient_Info set fFirst_transfer_date='2012-07-01 00:00:00' where fID=?"),
                {CurrentOperator.PatientID});
    w().cboChooseMeter->setCurrentIndex(w().cboChooseMeter->findText(QStringLiteral("Vorlen Xevo")));
    ASSERT_EQ(w().cboChooseMeter->currentText(), QStringLiteral("Vorlen Xevo"));
    // The record carries only the two-digit year 99.
    const std::string record = sim::RecordA(sim::Reading{12, 31, 99, 23, 59, 100, 0, 0});
    ASSERT_EQ(record, "12 31 99 23 59 100 0");
    Attach(1, Meter({record}, sim::Family::C));
    const int stored = Count("Result_Log");

    DownloadAndAppend();
    EXPECT_EQ(Count("Result_Log"), stored + 1);
    EXPECT_EQ(Stored("fDateTime", 100).toString().toStdString(), "2099-12-31 23:59:00");
    EXPECT_EQ(Stored("fDate", 100).toString().toStdString(), "2099-12-31");
    EXPECT_EQ(Stored("fWeek", 100).toInt(), 5); // a Thursday
    EXPECT_EQ(PatientValue("fLast_record_date").toString().toStdString(), "2099-12-31 00:00:00");
    // A reading in 2099 is later than 2012-07-01, so the first transfer date stays as it was.
    EXPECT_EQ(PatientValue("fFirst_transfer_date").toString().toStdString(), "2012-07-01 00:00:00");
    EXPECT_EQ(CurrentOperator.LastRecordDate.date(), QDate(2099, 12, 31));

    // The boxes are cleared so that the second download's messages can be read by their position.
    ui->boxes.clear();
    Download();
    EXPECT_EQ(BoxTexts().value(1), QStringLiteral("Duplicated records, so not save!"));
    EXPECT_EQ(Page(), kMeterPage);
    // The second download is refused as a duplicate: the meter page stays and no row is added.
    EXPECT_EQ(Count("Result_Log"), stored + 1);
}

// A reading whose date or time is none is named to the user at once; the others of the download
// are stored as usual.
TEST_F(AssignTest, AReadingWhoseDateOrTimeIsNoneIsNamedAndTheOthersAreStored)
{
    // The second reading has hour 25 and minute 61, and the third has the date 30 February.
    // Neither can be made a date-time; the first and fourth are valid.
    Attach(1, Meter({sim::RecordB(sim::Reading{6, 13, 12, 7, 5, 126, 1, 0}),
                     sim::RecordB(sim::Reading{6, 13, 12, 25, 61, 127, 1, 0}),
                     sim::RecordB(sim::Reading{2, 30, 12, 8, 0, 128, 1, 0}),
                     sim::RecordB(sim::Reading{6, 13, 12, 9, 5, 129, 1, 0})}));
    const int stored = Count("Result_Log");
    DownloadAndAppend();
    // Box 1 is the warning; box 0 comes from the earlier part of the download.
    ASSERT_EQ(ui->boxes.size(), 2) << BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ui->boxes[1].icon, MsgIcon::Warning);
    EXPECT_EQ(ui->boxes[1].text, QStringLiteral("These readings from the meter could not be read and are not "
                                                "stored:\r\n2012-06-13 25:61:00 127 1\r\n2012-02-30 08:00:00 128 1"));
    // Only 126 and 129 are stored, each once.
    EXPECT_EQ(Count("Result_Log"), stored + 2);
    EXPECT_EQ(Stored("count(*)", 126).toInt(), 1);
    EXPECT_EQ(Stored("count(*)", 129).toInt(), 1);
    EXPECT_EQ(Count("Temp_Meters") + Count("Temp_Records"), 0);
    EXPECT_EQ(Page(), kReportPage);
}

TEST_F(AssignTest, AnUncheckedMeterOrAnUnknownPatientTransfersNothing)
{
    Import("2012-06-13 07:05:00 126 1\r\n");
    const int stored = Count("Result_Log");
    dm->qryMeters.Edit();
    // Unchecking the meter row makes the append skip the whole download. The temp records are
    // still emptied.
    dm->qryMeters.FieldByName(QStringLiteral("fCheck")).SetValue(false);
    w().btnAppendRecToDBClick(nullptr);
    EXPECT_EQ(Count("Result_Log"), stored);
    EXPECT_EQ(Count("Temp_Records"), 0);

    Import("2012-06-13 07:05:00 126 1\r\n");
    dm->qryMeters.Edit();
    // This name matches no patient, so the append stores nothing and reports the name. The
    // apostrophe is part of the name the message must show.
    dm->qryMeters.FieldByName(QStringLiteral("fPatient")).SetValue(QStringLiteral("O'Nobody"));
    ui->boxes.clear();
    w().btnAppendRecToDBClick(nullptr);
    EXPECT_EQ(Count("Result_Log"), stored);
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("Patient (O'Nobody) not exists!")});
    EXPECT_EQ(Page(), kReportPage);
}

TEST_F(AssignTest, AFailedTransferKeepsTheDownloadOnThePageAndSaysWhy)
{
    std::string readings;
    const QDateTime start(QDate(2012, 6, 13), QTime(0, 0));
    // 300 readings, 600 seconds apart, starting at midnight of 2012-06-13. Their values run from
    // 100 to 399, so no two are duplicates.
    for (int i = 0; i < 300; ++i)
        readings += start.addSecs(600 * i).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ")).toStdString() +
                    std::to_string(100 + i) + " 1\r\n";
    Import(readings);
    const int stored = Count("Result_Log");
    // The database cannot grow: as on a full disk.
    dm->ExecSQL(QStringLiteral("Vacuum"));
    const int pages = dm->adoConn.QueryValue(QStringLiteral("PRAGMA page_count"))->toInt();
    dm->adoConn.QueryValue(QStringLiteral("PRAGMA max_page_count=%1").arg(pages));
    ui->boxes.clear();
    w().btnAppendRecToDBClick(nullptr);
    EXPECT_EQ(Count("Result_Log"), stored);
    // After the failure all 300 readings stay in the temp table, and the page stays open with
    // RecordsPending set, so the user can try again.
    EXPECT_EQ(Count("Temp_Records"), 300);
    ASSERT_EQ(ui->boxes.size(), 1);
    EXPECT_EQ(ui->boxes[0].icon, MsgIcon::Error);
    EXPECT_TRUE(ui->boxes[0].text.startsWith(QStringLiteral("Error in saving data\r\n")))
        << ui->boxes[0].text.toStdString();
    EXPECT_TRUE(ui->boxes[0].text.contains(QStringLiteral("full"))) << ui->boxes[0].text.toStdString();
    EXPECT_EQ(Page(), kAssignPage);
    EXPECT_TRUE(w().RecordsPending);

    // Lifting the limit lets the same click store all 300 from the kept download.
    dm->adoConn.QueryValue(QStringLiteral("PRAGMA max_page_count=1000000"));
    w().btnAppendRecToDBClick(nullptr);
    EXPECT_EQ(Count("Result_Log"), stored + 300);
    EXPECT_EQ(Page(), kReportPage);
}

TEST_F(AssignTest, CancelDropsTheDownloadAndLeavesTheReadingsAlone)
{
    Import("2012-06-13 07:05:00 126 1\r\n");
    const int stored = Count("Result_Log");
    // Cancel empties both temp tables, adds nothing to Result_Log, and leads to the report page
    // like an append does.
    w().btnCancelRecDataClick(nullptr);
    EXPECT_EQ(Count("Result_Log"), stored);
    EXPECT_EQ(Count("Temp_Meters") + Count("Temp_Records"), 0);
    EXPECT_EQ(Page(), kReportPage);
    EXPECT_FALSE(w().RecordsPending);
}

TEST_F(AssignTest, TheTitleClickChecksAllWhenNoneIsCheckedAndUnchecksAllOtherwise)
{
    Import("2012-06-13 07:05:00 126 1\r\n2012-06-13 08:05:00 127 1\r\n");
    ASSERT_EQ(w().RecordsCheckState, 2);
    // All readings are checked after the import, so the title click unchecks all of them.
    w().GridRecordsTitleBtnClick(0);
    EXPECT_EQ(w().RecordsCheckState, 0);
    EXPECT_EQ(w().GPMeterRecords->title(), QStringLiteral("Records:2(Checked:0)"));
    w().GridRecordsTitleBtnClick(0);
    EXPECT_EQ(w().RecordsCheckState, 2);
    // TitleImage 2 shows all checked. After the cell click below unchecks one record, it shows 1,
    // some checked.
    EXPECT_EQ(w().GridRecordsModel->TitleImage(0), 2);
    w().GridRecordsCellClick(0);
    EXPECT_EQ(w().GridRecordsModel->TitleImage(0), 1);
    // A click on another column's title leaves the checks alone.
    w().GridRecordsTitleBtnClick(1);
    EXPECT_EQ(w().RecordsCheckState, 1);
}

TEST_F(AssignTest, AReadingWhoseDerivedFieldsFailIsNotStored)
{
    // With no slot start times, a reading's slot cannot be derived. The append then stores
    // nothing, empties the temp records and lists the reading in a warning.
    for (int i = 0; i < kSlotCount; ++i)
        w().edtTimeSlotStart[i]->clear();
    Import("2012-06-13 07:05:00 126 1\r\n");
    const int stored = Count("Result_Log");
    ui->boxes.clear();
    w().btnAppendRecToDBClick(nullptr);
    EXPECT_EQ(Count("Result_Log"), stored);
    EXPECT_EQ(Count("Temp_Records"), 0);
    // The user is told which reading was not stored.
    ASSERT_EQ(ui->boxes.size(), 1);
    EXPECT_EQ(ui->boxes[0].icon, MsgIcon::Warning);
    EXPECT_EQ(ui->boxes[0].text, QStringLiteral("These readings could not be stored:\r\n12-06-13 07:05:00 126"));
}

TEST_F(AssignTest, TheMeterGridTakesOnlyLeftRightAndBackspace)
{
    Import("2012-06-13 07:05:00 126 1\r\n");
    QTableView *grid = w().GridMeter;
    grid->setFocus();
    // The test starts in column 1, the last column, of the meter row.
    grid->setCurrentIndex(grid->model()->index(0, 1));
    struct Case {
        Qt::Key key;
        int column;
    };
    for (const Case &c :
         {Case{Qt::Key_Left, 0}, Case{Qt::Key_Right, 1}, Case{Qt::Key_Backspace, 0}, Case{Qt::Key_Right, 1},
          Case{Qt::Key_Space, 1}, Case{Qt::Key_Delete, 1}, Case{Qt::Key_Down, 1}}) {
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier,
                        c.key == Qt::Key_Space ? QStringLiteral(" ") : QString());
        QCoreApplication::sendEvent(grid, &press);
        EXPECT_EQ(grid->currentIndex().column(), c.column) << c.key;
    }
    // Space on the grid did not uncheck the meter row.
    EXPECT_TRUE(dm->qryMeters.FieldByName(QStringLiteral("fCheck")).AsBoolean());
}

namespace {

// Presses a key as the window system delivers it: to the control with the focus.
void PressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // ASSERT_NE returns from this helper only when no control has the focus, so the calling test
    // keeps running.
    QWidget *target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QString();
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
    // Processing events lets any focus change the key causes take effect before the caller checks
    // it.
    QCoreApplication::processEvents();
}

} // namespace

TEST_F(AssignTest, TabShiftTabAndControlTabLeaveTheMeterGrid)
{
    Import("2012-06-13 07:05:00 126 1\r\n");
    // Qt gives the focus to a control only inside the active window, so the window is made active
    // first.
    QApplication::setActiveWindow(&w());
    QTableView *grid = w().GridMeter;
    const struct {
        const char *what;
        int column;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool leaves;
    } cases[] = {
        {"Ctrl+Tab", 0, Qt::Key_Tab, Qt::ControlModifier, true},
        {"Ctrl+Shift+Tab", 1, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, true},
        {"Tab from the last cell", 1, Qt::Key_Tab, Qt::NoModifier, true},
        {"Shift+Tab from the first cell", 0, Qt::Key_Backtab, Qt::ShiftModifier, true},
        {"Tab from the first cell", 0, Qt::Key_Tab, Qt::NoModifier, false},
    };
    for (const auto &c : cases) {
        // Each case sets the focus and the current cell again, because the case before may have
        // moved the focus out of the grid.
        grid->setFocus(Qt::OtherFocusReason);
        grid->setCurrentIndex(grid->model()->index(0, c.column));
        QCoreApplication::processEvents();
        ASSERT_TRUE(grid->hasFocus()) << c.what;
        PressKey(c.key, c.modifiers);
        // Ctrl+Tab and Ctrl+Shift+Tab leave the grid from either cell. Plain Tab leaves only from
        // the last cell and Shift+Tab only from the first; Tab from the first cell stays inside
        // the grid.
        EXPECT_EQ(!grid->hasFocus(), c.leaves) << c.what;
    }
    EXPECT_TRUE(dm->qryMeters.FieldByName(QStringLiteral("fCheck")).AsBoolean());
}

TEST_F(AssignTest, SpaceTogglesTheCurrentRecordsCheck)
{
    Import("2012-06-13 07:05:00 126 1\r\n2012-06-13 08:05:00 127 1\r\n");
    QApplication::setActiveWindow(&w());
    QTableView *grid = w().GridRecords;
    grid->setFocus(Qt::OtherFocusReason);
    // The current cell is in row 1, so Space must toggle the second record and not the first.
    grid->setCurrentIndex(grid->model()->index(1, 2));
    QCoreApplication::processEvents();
    const auto checked = [this](int row) { return dm->qryMetersRec.ValueAt(row, QStringLiteral("fCheck")).toBool(); };
    ASSERT_TRUE(checked(0) && checked(1));
    PressKey(Qt::Key_Space);
    EXPECT_TRUE(checked(0));
    EXPECT_FALSE(checked(1));
    EXPECT_EQ(w().GPMeterRecords->title(), QStringLiteral("Records:2(Checked:1)"));
    // A second Space checks the same record again, and the title count follows each toggle.
    PressKey(Qt::Key_Space);
    EXPECT_TRUE(checked(1));
    EXPECT_EQ(w().GPMeterRecords->title(), QStringLiteral("Records:2(Checked:2)"));
}

TEST_F(AssignTest, NoPageButtonIsPressedOnTheAssignmentPage)
{
    // The Meter button is pressed first, so the test shows that opening the assignment page
    // releases it.
    w().btnMeterClick();
    ASSERT_TRUE(w().btnMeter->isChecked());
    Import("2012-06-13 07:05:00 126 1\r\n"); // opens the page as a download does
    for (PageButton *button : {w().btnHome, w().btnPreference, w().btnPatient, w().btnMeter, w().btnReport})
        EXPECT_FALSE(button->isChecked()) << button->objectName().toStdString();
}

TEST_F(AssignTest, TheRecordsCheckTitleIsNamedByWhatItDoes)
{
    Import("2012-06-13 07:05:00 126 1\r\n");
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(w().GridRecords);
    ASSERT_NE(table, nullptr);
    QStringList titles;
    for (int i = 0; i < table->childCount(); ++i)
        if (QAccessibleInterface *child = table->child(i); child && child->role() == QAccessible::ColumnHeader)
            titles << child->text(QAccessible::Name);
    ASSERT_FALSE(titles.isEmpty());
    // The first header is the check column, and a screen reader hears what its click does.
    EXPECT_EQ(titles.first(), QStringLiteral("Check or uncheck all records"));
}

TEST_F(AssignTest, ATransferOpensTheReportsFromThePatientsFirstTransferDate)
{
    dm->ExecSQL(QStringLiteral("Update Patient_Info set fFirst_transfer_date='2012-07-01 00:00:00' where fID=?"),
                {CurrentOperator.PatientID});
    // Preset 0 starts the report range at the patient's first transfer date.
    w().cboData_DateRange->setCurrentIndex(0);
    Import("2012-06-13 07:05:00 126 1\r\n2012-06-10 22:30:00 132 0\r\n");
    w().btnAppendRecToDBClick(nullptr);
    ASSERT_EQ(Page(), kReportPage);
    // The append moved the first transfer date back to 2012-06-10, the earliest reading, so the
    // report range starts there and ends today.
    EXPECT_EQ(w().cboData_DateFrom->Date(), QDate(2012, 6, 10));
    EXPECT_EQ(w().cboData_DateTo->Date(), ui->now.date());
}

TEST_F(AssignTest, TheReportRangePresetStartsAtThePatientsDateOrTheDayBefore)
{
    ASSERT_GE(w().cboData_DateRange->count(), 3);
    const QDate today = ui->now.date();
    struct Case {
        int preset;
        QDateTime first, last;
        QDate from;
    };
    const QDateTime june10(QDate(2012, 6, 10), QTime(0, 0));
    const QDateTime later(QDate(2012, 7, 1), QTime(0, 0));
    // With preset 1, the second case gives the day before today when LastRecordDate is 2012-07-01.
    // The third case gives 2012-06-10 when LastRecordDate is that day and FirstTransferDate is
    // later. In every case the range ends today.
    const Case cases[] = {{0, june10, later, QDate(2012, 6, 10)},
                          {1, june10, later, today.addDays(-1)},
                          {1, later, june10, QDate(2012, 6, 10)}};
    for (const Case &c : cases) {
        w().cboData_DateRange->setCurrentIndex(c.preset);
        CurrentOperator.FirstTransferDate = c.first;
        CurrentOperator.LastRecordDate = c.last;
        w().SetDateRangeFromPreset();
        EXPECT_EQ(w().cboData_DateFrom->Date(), c.from) << c.preset;
        EXPECT_EQ(w().cboData_DateTo->Date(), today) << c.preset;
    }
}
