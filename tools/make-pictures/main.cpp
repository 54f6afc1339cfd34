// Turns the program's picture sources (SVG drawings kept in the repository) into the picture files
// under "Image/" that the settings name, in the formats and sizes the windows expect.
#include "../two_path_arguments.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstring>

namespace {

// One output file: the drawing's name in the source folder, the target name, its pixel size, and
// the Qt format name that is handed to QImage::save.
struct Picture {
    const char *source;
    const char *target;
    int width;
    int height;
    const char *format;
};

// Background-less pictures go on white where the format has no transparency.
constexpr Picture kPictures[] = {
    {"logo.svg", "OrmetLogo.ico", 64, 64, "ico"},       {"logo.svg", "OrmetLogo.bmp", 128, 128, "bmp"},
    {"logo.svg", "OrmetLogo.png", 256, 256, "png"},     {"background.svg", "MainbkGround.jpg", 1024, 768, "jpg"},
    {"splash.svg", "Splash.jpg", 492, 269, "jpg"},      {"patient.svg", "MainButton1.jpg", 160, 160, "jpg"},
    {"meter.svg", "MainButton2.jpg", 160, 160, "jpg"},  {"report.svg", "MainButton3.jpg", 160, 160, "jpg"},
    {"check-none.svg", "CheckNone.png", 20, 20, "png"}, {"check-some.svg", "CheckSome.png", 20, 20, "png"},
    {"check-all.svg", "CheckAll.png", 20, 20, "png"},
};

// Returns false after a message when the drawing does not parse or the file cannot be written.
// Nothing is written for an invalid drawing.
bool Render(const QString &sourceDir, const QString &targetDir, const Picture &p)
{
    QSvgRenderer svg(sourceDir + QLatin1Char('/') + QLatin1String(p.source));
    if (!svg.isValid()) {
        std::fprintf(stderr, "make-pictures: %s is not a valid drawing\n", p.source);
        return false;
    }
    // Only png and ico keep transparency. jpg and bmp are treated as opaque and get a white
    // background.
    const bool opaque = std::strcmp(p.format, "png") != 0 && std::strcmp(p.format, "ico") != 0;
    // ARGB32 holds alpha, so the transparent fill survives until save converts the image to the
    // target format.
    QImage image(p.width, p.height, QImage::Format_ARGB32);
    image.fill(opaque ? Qt::white : Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // render() scales the drawing to the whole image. For example, splash.svg is stretched to
    // 492×269, whatever its own size is.
    svg.render(&painter);
    // Painting must be ended before the image is saved.
    painter.end();
    const QString target = targetDir + QLatin1Char('/') + QLatin1String(p.target);
    // 92 is the quality setting, which lossy formats such as jpg use.
    if (!image.save(target, p.format, 92)) {
        std::fprintf(stderr, "make-pictures: cannot write %s\n", qPrintable(target));
        return false;
    }
    return true;
}

constexpr char kUsage[] = "usage: make-pictures <source folder> <target folder>\n"
                          "Renders the SVG picture sources into the program's picture files.\n";

} // namespace

int main(int argc, char **argv)
{
    // When the helper returns an exit code, the program stops with it before any Qt object is
    // made.
    if (const std::optional<int> exitCode = TwoPathUsageExit(argc, argv, kUsage))
        return *exitCode;
    // The platform must be chosen before QGuiApplication is built. Offscreen lets it run without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString sourceDir = QString::fromLocal8Bit(argv[1]);
    const QString targetDir = QString::fromLocal8Bit(argv[2]);
    bool ok = true;
    // Render is evaluated first, so every picture is attempted even after one fails. The exit code
    // is 1 if any picture failed.
    for (const Picture &p : kPictures)
        ok = Render(sourceDir, targetDir, p) && ok;
    return ok ? 0 : 1;
}
