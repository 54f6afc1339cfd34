#include "main_window_fixture.h"

#include <QDir>
#include <QImage>
#include <QPixmap>

#include <cstdlib>

using vmk::test::MainWindowTest;

// Pictures of every page for review, saved as build/screenshots/page<N>.png at the window's first
// size and as page<N>-<width>x<height>.png at the smallest and a wide size.
class Screenshots : public MainWindowTest {};

TEST_F(Screenshots, EveryPageIsSavedForReview)
{
    const char *binDir = std::getenv("VMK_BIN_DIR");
    const QString folder = QString::fromLocal8Bit(binDir ? binDir : ".") + QStringLiteral("/../screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QSize sizes[] = {QSize(), QSize(800, 600), QSize(1366, 768)};
    for (const QSize &size : sizes) {
        QString suffix;
        if (size.isValid()) {
            ResizeOuter(size);
            suffix = QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
        }
        for (int page = 0; page < w().MainPage->count(); ++page) {
            w().MainPage->setCurrentIndex(page);
            w().UpdateToolbarState();
            QCoreApplication::processEvents();
            const QImage shot = w().grab().toImage();
            ASSERT_FALSE(shot.isNull());
            EXPECT_EQ(shot.size(), w().size());
            EXPECT_TRUE(shot.save(folder + QStringLiteral("/page%1%2.png").arg(page).arg(suffix)));
        }
    }
}
