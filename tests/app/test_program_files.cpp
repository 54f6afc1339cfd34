/*
 * Checks that the build puts the pictures the windows load and the user guide in VMK_BIN_DIR. One
 * test opens each picture with QImage, compares its size with the listed one and checks that the
 * three check pictures differ. The other test reads the guide's bytes and checks the PDF header,
 * the end marker and the page count.
 */
#include "core/app_settings.h"

#include <QFile>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Answers an empty string when VMK_BIN_DIR is unset, which the picture test stops on.
QString BinDir()
{
    const char *bin = std::getenv("VMK_BIN_DIR");
    return bin ? QString::fromLocal8Bit(bin) : QString();
}

struct PictureCase {
    const char *file;
    int width;
    int height;
};

// Every picture the windows load by name lies beside the program in a readable form and size.
TEST(ProgramFiles, EveryNamedPictureIsBuiltAndReadable)
{
    ASSERT_FALSE(BinDir().isEmpty());
    const PictureCase pictures[] = {
        {"Image/OrmetLogo.ico", 64, 64},     {"Image/OrmetLogo.bmp", 128, 128},   {"Image/MainbkGround.jpg", 1024, 768},
        {"Image/Splash.jpg", 492, 269},      {"Image/MainButton1.jpg", 160, 160}, {"Image/MainButton2.jpg", 160, 160},
        {"Image/MainButton3.jpg", 160, 160}, {"Image/CheckNone.png", 20, 20},     {"Image/CheckSome.png", 20, 20},
        {"Image/CheckAll.png", 20, 20},
    };
    for (const PictureCase &p : pictures) {
        SCOPED_TRACE(p.file);
        const QImage image(BinDir() + QLatin1Char('/') + QLatin1String(p.file));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), p.width);
        EXPECT_EQ(image.height(), p.height);
    }
    // The three check pictures tell the states apart.
    const QImage none(BinDir() + QStringLiteral("/Image/CheckNone.png"));
    const QImage some(BinDir() + QStringLiteral("/Image/CheckSome.png"));
    const QImage all(BinDir() + QStringLiteral("/Image/CheckAll.png"));
    // Pairwise comparisons, so no two of the three states can share one picture.
    EXPECT_NE(none, some);
    EXPECT_NE(some, all);
    EXPECT_NE(none, all);
}

TEST(ProgramFiles, TheUserGuideIsACompletePdfInTheEnglishFolder)
{
    QFile guide(BinDir() + QStringLiteral("/1033/UserGuide.pdf"));
    ASSERT_TRUE(guide.open(QIODevice::ReadOnly));
    const QByteArray bytes = guide.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    // trimmed() lets trailing blanks or line ends follow the end marker.
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
    // Requiring a newline, carriage return or blank after "/Page" leaves out the "/Type /Pages"
    // tree node, so two or more hits mean at least two pages.
    EXPECT_GE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 2);
}

} // namespace
