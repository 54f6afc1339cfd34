#include "main_window_fixture.h"
#include "support/xvfb_display.h"

#include <QImage>
#include <QPixmap>

using vmk::test::MainWindowTest;

// Pictures of every page for review, saved as build/screenshots/page<N>.png at the window's first
// size and as page<N>-<width>x<height>.png at the smallest and a wide size.
class Screenshots : public MainWindowTest {};

TEST_F(Screenshots, EveryPageIsSavedForReview)
{
    const QSize sizes[] = {QSize(), QSize(800, 600), QSize(1366, 768)};
    for (const QSize &size : sizes) {
        QString suffix;
        if (size.isValid()) {
            ResizeOuter(size);
            suffix = QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
        }
        // Every page shows controls of its own: the pictures of the page area differ from page to
        // page, and none is a bare background.
        QList<QImage> pages;
        for (int page = 0; page < w().MainPage->count(); ++page) {
            w().MainPage->setCurrentIndex(page);
            w().UpdateToolbarState();
            QCoreApplication::processEvents();
            const QImage shot = w().grab().toImage();
            ASSERT_FALSE(shot.isNull());
            EXPECT_EQ(shot.size(), w().size());
            const QImage area = shot.copy(QRect(w().MainPage->mapTo(&w(), QPoint()), w().MainPage->size()));
            EXPECT_GT(vmk::test::DistinctColours(area), 8) << page;
            for (const QImage &other : pages)
                EXPECT_NE(area, other) << page;
            pages.append(area);
            EXPECT_TRUE(shot.save(vmk::test::ScreenshotPath(QStringLiteral("page%1%2.png").arg(page).arg(suffix))));
        }
    }
}
