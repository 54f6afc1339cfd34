/*
 * Checks the Image control. Until the widget is shown, LoadFromFile keeps only the file's bytes,
 * and it decodes them into a pixmap on first show, or at once if the widget is already shown. A
 * file that holds no picture makes LoadFromFile return false and leaves the earlier picture in
 * place.
 */
#include "support/temp_dir.h"
#include "widgets/form_controls.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

namespace vmk {
namespace {

QString SavedPicture(const test::TempDir &dir, const char *name, QSize size)
{
    // Writes a solid picture of the given size; QImage::save chooses the format from the file
    // suffix, here png or jpg.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = QString::fromStdString(dir.file(name));
    EXPECT_TRUE(image.save(path));
    return path;
}

TEST(ImageControl, APictureIsDecodedWhenFirstShownAndAtOnceWhenAlreadyShown)
{
    test::TempDir dir;
    const QString first = SavedPicture(dir, "first.png", QSize(40, 30));
    const QString second = SavedPicture(dir, "second.jpg", QSize(20, 10));

    QWidget window;
    auto *image = new Image(&window);
    ASSERT_TRUE(image->LoadFromFile(first));
    // A window or page not opened yet holds the file's bytes only.
    EXPECT_TRUE(image->HasPicture());
    // HasPicture is already true, but no pixmap exists until the window is shown.
    EXPECT_TRUE(image->pixmap().isNull());
    window.show();
    EXPECT_EQ(image->pixmap().size(), QSize(40, 30));

    ASSERT_TRUE(image->LoadFromFile(second));
    EXPECT_EQ(image->pixmap().size(), QSize(20, 10));
}

TEST(ImageControl, AFileWithoutAPictureLeavesThePictureAsItWas)
{
    test::TempDir dir;
    const QString picture = SavedPicture(dir, "logo.png", QSize(40, 30));
    const QString text = QString::fromStdString(dir.file("text.png"));
    test::WriteTextFile(text.toStdString(), "no picture");

    QWidget window;
    auto *image = new Image(&window);
    EXPECT_FALSE(image->HasPicture());
    EXPECT_FALSE(image->LoadFromFile(text));
    EXPECT_FALSE(image->HasPicture());
    ASSERT_TRUE(image->LoadFromFile(picture));
    // Both failed loads keep the 40 x 30 picture, which is the one decoded when the window shows.
    EXPECT_FALSE(image->LoadFromFile(text));
    EXPECT_FALSE(image->LoadFromFile(QString::fromStdString(dir.file("missing.png"))));
    window.show();
    EXPECT_EQ(image->pixmap().size(), QSize(40, 30));
}

} // namespace
} // namespace vmk
