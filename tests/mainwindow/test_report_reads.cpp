// One user action reads the shown readings once: the report page rebuilds its views from one read,
// and nothing else on the way (the patient's scroll, a page shown, a tab shown) reads them again.

#include "report_views_fixture.h"

#include <QComboBox>
#include <functional>

namespace vmk {
namespace {

using test::ReportViewsTest;

class ReportReadsTest : public ReportViewsTest {
protected:
    // A second patient of the provider with two readings, both patients in both patient lists,
    // the report page shown.
    void AddSecondPatient()
    {
        second = dm->NewID();
        // A copy of the shown patient's row under another name.
        dm->ExecSQL("CREATE TEMP TABLE Copied AS SELECT * FROM Patient_Info WHERE fID = ?", {patient});
        dm->ExecSQL("UPDATE Copied SET fID = ?, fFirstName = 'Ann', fLastName = 'Roe', fFullName = 'Roe,Ann'",
                    {second});
        dm->ExecSQL("INSERT INTO Patient_Info SELECT * FROM Copied");
        dm->ExecSQL("DROP TABLE Copied");
        for (int day : {4, 5})
            dm->ExecSQL("INSERT INTO Result_Log (fPatientID, fProviderID, fDateTime, fDate, fTime, fValue1, fValue2, "
                        "fValueOverRange, fSlotType, fValueType, fValueStatus) VALUES (?, ?, ?, ?, ?, 140, 7.8, 0, 1, "
                        "1, 1)",
                        {second, CurrentOperator.ProviderID, QDateTime(QDate(2012, 6, day), QTime(8, 0)),
                         QDate(2012, 6, day), QTime(8, 0)});
        const QString shown = w().cboSelPatient->currentText();
        w().FillPatientCombo(w().cboSelPatient);
        w().FillPatientCombo(w().cboSelPatient2);
        for (QComboBox *combo : {w().cboSelPatient, w().cboSelPatient2})
            combo->setCurrentIndex(combo->findText(shown));
        w().ShowPatientOnForm(shown);
    }
    void ChoosePatient(const char *name)
    {
        w().cboSelPatient2->setCurrentIndex(w().cboSelPatient2->findText(QLatin1String(name)));
        w().cboSelPatientChange(w().cboSelPatient2);
    }
    // Every reading shown is the current patient's.
    bool AllOfTheCurrentPatient()
    {
        for (int r = 0; r < Readings().RecordCount(); ++r)
            if (Readings().ValueAt(r, QLatin1String(col::fPatientID)).toInt() != CurrentOperator.PatientID)
                return false;
        return true;
    }

    int second = 0;
};

TEST_F(ReportReadsTest, EachActionReadsTheShownReadingsOnce)
{
    AddReadings({101, 102, 103, 104});
    AddSecondPatient();
    w().MainPage->setCurrentIndex(kReportPage);
    w().RefreshReports();
    struct Case {
        const char *action;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"Refresh", [&] { w().btnRefreshClick(); }},
        {"range All chosen",
         [&] {
             w().cboData_DateRange->setCurrentIndex(0);
             w().cboData_DateRangeChange();
         }},
        {"range of own dates chosen",
         [&] {
             w().cboData_DateRange->setCurrentIndex(7);
             w().cboData_DateRangeChange();
         }},
        {"a date edit left",
         [&] {
             w().cboData_DateFrom->setText("2012-06-02");
             w().cboData_DateFromExit();
         }},
        {"unit saved", [&] { SaveUnit("mmol/L"); }},
        {"reading deleted",
         [&] {
             Readings().SetRecNo(1);
             ui->answers = {MsgResult::Yes};
             w().pmDeleteRecordClick();
         }},
        {"patient chosen", [&] { ChoosePatient("Roe,Ann"); }},
        {"patient chosen again", [&] { ChoosePatient("Home,Home"); }},
        {"the other patient chosen", [&] { ChoosePatient("Roe,Ann"); }},
        {"patient deleted",
         [&] {
             ui->answers = {MsgResult::Yes};
             w().btnDeletePatientClick();
             EXPECT_NE(CurrentOperator.PatientID, second);
         }},
    };
    for (const Case &c : cases) {
        const qint64 before = Readings().RowsRead();
        c.act();
        EXPECT_GT(Readings().RecordCount(), 0) << c.action;
        EXPECT_EQ(Readings().RowsRead() - before, Readings().RecordCount()) << c.action;
        EXPECT_TRUE(AllOfTheCurrentPatient()) << c.action;
    }
}

// The data list is rebuilt by every refresh, so showing its tab afterwards reads nothing.
TEST_F(ReportReadsTest, TheDataListTabShownAfterARefreshReadsNothing)
{
    AddReadings({101, 102});
    w().MainPage->setCurrentIndex(kReportPage);
    ShowTab(1);
    w().btnRefreshClick();
    const qint64 before = Readings().RowsRead();
    ShowTab(0);
    EXPECT_EQ(Readings().RowsRead(), before);
    EXPECT_EQ(Values(), (QList<int>{101, 102}));
}

} // namespace
} // namespace vmk
