/*
 * Checks where the main window places its controls at four outer sizes, with each expected
 * rectangle worked out independently by Pct. Boxes must match the percent place that their own
 * help keyword names. Further tests check the time-slot rows, the report head, the fitted log-book
 * columns, the grid columns, the status panels and the patient buttons, the centred home page, and
 * that every named control stays inside its parent. Tests that are not parameterised check one
 * fixed size, caption-driven alignment, and the first show on a small screen.
 */
#include "main_window_fixture.h"

#include "widgets/form_controls.h"
#include "widgets/percent_layout.h"
#include "widgets/status_bar.h"
#include "widgets/tab_control.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

#include <cmath>

using namespace vmk;
using vmk::test::MainWindowTest;
using vmk::test::ProgramLayoutTest;

namespace {

// Percent of a size, rounded half to even, written out apart from the window's own routine.
int Pct(int percent, int size)
{
    // Under the default rounding mode, nearbyint rounds halves to even: Pct(50, 5) is 2.5, which
    // gives 2, and Pct(50, 7) is 3.5, which gives 4.
    return static_cast<int>(std::nearbyint(percent * size / 100.0));
}

// The place that the control's own help keyword "LLTTWWHH" asks for: left, top, width and height
// in percent of its parent. Read from the control, so that the test follows the form and checks
// that the window applied it at every size.
QRect PlaceOfKeyword(const QWidget *control)
{
    const QString keyword = HelpKeyword(control);
    // EXPECT rather than ASSERT, so a bad keyword is reported and the rectangle is still built
    // from what was read.
    EXPECT_EQ(keyword.size(), 8) << control->objectName().toStdString();
    const int w = control->parentWidget()->width();
    const int h = control->parentWidget()->height();
    const auto part = [&](int i) { return keyword.mid(2 * i, 2).toInt(); };
    // Example: the keyword "10203040" in an 800 x 600 parent gives QRect(80, 120, 240, 240).
    return QRect(Pct(part(0), w), Pct(part(1), h), Pct(part(2), w), Pct(part(3), h));
}

} // namespace

class WindowLayout : public MainWindowTest, public ::testing::WithParamInterface<QSize> {
protected:
    void SetUp() override
    {
        // The data-list grid gets a seven-column model before the resize, so its column widths
        // exist to be checked.
        dataModel.setColumnCount(7);
        w().GridDataList->setModel(&dataModel);
        ResizeOuter(GetParam());
        // Later expectations use GetParam() as the frame size, so stop if the window did not take
        // it.
        ASSERT_EQ(w().frameGeometry().size(), GetParam());
    }
    QStandardItemModel dataModel;
};

TEST_P(WindowLayout, PagesPlaceTheirBoxesByKeyword)
{
    // Every page has the size of the page control, shown or not.
    for (int i = 0; i < w().MainPage->count(); ++i)
        EXPECT_EQ(w().MainPage->widget(i)->size(), w().MainPage->contentsRect().size()) << i;

    const QWidget *boxes[] = {w().grp1,           w().GPPatientInfo, w().GPTargentRange, w().GPTimeSlot,
                              w().PnlProviderBox, w().pnlSearchCom,  w().GPProgBar,      w().ProgBarDownload,
                              w().GBAddRec2Meter, w().GPMeterRecords};
    for (const QWidget *box : boxes) {
        const std::string name = box->objectName().toStdString();
        EXPECT_EQ(box->geometry(), PlaceOfKeyword(box)) << name;
        EXPECT_TRUE(box->parentWidget()->rect().contains(box->geometry())) << name;
        EXPECT_FALSE(box->geometry().isEmpty()) << name;
    }
    // The patient page: three boxes side by side under the provider box.
    EXPECT_LT(w().GPPatientInfo->geometry().right(), w().GPTargentRange->geometry().left());
    EXPECT_LT(w().GPTargentRange->geometry().right(), w().GPTimeSlot->geometry().left());
    for (const QWidget *box : {w().GPPatientInfo, w().GPTargentRange, w().GPTimeSlot})
        EXPECT_LT(w().PnlProviderBox->geometry().bottom(), box->geometry().top()) << box->objectName().toStdString();
    // The assignment page: the meter's box above its records.
    EXPECT_LT(w().GBAddRec2Meter->geometry().bottom(), w().GPMeterRecords->geometry().top());
}

TEST_P(WindowLayout, TimeSlotRowsFollowTheBox)
{
    const QGroupBox *box = w().GPTimeSlot;
    for (int r = 0; r < kSlotCount; ++r) {
        // Row r starts at (10r + 9)% of the box height: row 0 at 9% and row 6 at 69%, which is 138
        // in a box 200 high.
        const int top = Pct(10 * r + 9, box->height());
        const QLineEdit *start = w().edtTimeSlotStart[r];
        const QLineEdit *end = w().edtTimeSlotEnd[r];
        // Across the box: the label at 2%, the start edit at 46% (18% wide), the spin at 64%, the
        // "to" label at 70% and the end edit at 74% (18% wide).
        EXPECT_EQ(start->geometry(), QRect(Pct(46, box->width()), top, Pct(18, box->width()), start->height())) << r;
        EXPECT_EQ(end->geometry(), QRect(Pct(74, box->width()), top, Pct(18, box->width()), end->height())) << r;
        EXPECT_EQ(w().SlotSpins()[r]->pos(), QPoint(Pct(64, box->width()), top)) << r;
        EXPECT_EQ(w().lblTo[r]->pos(), QPoint(Pct(70, box->width()), top)) << r;
        EXPECT_EQ(w().SlotLabels()[r]->pos(), QPoint(Pct(2, box->width()), top)) << r;
    }
}

TEST_P(WindowLayout, ReportHeadDocksTheRangePanelRight)
{
    const QWidget *head = w().PanelHead;
    // The head spans the page's width at a fixed height of 57.
    EXPECT_EQ(head->geometry(), QRect(0, 0, w().Page5->width(), 57));
    const QWidget *range = w().pnlDateTimeSel;
    EXPECT_EQ(range->width(), Pct(78, head->width()));
    // The range panel is docked at the right: its right edge meets the head's contents edge.
    EXPECT_EQ(range->geometry().right(), head->contentsRect().right());
    EXPECT_EQ(range->height(), head->contentsRect().height());
    EXPECT_EQ(w().cboData_DateRange->geometry(), PlaceOfKeyword(w().cboData_DateRange));
    EXPECT_EQ(w().Label6->pos(), QPoint(Pct(31, range->width()), Pct(1, range->height())));
    EXPECT_EQ(w().lblPanelHead->pos(), QPoint(Pct(1, head->width()), Pct(10, head->height())));
    EXPECT_EQ(w().lblPanelHead->width(), Pct(20, head->width()));
    EXPECT_EQ(w().PgDataList->TabWidth(), w().PgDataList->width() / 4 - 10);
    EXPECT_EQ(w().PgDataList->RowCount(), 2);
}

TEST_P(WindowLayout, LogBookColumnsFillTheGridWithoutHorizontalScrolling)
{
    w().MainPage->setCurrentIndex(kReportPage);
    w().PgDataList->setCurrentIndex(1);
    ASSERT_EQ(w().PgDataList->currentWidget(), w().tsLogBook);
    const QTableView *grid = w().GridLogBook;
    ASSERT_EQ(grid->model()->columnCount(), 9);
    // Three rounds of events, because the fit is queued and the scroll bars react to it
    // afterwards.
    const auto settle = [] {
        // The fit is queued after the resize, and the scroll bars follow it in turn.
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
    };
    const auto expectFitted = [grid](const char *after) {
        SCOPED_TRACE(after);
        const int slot = grid->columnWidth(1);
        EXPECT_GT(slot, 0);
        // Column 0 is 25 wider than the slot columns 1 to 7.
        EXPECT_EQ(grid->columnWidth(0), slot + 25);
        for (int c = 2; c < 8; ++c)
            EXPECT_EQ(grid->columnWidth(c), slot) << c;
        // The total takes what the others leave.
        int others = 0;
        for (int c = 0; c < 8; ++c)
            others += grid->columnWidth(c);
        EXPECT_GE(grid->columnWidth(8), slot);
        // The columns add up exactly to the viewport, which is what keeps the horizontal scroll
        // range at 0.
        EXPECT_EQ(others + grid->columnWidth(8), grid->viewport()->width());
        EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
    };
    settle();
    expectFitted("opening the log book");
    // Neither leaves the log book's width changed, so nothing fits it again.
    w().ShowDataList();
    settle();
    expectFitted("a rebuild of the data list");
    // Only the height changes, so the width-based fit must still hold without being redone.
    ResizeOuter(GetParam() - QSize(0, 40));
    settle();
    expectFitted("a change of the window's height");
}

TEST_P(WindowLayout, GridColumnsStatusPanelsAndPatientButtons)
{
    const int g = w().GridDataList->width();
    // Percent of the grid's width for each of the seven columns.
    const int tags[] = {12, 10, 16, 8, 14, 9, 24};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(w().GridDataList->columnWidth(c), Pct(tags[c], g)) << c;

    const int fw = GetParam().width();
    // Halving a quarter is not the same as halving the width: for 1366, fw/4 is 341, so the panel
    // is 682, not 683.
    EXPECT_EQ(w().StatBar->Panel(0)->width(), (fw / 4) * 2);
    EXPECT_EQ(w().StatBar->Panel(1)->width(), fw / 4);
    EXPECT_EQ(w().StatBar->Panel(2)->width(), 150);

    // Button unit: (1008 - 50) / 6 = 159. The frames start 8 from the left with 5 between them, 25
    // below the patient box.
    const int u = (fw - 50) / 6;
    const int top = w().GPPatientInfo->geometry().bottom() + 1 + 25;
    int left = 8;
    for (ButtonFrame *frame :
         {w().btnDeletePatientOuter, w().btnAddPatientOuter, w().btnSavePatientOuter, w().btnCancelPatientOuter}) {
        EXPECT_EQ(frame->pos(), QPoint(left, top));
        EXPECT_EQ(frame->Button()->width(), u);
        EXPECT_EQ(frame->size(), frame->Button()->size());
        left += u + 5;
    }
    EXPECT_EQ(w().btnChangeProviderPasswdOuter->pos(), QPoint(left, top));
    // The password button is two units wide.
    EXPECT_EQ(w().btnChangeProviderPasswd->width(), 2 * u);
}

TEST_P(WindowLayout, HomePageCentresLogoTitleAndLabels)
{
    const QWidget *m = w().MainPage;
    // The logo sits a seventh of the page down and is centred; the title is 20 below it.
    EXPECT_EQ(w().ImgLogo->y(), m->height() / 7);
    EXPECT_EQ(w().ImgLogo->x(), (m->width() - w().ImgLogo->width()) / 2);
    EXPECT_EQ(w().lblOrmetTitle->y(), w().ImgLogo->y() + w().ImgLogo->height() + 20);
    EXPECT_EQ(w().lblOrmetTitle->x(), (m->width() - w().lblOrmetTitle->width()) / 2);
    const std::pair<Label *, Panel *> pairs[] = {
        {w().lblMainIcon1, w().MBtnPatient}, {w().lblMainIcon2, w().MBtnMeter}, {w().lblMainIcon3, w().MBtnReport}};
    for (const auto &[label, button] : pairs) {
        EXPECT_EQ(label->x(), button->x() + button->width() / 2 - label->width() / 2);
        // All three labels share one row, 10 below the patient button.
        EXPECT_EQ(label->y(), w().MBtnPatient->geometry().bottom() + 1 + 10);
    }
    EXPECT_EQ(w().lblDownHint3->width(), w().pnlSearchCom->width() - 80);
    EXPECT_TRUE(w().ResizeRefreshTimer()->isActive());
}

TEST_P(WindowLayout, EveryControlOfEveryPageLiesInsideItsParent)
{
    for (int page = 0; page < w().MainPage->count(); ++page) {
        const QWidget *sheet = w().MainPage->widget(page);
        for (const QWidget *control : sheet->findChildren<QWidget *>()) {
            // Named controls of the form only; Qt's own parts of a control are the control's business.
            const QString name = control->objectName();
            // Unnamed controls, Qt's "qt_" parts and controls hidden within the page are skipped.
            if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || !control->isVisibleTo(sheet))
                continue;
            EXPECT_TRUE(control->parentWidget()->rect().contains(control->geometry()))
                << name.toStdString() << " at " << control->x() << "," << control->y() << " " << control->width() << "x"
                << control->height() << " in " << control->parentWidget()->objectName().toStdString() << " "
                << control->parentWidget()->width() << "x" << control->parentWidget()->height();
        }
    }
}

TEST_P(WindowLayout, ControlsUnderThePercentPlacedOnesStayBelowThem)
{
    const QWidget *lastSlot = w().edtTimeSlotEnd[6];
    // These controls are not placed by percent, so they must stay below the percent-placed ones at
    // every size.
    EXPECT_GT(w().btnRestoreTimeSlotOuter->y(), lastSlot->geometry().bottom());
    const int meterPanelBottom = w().pnlSearchCom->geometry().bottom();
    EXPECT_GT(w().btnDownloadMeter->y(), meterPanelBottom);
    EXPECT_EQ(w().btnClearMeter->y(), w().btnDownloadMeter->y());
    EXPECT_GT(w().PnlQMessage->y(), w().btnDownloadMeter->geometry().bottom());
    EXPECT_LE(w().PnlQMessage->geometry().bottom(), w().Page4->height());
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowLayout,
                         ::testing::Values(QSize(1008, 700), QSize(800, 600), QSize(1366, 768), QSize(1921, 1081)));

TEST_F(MainWindowTest, PatientButtonsOfAWindow1008Wide)
{
    ResizeOuter(QSize(1008, 700));
    EXPECT_EQ(w().btnSavePatient->width(), 159);
    EXPECT_EQ(w().btnChangeProviderPasswd->width(), 318);
    // Third frame: 8 + 2 * (159 + 5) = 336.
    EXPECT_EQ(w().btnSavePatientOuter->x(), 8 + 2 * (159 + 5));
}

TEST_F(MainWindowTest, TargetEditsLineUpAfterTheWidestLabel)
{
    w().lblHypo->SetCaption(QStringLiteral("A much longer hypo caption:"));
    // The longer caption takes effect when the patient page is shown again.
    w().btnPatient->click();
    const int widest = w().lblHypo->width();
    EXPECT_EQ(w().edtRangeHigh->x(), w().lblHigh->x() + widest + 20);
    EXPECT_EQ(w().edtRangeLow->x(), w().edtRangeHigh->x());
    EXPECT_EQ(w().edtRangeHypo->x(), w().edtRangeHigh->x());
    EXPECT_EQ(w().lblUnit->x(), w().lblRange->x() + w().lblRange->width() + 20);
    // The edit is trimmed to 5 short of the box only when the widest label would push it past the
    // box.
    if (w().edtRangeHigh->x() + widest > w().GPTargentRange->width()) {
        EXPECT_EQ(w().edtRangeHigh->width(), w().GPTargentRange->width() - w().edtRangeHigh->x() - 5);
    }
}

TEST_F(MainWindowTest, MeterChoiceStandsFiftyPixelsAfterTheFirstHint)
{
    w().btnMeter->click();
    EXPECT_EQ(w().cboChooseMeter->x(), w().lblDownHint1->x() + w().lblDownHint1->width() + 50);
}

// The design size is larger than the headless 800 x 600 screen: the window fits itself into the
// screen at its first show, so that its menu, tool bar and status bar stay in view.
TEST_F(ProgramLayoutTest, FirstShowFitsTheWindowIntoASmallScreen)
{
    CreateWindow(std::string(), false);
    const QRect available = w().screen()->availableGeometry();
    EXPECT_TRUE(available.contains(w().frameGeometry())) << available.width() << "x" << available.height();
    EXPECT_GE(w().width(), w().minimumWidth());
    EXPECT_GE(w().height(), w().minimumHeight());
}
