/*
 * Checks at two window sizes that the bottom button row of the meter page and of the assignment
 * page is centred under that page's content panel.
 */
#include "main_window_fixture.h"

#include <QGroupBox>
#include <QPushButton>

using vmk::test::MainWindowTest;

namespace {

class JobPageButtons : public MainWindowTest {};

// The bottom buttons of the meter and assignment pages stay centred under the page's content.
TEST_F(JobPageButtons, StayCentredUnderTheContentAtEverySize)
{
    for (const QSize size : {QSize(800, 600), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        ResizeOuter(size);
        const struct {
            QWidget *first;
            QWidget *last;
            QWidget *content;
        } rows[] = {{w().btnAppendRecToDB, w().btnCancelRecData, w().GPMeterRecords},
                    {w().btnDownloadMeter, w().btnClearMeter, w().pnlSearchCom}};
        for (const auto &row : rows) {
            // Midpoint of the row from the first button's left edge to the last button's right
            // edge: a first button at x 100 and a last at x 500 that is 100 wide give 350, which
            // must lie within 2 px of the content's centre.
            const int middle = (row.first->x() + row.last->x() + row.last->width()) / 2;
            EXPECT_NEAR(middle, row.content->geometry().center().x(), 2) << row.first->objectName().toStdString();
        }
    }
}

} // namespace
