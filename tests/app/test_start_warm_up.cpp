#include "app/start_warm_up.h"
#include "core/picture_file.h"
#include "support/temp_dir.h"
#include "widgets/form_controls.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace vmk;

namespace {

QString SaveFilled(const test::TempDir &dir, const char *name, Qt::GlobalColor colour)
{
    const QString path = QString::fromStdString(dir.file(name));
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(path));
    return path;
}

QRgb CornerOf(const QPixmap &picture)
{
    return picture.isNull() ? 0 : picture.toImage().pixel(0, 0);
}

} // namespace

// The start decodes the first windows' pictures beside the opening of the database; each is used
// by the first read of its file only, so that a file changed later is read again.
TEST(StartWarmUp, PicturesDecodedAheadServeTheFirstReadOfTheirFileOnly)
{
    test::TempDir dir;
    const QString splash = SaveFilled(dir, "splash.png", Qt::red);
    const QString background = SaveFilled(dir, "background.png", Qt::red);
    const QString missing = QString::fromStdString(dir.file("missing.png"));
    {
        StartWarmUp warmUp({splash, background, missing});
        warmUp.Finish();
    }
    SaveFilled(dir, "splash.png", Qt::blue);
    SaveFilled(dir, "background.png", Qt::blue);

    EXPECT_EQ(CornerOf(ReadPixmapFile(splash)), QColor(Qt::red).rgb());
    EXPECT_EQ(CornerOf(ReadPixmapFile(splash)), QColor(Qt::blue).rgb());
    EXPECT_TRUE(ReadPixmapFile(missing).isNull());

    Image shown;
    ASSERT_TRUE(shown.LoadFromFile(background));
    shown.show();
    EXPECT_EQ(CornerOf(shown.pixmap()), QColor(Qt::red).rgb());
    Image later;
    ASSERT_TRUE(later.LoadFromFile(background));
    later.show();
    EXPECT_EQ(CornerOf(later.pixmap()), QColor(Qt::blue).rgb());
}

// Without Finish the helper is still waited for, and nothing is kept.
TEST(StartWarmUp, UnfinishedWarmUpKeepsNothing)
{
    test::TempDir dir;
    const QString logo = SaveFilled(dir, "logo.png", Qt::red);
    {
        StartWarmUp warmUp({logo});
    }
    SaveFilled(dir, "logo.png", Qt::blue);
    EXPECT_EQ(CornerOf(ReadPixmapFile(logo)), QColor(Qt::blue).rgb());
}
