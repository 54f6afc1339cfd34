/*
 * Exercises the report preview window as a user drives it: the fixture opens a report through the
 * report form, then each test clicks the preview's buttons, zoom list and wheel and checks the
 * page shown, the page hint, the printed output and what the user is told. The fake UI and
 * printing services record message boxes and print or setup dialogs instead of showing them, and
 * the fake printer writes to a file the test names. The callback handed to RunReport counts the
 * closing steps: they run at once when that report's preview is already open, and otherwise when
 * the preview is closed.
 */
#include "fake_print_services.h"
#include "report_fixture.h"

#include "reports/frm_preview.h"
#include "reports/frm_report.h"
#include "support/fake_ui_services.h"
#include "support/temp_dir.h"

#include <QAccessible>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vmk;
using namespace vmk::test;

namespace {

class PreviewTest : public ::testing::Test {
protected:
    // Opens the preview of the report and answers it; closing steps are counted.
    TFrmPreview *Open(ReportKind kind, const ReportInput &input, const char *name = "Data List")
    {
        // EXPECT rather than ASSERT because fatal assertions work only in functions returning
        // void; each caller asserts on the returned pointer instead.
        EXPECT_TRUE(form.RunReport(QLatin1String(name), kind, input, [this]() { ++closedSteps; }));
        TFrmPreview *preview = form.Preview(kind);
        EXPECT_NE(preview, nullptr);
        if (preview) {
            // One fixed size gives the zoom and wheel tests the same viewport, and processing
            // events lets pending layout work finish before sizes are read.
            preview->resize(900, 700);
            QCoreApplication::processEvents();
        }
        return preview;
    }

    // Declared before form, so the fakes exist while the form is built and outlive it at teardown;
    // members are constructed in declaration order and destroyed in reverse.
    ScopedFakeUi ui;
    ScopedFakePrinting printing;
    TFrmReport form;
    // The fixture's callback adds 1 and the repeated run in the first test adds 10, so 11 shows
    // that each ran exactly once.
    int closedSteps = 0;
};

} // namespace

TEST_F(PreviewTest, OpensWithoutBlockingAndRunsTheClosingStepsWhenClosed)
{
    TFrmPreview *preview = Open(ReportKind::LogBook, SampleInput(10, 10), "Log Book");
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Preview"));
    EXPECT_EQ(preview->FTitle, QStringLiteral("Clinic, North_Anna, Maria, Berg_Log Book_12-06-13 09:05:07"));
    EXPECT_EQ(closedSteps, 0);

    // The same report again while its preview is open: nothing opens, its steps run at once.
    EXPECT_FALSE(form.RunReport(QStringLiteral("Log Book"), ReportKind::LogBook, SampleInput(),
                                [this]() { closedSteps += 10; }));
    EXPECT_EQ(closedSteps, 10);
    EXPECT_EQ(form.Preview(ReportKind::LogBook), preview);

    preview->btnClose->click();
    // The preview's deletion is deferred; flushing DeferredDelete events destroys it, so the count
    // and the form's lookup see the closed state.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(closedSteps, 11);
    EXPECT_EQ(form.Preview(ReportKind::LogBook), nullptr);
}

TEST_F(PreviewTest, PageButtonsStopAtTheFirstAndLastPage)
{
    // Ninety rows give a data list of at least three pages, so first, middle and last page all
    // exist.
    TFrmPreview *preview = Open(ReportKind::DataList, SampleInput(90, 0));
    ASSERT_NE(preview, nullptr);
    const int pages = preview->FLastPage;
    ASSERT_GE(pages, 3);
    EXPECT_EQ(preview->lblPagehint->text(), QStringLiteral("Page 1/%1").arg(pages));
    // Prior on page 1 stays on page 1, and Next after Last stays on the last page.
    preview->btnPrior->click();
    EXPECT_EQ(preview->CurrentPage(), 1);
    preview->btnNext->click();
    EXPECT_EQ(preview->CurrentPage(), 2);
    EXPECT_EQ(preview->lblPagehint->text(), QStringLiteral("Page 2/%1").arg(pages));
    preview->btnLast->click();
    preview->btnNext->click();
    EXPECT_EQ(preview->CurrentPage(), pages);
    preview->btnFirst->click();
    EXPECT_EQ(preview->CurrentPage(), 1);
    EXPECT_EQ(preview->PanelInfo->text(), preview->lblPagehint->text());

    preview->close();
}

TEST_F(PreviewTest, AOnePageReportDoesNotMove)
{
    TFrmPreview *preview = Open(ReportKind::PieChart, SampleInput(), "Pie Chart");
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->lblPagehint->text(), QStringLiteral("Page 1/1"));
    preview->btnNext->click();
    preview->btnPrior->click();
    EXPECT_EQ(preview->CurrentPage(), 1);
    preview->close();
}

TEST_F(PreviewTest, ZoomFollowsTheListAndAnUnreadableEntryGivesOneHundred)
{
    TFrmPreview *preview = Open(ReportKind::DataList, SampleInput(5, 0));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->CboZoom->count(), 8);
    EXPECT_EQ(preview->CboZoom->currentText(), QStringLiteral("100%"));
    const int fullWidth = preview->PageImage().width();
    // Entry 4 is 50%, so the page image is half the width at 100%, within 2 pixels of rounding.
    preview->CboZoom->setCurrentIndex(4);
    EXPECT_EQ(preview->Zoom(), 50);
    EXPECT_NEAR(preview->PageImage().width(), fullWidth / 2, 2);

    // A list entry that reads as no number falls back to 100%.
    preview->CboZoom->setItemText(0, QStringLiteral("doppelt"));
    preview->CboZoom->setCurrentIndex(0);
    EXPECT_EQ(preview->Zoom(), 100);

    // Entry 7, the last of the eight, fits the whole page into the viewport in both directions.
    preview->CboZoom->setCurrentIndex(7);
    const QSize room = preview->QRPreview->maximumViewportSize();
    EXPECT_LE(preview->PageImage().height(), room.height());
    EXPECT_LE(preview->PageImage().width(), room.width());
    preview->close();
}

TEST_F(PreviewTest, TheWheelPagesAtTheEndsOfAPageAndDoesNothingWhenThePageFits)
{
    TFrmPreview *preview = Open(ReportKind::DataList, SampleInput(90, 0));
    ASSERT_NE(preview, nullptr);
    QScrollBar *bar = preview->QRPreview->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    // At the bottom of page 1 a negative delta moves to the top of page 2; a positive one at that
    // top returns to the bottom of page 1, and another one only scrolls up within it.
    EXPECT_TRUE(preview->FormMouseWheel(-120));
    EXPECT_EQ(preview->CurrentPage(), 2);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(preview->FormMouseWheel(120));
    EXPECT_EQ(preview->CurrentPage(), 1);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(preview->FormMouseWheel(120));
    EXPECT_EQ(preview->CurrentPage(), 1);
    EXPECT_LT(bar->value(), bar->maximum());

    preview->CboZoom->setCurrentIndex(6); // 10%: the page fits
    QCoreApplication::processEvents();
    // When the page fits, the wheel is not handled and reports false.
    EXPECT_FALSE(preview->FormMouseWheel(-120));
    EXPECT_EQ(preview->CurrentPage(), 1);
    preview->close();
}

TEST_F(PreviewTest, ACancelledPrintPrintsNothingAndAConfirmedOnePrintsUnderTheJobTitle)
{
    TempDir dir;
    const QString file = QString::fromStdString(dir.file("printed.pdf"));
    printing->outputFile = file;
    TFrmPreview *preview = Open(ReportKind::DataList, SampleInput(90, 0));
    ASSERT_NE(preview, nullptr);
    int printed = 0;
    // Success adds 1 and failure 100, so a single total tells one success apart from a failure or
    // a repeated signal.
    QObject::connect(preview, &TFrmPreview::Printed, [&printed](bool ok) { printed += ok ? 1 : 100; });

    // A cancelled dialog must leave no file, emit no signal and keep the preview open.
    printing->confirm = false;
    preview->btnPrint->click();
    EXPECT_EQ(printing->printDialogs, 1);
    EXPECT_EQ(printed, 0);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(preview->isVisible());

    printing->confirm = true;
    preview->btnPrint->click();
    // The fake printer records how many pages it received, which must equal the preview's page
    // count.
    EXPECT_EQ(printing->lastPageCount, preview->FLastPage);
    EXPECT_EQ(printed, 1);
    EXPECT_GT(QFileInfo(file).size(), 1000);
    EXPECT_EQ(form.Printer(ReportKind::DataList).docName(), preview->FTitle);

    // Printer setup opens its own dialog and emits no Printed signal.
    preview->btnSetup->click();
    EXPECT_EQ(printing->setupDialogs, 1);
    EXPECT_EQ(printed, 1);
    preview->close();
}

TEST_F(PreviewTest, AChartThatFailsIsLoggedAndShownToTheUser)
{
    ReportInput input = SampleInput(0, 0);
    // The chart's paint callback throws, and the message it carries must reach the single error
    // box.
    input.chart.paint = [](QPainter &, const QRectF &) { throw std::runtime_error("chart gone"); };
    TFrmPreview *preview = Open(ReportKind::Charts, input, "Glucose Trend");
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(ui->boxes.size(), 1);
    EXPECT_EQ(ui->boxes[0].text, QStringLiteral("Print Error chart gone"));
    EXPECT_EQ(ui->boxes[0].icon, MsgIcon::Error);
    // The rest of the report prints all the same.
    ASSERT_TRUE(preview->FReport);
    EXPECT_EQ(preview->FReport->Text(0, QStringLiteral("ql_results3")), QStringLiteral("28"));
    preview->close();
}

TEST_F(PreviewTest, PrintShowsAPrintPictureAndTheWindowIsAWindowToAssistiveTechnology)
{
    TFrmPreview *preview = Open(ReportKind::DataList, SampleInput(3, 0));
    ASSERT_NE(preview, nullptr);
    // Not the style's save (floppy) picture that stands in where the icon theme has no print one.
    const QImage print = preview->btnPrint->icon().pixmap(24, 24).toImage();
    // Both pictures are converted to one format so that only their pixels are compared.
    const QImage save = preview->style()->standardIcon(QStyle::SP_DialogSaveButton).pixmap(24, 24).toImage();
    ASSERT_FALSE(print.isNull());
    EXPECT_FALSE(print.convertToFormat(QImage::Format_ARGB32) == save.convertToFormat(QImage::Format_ARGB32))
        << "the Print button shows the save picture";

    // A plain widget is a "filler" to a screen reader; the preview is a frame of its own.
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(preview);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    preview->close();
}
