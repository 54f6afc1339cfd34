/*
 * Tests the picture readers on several kinds of path, the format detection based on a file's first
 * bytes, and which Qt image-format plugins reading loads. Reads that could block run through
 * ReadInChild in a forked process, so a reader waiting on a FIFO or an endless device fails only
 * its own case. The plugin check reads this process's memory map from /proc and takes its pictures
 * from the folder named by VMK_BIN_DIR.
 */
#include "core/picture_file.h"
#include "support/temp_dir.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace vmk;

namespace {

// Runs the read in a child process so that a read that never returns fails the case instead of
// the whole test program: 0 for a picture, 1 for none, -1 when it had not returned after 20 s.
int ReadInChild(const std::function<bool()> &read)
{
    // The child runs only the read and leaves through _exit, skipping the exit-time handlers of
    // the test program; its exit code carries the result.
    const pid_t child = fork();
    if (child == 0)
        _exit(read() ? 0 : 1);
    // 2000 polls 10 ms apart make the 20 s limit; a child ended by a signal instead of a normal
    // exit gives -2.
    for (int waited = 0; waited < 2000; ++waited) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The child is reaped after being killed so that no zombie process is left.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -1;
}

} // namespace

TEST(PictureFile, OnlyRegularFilesAreReadAndNothingElseMakesTheReaderWait)
{
    test::TempDir dir;
    const QString picture = QString::fromStdString(dir.file("logo.png"));
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    const QString link = QString::fromStdString(dir.file("link.png"));
    ASSERT_TRUE(QFile::link(picture, link));
    const QString fifo = QString::fromStdString(dir.file("fifo.png"));
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString notAPicture = QString::fromStdString(dir.file("text.png"));
    QFile text(notAPicture);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no picture");
    text.close();

    const struct Case {
        QString path;
        bool picture;
    } cases[] = {
        {picture, true},
        {link, true},
        {fifo, false},
        {QString::fromStdString(dir.path()), false},
        {QStringLiteral("/dev/zero"), false},
        {notAPicture, false},
        {QString::fromStdString(dir.file("missing.png")), false},
        {QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // All three readers must give the same answer for a path: a picture only for the regular
        // file and the link to it, and a prompt failure for the FIFO, the folder, /dev/zero, the
        // text file, the missing file and the empty path.
        const int expected = c.picture ? 0 : 1;
        EXPECT_EQ(ReadInChild([&] { return !ReadPictureFile(c.path).isNull(); }), expected);
        EXPECT_EQ(ReadInChild([&] { return !ReadPixmapFile(c.path).isNull(); }), expected);
        EXPECT_EQ(ReadInChild([&] { return !ReadIconFile(c.path).isNull(); }), expected);
    }
    EXPECT_EQ(ReadPictureFile(link).size(), QSize(4, 3));

    // IsRegularFile follows the symbolic link, so the link counts as regular.
    EXPECT_TRUE(IsRegularFile(picture));
    EXPECT_TRUE(IsRegularFile(link));
    EXPECT_FALSE(IsRegularFile(fifo));
    EXPECT_FALSE(IsRegularFile(QString::fromStdString(dir.path())));
}

namespace {

QByteArray Encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The picture plugins this process has loaded, by file name.
std::set<std::string> LoadedPicturePlugins()
{
    // A library mapped in several regions shows up on several lines; the set keeps one name for
    // it.
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> plugins;
    for (std::string line; std::getline(maps, line);)
        if (line.find("/imageformats/") != std::string::npos)
            plugins.insert(line.substr(line.rfind('/') + 1));
    return plugins;
}

} // namespace

TEST(PictureFile, EachKindIsKnownByItsFirstBytesAndDecodes)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const struct Case {
        const char *writer;
        const char *format;
    } cases[] = {{"JPG", "jpeg"}, {"PNG", "png"}, {"BMP", "bmp"}, {"ICO", "ico"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.writer);
        const QByteArray bytes = Encoded(image, c.writer);
        ASSERT_FALSE(bytes.isEmpty());
        // PictureFormat reports lower-case reader names, for example "jpeg" for data written as
        // "JPG".
        EXPECT_EQ(PictureFormat(bytes), QByteArray(c.format));
        EXPECT_TRUE(IsPicture(bytes));
        EXPECT_EQ(DecodePicture(bytes).size(), QSize(16, 16));
    }
    // Empty data, plain text and a bare two-byte prefix are each rejected by all three functions.
    for (const QByteArray &none : {QByteArray(), QByteArray("no picture"), QByteArray("\xFF\xD8", 2)}) {
        EXPECT_TRUE(PictureFormat(none).isEmpty());
        EXPECT_FALSE(IsPicture(none));
        EXPECT_TRUE(DecodePicture(none).isNull());
    }
}

TEST(PictureFile, ReadingOneKindLoadsOnlyThePluginOfThatKind)
{
    // The installation's pictures; a picture written here would load the writing plugins.
    const QString folder = qEnvironmentVariable("VMK_BIN_DIR") + QStringLiteral("/Image/");
    ASSERT_TRUE(IsRegularFile(folder + QStringLiteral("MainButton1.jpg")));
    // Each plugin brings its own libraries; asking every one whether it can read the data would
    // cost a start-up the loading of all of them.
    ASSERT_TRUE(LoadedPicturePlugins().empty());
    EXPECT_FALSE(ReadPictureFile(folder + QStringLiteral("MainButton1.jpg")).isNull());
    EXPECT_EQ(LoadedPicturePlugins(), std::set<std::string>{"libqjpeg.so"});
    EXPECT_FALSE(ReadPictureFile(folder + QStringLiteral("OrmetLogo.bmp")).isNull());
    EXPECT_FALSE(ReadIconFile(folder + QStringLiteral("OrmetLogo.ico")).isNull());
    // Reading the BMP adds no plugin: the set holds only the ICO and JPEG ones.
    EXPECT_EQ(LoadedPicturePlugins(), (std::set<std::string>{"libqico.so", "libqjpeg.so"}));
}
