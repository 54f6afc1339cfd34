// vmk-screenshot [--wait SECONDS] OUTPUT.png
//
// Saves a picture of the whole screen of the X display in $DISPLAY. With --wait it first waits
// (up to SECONDS) until something is drawn on the screen and two grabs in a row agree, so that a
// program started just before is on the picture once it has finished drawing. Exit status 0 when
// the picture was saved (after --wait: of a settled, non-blank screen), 1 when the wait ran out
// (the last grab is saved all the same), 2 when nothing could be grabbed or saved.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool IsBlank(const QImage &image)
{
    if (image.isNull())
        return true;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] != first)
                return false;
    }
    return true;
}

QImage Grab()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QImage();
    return screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

constexpr const char *kUsage =
    "usage: vmk-screenshot [--wait SECONDS] OUTPUT.png\n"
    "Saves a picture of the whole screen of the X display in $DISPLAY; with --wait, once the\n"
    "screen is drawn and settled (up to SECONDS).\n";

struct Options {
    const char *output = nullptr;
    int waitSeconds = 0;
};

// Whole seconds from 1 to a day; anything else is refused rather than read as no wait.
bool ParseSeconds(const char *text, int &seconds)
{
    char *end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < 1 || value > 86400)
        return false;
    seconds = static_cast<int>(value);
    return true;
}

// 0 to go on, else the exit status: the usage on standard output for --help, on standard error
// with status 2 for anything not understood.
int ParseOptions(int argc, char **argv, Options &options)
{
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            std::fputs(kUsage, stdout);
            return -1;
        }
        if (std::strcmp(arg, "--wait") == 0 && i + 1 < argc && ParseSeconds(argv[i + 1], options.waitSeconds))
            ++i;
        else if (arg[0] != '-' && !options.output)
            options.output = arg;
        else {
            std::fprintf(stderr, "vmk-screenshot: cannot use the argument %s\n%s", arg, kUsage);
            return 2;
        }
    }
    if (!options.output) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    if (const int status = ParseOptions(argc, argv, options); status != 0)
        return status < 0 ? 0 : status;
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    const QString output = QString::fromLocal8Bit(options.output);
    const int waitMs = options.waitSeconds * 1000;

    QImage shot = Grab();
    bool settled = waitMs == 0;
    QElapsedTimer clock;
    clock.start();
    while (!settled && clock.elapsed() < waitMs) {
        QThread::msleep(300);
        const QImage next = Grab();
        settled = !IsBlank(next) && next == shot;
        shot = next;
    }
    if (shot.isNull() || !shot.save(output)) {
        std::fprintf(stderr, "vmk-screenshot: cannot grab the screen or save %s\n", options.output);
        return 2;
    }
    return settled ? 0 : 1;
}
