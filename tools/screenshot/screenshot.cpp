// vmk-screenshot OUTPUT.png [--wait SECONDS]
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

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--wait") == 0)) {
        std::fprintf(stderr, "usage: %s OUTPUT.png [--wait SECONDS]\n", argv[0]);
        return 2;
    }
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    QGuiApplication app(argc, argv);
    const QString output = QString::fromLocal8Bit(argv[1]);
    const int waitMs = argc == 4 ? std::atoi(argv[3]) * 1000 : 0;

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
        std::fprintf(stderr, "vmk-screenshot: cannot grab the screen or save %s\n", argv[1]);
        return 2;
    }
    return settled ? 0 : 1;
}
