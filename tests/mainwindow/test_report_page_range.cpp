/*
 * Tests of the report page's date range: translated calendar hints and grid names after a language
 * change, the range presets, stored dates at or after now, the valid span of report dates, the
 * messages shown on checking or leaving a date edit, and a clock set back. Each test calls the
 * window's handlers directly through w(). The clock is ui->now, and ui->boxes gathers message box
 * texts in the order shown, so the expected lists also fix the order of the messages.
 */
#include "report_page_fixture.h"

#include "widgets/data_module_combos.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

namespace vmk {
namespace {

using test::ReportPageTest;

// After a change of language the three date edits' calendar hints and names and the report
// grids' names are in the new language.
TEST_F(ReportPageTest, ALanguageChangeTranslatesTheCalendarHintsAndTheNames)
{
    // A language folder 1035 whose Vmk.lng maps English keys to Finnish texts, one key=value per
    // line; only the keys checked below are given.
    QDir().mkpath(AppPath + "1035");
    test::WriteTextFile((AppPath + "1035/Vmk.lng").toStdString(),
                        "Previous Year=Edellinen vuosi\nPrevious Month=Edellinen kuukausi\nNext Month=Seuraava "
                        "kuukausi\nNext Year=Seuraava vuosi\nCalendar=Kalenteri\nData List=Tietoluettelo\n"
                        "Log Book=Lokikirja\n");
    // The language manager must look in AppPath before the combo is filled, or 1035 is not offered
    // and findData at 341 finds nothing.
    dm->LanMan.SetLanguagePath(AppPath);
    FillLanguageCombo(*dm, w().cboLanguage);
    // Index 1 is the previous-month hint, in the same order as the list at 344; before the change
    // it still reads the English key.
    EXPECT_EQ(w().cboData_DateFrom->CalendarHints()[1], "Previous Month");
    // Building the calendar first shows that one already made is translated too; its popup is
    // closed so it holds no input during the rest of the test.
    w().cboData_DateTo->ShowCalendar(); // the calendar exists before the change
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->hide();

    w().cboLanguage->setCurrentIndex(w().cboLanguage->findData(1035));
    w().cboLanguageSelect();
    ASSERT_TRUE(w().SavePreferences(nullptr));
    const QStringList finnish{"Edellinen vuosi", "Edellinen kuukausi", "Seuraava kuukausi", "Seuraava vuosi"};
    for (DateEdit *edit : {w().edtDateOfBirth, w().cboData_DateFrom, w().cboData_DateTo}) {
        EXPECT_EQ(edit->CalendarHints(), finnish) << edit->objectName().toStdString();
        EXPECT_EQ(edit->CalendarButton()->accessibleName(), "Kalenteri");
    }
    // The calendar's own previous-month button, found by the object name Qt gives it, must show
    // the new text in both its tooltip and its accessible name.
    auto *previous = w().cboData_DateTo->findChild<QToolButton *>(QStringLiteral("qt_calendar_prevmonth"));
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(previous->toolTip(), "Edellinen kuukausi");
    EXPECT_EQ(previous->accessibleName(), "Edellinen kuukausi");
    EXPECT_EQ(w().GridDataList->accessibleName(), "Tietoluettelo");
    EXPECT_EQ(w().GridLogBook->accessibleName(), "Lokikirja");
}

// One preset: its index in the range combo, the From date it must give, and whether both edits are
// left open for typing.
struct PresetCase {
    int index;
    QDate from;
    bool editable;
};

TEST_F(ReportPageTest, EveryPresetSetsItsRange)
{
    const QDate today(2012, 6, 13);
    CurrentOperator.FirstTransferDate = QDateTime(QDate(2011, 2, 3), QTime(10, 0));
    CurrentOperator.LastRecordDate = QDateTime(QDate(2012, 6, 13), QTime(7, 0)); // earlier today
    // Preset 0 starts at the first transfer date, 1 at the last record's day (today), 2 to 6 go
    // back 7 to 90 days; 7 leaves the From of the case before it and only opens the edits.
    const PresetCase cases[] = {{0, QDate(2011, 2, 3), false},  {1, today, false},
                                {2, today.addDays(-7), false},  {3, today.addDays(-14), false},
                                {4, today.addDays(-30), false}, {5, today.addDays(-60), false},
                                {6, today.addDays(-90), false}, {7, today.addDays(-90), true}};
    for (const PresetCase &c : cases) {
        w().cboData_DateRange->setCurrentIndex(c.index);
        w().cboData_DateRangeChange();
        EXPECT_EQ(w().cboData_DateFrom->Date(), c.from) << c.index;
        EXPECT_EQ(w().cboData_DateTo->Date(), today) << c.index;
        EXPECT_EQ(w().cboData_DateFrom->isEnabled(), c.editable) << c.index;
        EXPECT_EQ(w().cboData_DateTo->isEnabled(), c.editable) << c.index;
    }
    // No preset shows a message.
    EXPECT_TRUE(ui->boxes.isEmpty());
}

TEST_F(ReportPageTest, StoredDatesNotBeforeNowBecomeYesterday)
{
    const QDateTime now = ui->now;
    for (int preset : {0, 1}) {
        // A minute ahead, 400 days ahead and exactly now all count as not before now: From becomes
        // 2012-06-12, and the stored date itself is set to now minus one day.
        for (const QDateTime &stored : {now.addSecs(60), now.addDays(400), now}) {
            CurrentOperator.FirstTransferDate = CurrentOperator.LastRecordDate = stored;
            w().cboData_DateRange->setCurrentIndex(preset);
            w().cboData_DateRangeChange();
            EXPECT_EQ(w().cboData_DateFrom->Date(), QDate(2012, 6, 12)) << preset << stored.toString().toStdString();
            const QDateTime &changed = preset == 0 ? CurrentOperator.FirstTransferDate : CurrentOperator.LastRecordDate;
            EXPECT_EQ(changed, now.addDays(-1));
        }
    }
}

TEST_F(ReportPageTest, ReportDatesAreValidFrom1900To2999)
{
    // Both ends count: one day outside either end fails, as do an impossible month and day or an
    // empty text.
    const std::pair<const char *, bool> cases[] = {{"1899-12-31", false}, {"1900-01-01", true},  {"2999-12-31", true},
                                                   {"3000-01-01", false}, {"2012-13-45", false}, {"", false}};
    for (const auto &[text, valid] : cases) {
        QDate value;
        EXPECT_EQ(w().IsValidReportDate(QString::fromLatin1(text), value), valid) << text;
    }
}

TEST_F(ReportPageTest, RangeCheckReportsToThenFromThenOrder)
{
    // From and To are both bad here, yet only To's text is reported; From is checked next (412),
    // then the order (414), and equal dates pass.
    SetRange("2012-13-45", "1899-12-31");
    EXPECT_FALSE(w().CheckDateRange());
    SetRange("2012-13-45", "2012-06-01");
    EXPECT_FALSE(w().CheckDateRange());
    SetRange("2012-06-02", "2012-06-01");
    EXPECT_FALSE(w().CheckDateRange());
    SetRange("2012-06-01", "2012-06-01");
    EXPECT_TRUE(w().CheckDateRange());
    SetRange("1900-01-01", "2999-12-31");
    EXPECT_TRUE(w().CheckDateRange());
    EXPECT_EQ(BoxTexts(), (QStringList{"1899-12-31 is not a valid date!", "2012-13-45 is not a valid date!",
                                       "StartDate should be before EndDate!"}));
}

TEST_F(ReportPageTest, EachBadTextIsReportedOnceOnLeaving)
{
    SetRange("2012-13-45", "2012-06-10");
    w().cboData_DateFromExit();
    // Leaving again with the same bad text shows no second message; a new bad text at 430 does.
    w().cboData_DateFromExit();
    EXPECT_EQ(BoxTexts(), QStringList{"2012-13-45 is not a valid date!"});
    w().cboData_DateFrom->setText("2012-02-30");
    w().cboData_DateFromExit();
    EXPECT_EQ(ui->boxes.size(), 2);
    // The remembered text is shared: the same bad text in To is not reported again.
    w().cboData_DateFrom->setText("2012-06-01");
    w().cboData_DateTo->setText("2012-02-30");
    w().cboData_DateToExit();
    EXPECT_EQ(ui->boxes.size(), 2);

    ui->boxes.clear();
    SetRange("2012-06-11", "2012-06-10");
    // The order message is not held back the same way: three exits over a reversed range give two
    // messages.
    w().cboData_DateFromExit();
    w().cboData_DateToExit();
    w().cboData_DateToExit();
    EXPECT_EQ(BoxTexts(), (QStringList{"StartDate should be before EndDate!", "StartDate should be before EndDate!"}));
}

TEST_F(ReportPageTest, LeavingFromForAnotherControlChecksItButAMessageBoxDoesNot)
{
    QApplication::setActiveWindow(&w());
    w().MainPage->setCurrentIndex(kReportPage);
    SetRange("2012-13-45", "2012-06-10");
    QCoreApplication::processEvents();
    w().cboData_DateFrom->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w().cboData_DateFrom->hasFocus());

    // Focus going to another window is no leave, so nothing is checked.
    QLineEdit other; // another window taking the focus is no leave
    other.show();
    QApplication::setActiveWindow(&other);
    other.setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ui->boxes.isEmpty());

    QApplication::setActiveWindow(&w());
    w().cboData_DateFrom->setFocus();
    QCoreApplication::processEvents();
    // Moving to To inside the window checks From once; the message box taking focus brings no
    // second check, and focus goes back to From.
    w().cboData_DateTo->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(BoxTexts(), QStringList{"2012-13-45 is not a valid date!"});
    EXPECT_TRUE(w().cboData_DateFrom->hasFocus());
}

TEST_F(ReportPageTest, ClockSetBackMovesToAndFrom)
{
    SetRange("2012-06-12", "2012-06-13");
    ui->now = QDateTime(QDate(2012, 6, 9), QTime(12, 0));
    // Today moves back to 2012-06-09, before both dates: To takes the new today, its maximum
    // follows, and From is pulled back so it does not lie after To.
    w().WMSystemTimeChanged();
    EXPECT_EQ(w().cboData_DateTo->Date(), QDate(2012, 6, 9));
    EXPECT_EQ(w().cboData_DateTo->MaxDate(), QDate(2012, 6, 9));
    EXPECT_EQ(w().cboData_DateFrom->Date(), QDate(2012, 6, 9));
}

} // namespace
} // namespace vmk
