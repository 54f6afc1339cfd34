// Lays out the user guide (Markdown kept in the repository) as the PDF the Help menu opens.
#include "../two_path_arguments.h"

#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

namespace {

// Expects exactly two paths: the Markdown source and the PDF to write.
constexpr char kUsage[] = "usage: make-user-guide <guide.md> <UserGuide.pdf>\n"
                          "Lays out the Markdown user guide as an A4 PDF file.\n";

} // namespace

int main(int argc, char **argv)
{
    if (const std::optional<int> exitCode = TwoPathUsageExit(argc, argv, kUsage))
        return *exitCode;
    // Set before QGuiApplication exists, so layout and fonts work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "make-user-guide: cannot read %s\n", argv[1]);
        return 1;
    }
    QTextDocument guide;
    // The source bytes are read as UTF-8.
    guide.setMarkdown(QString::fromUtf8(source.readAll()));
    guide.setDefaultStyleSheet(QStringLiteral("h1, h2 { color: #1f5f9f; }"));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10.5);
    guide.setDefaultFont(font);

    QPdfWriter pdf(QString::fromLocal8Bit(argv[2]));
    pdf.setTitle(QStringLiteral("VMK User Guide"));
    pdf.setCreator(QStringLiteral("VMK"));
    // A4 portrait, with a 20 mm margin on each side.
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                  QPageLayout::Millimeter));
    // print() lays the document out over as many PDF pages as it needs.
    guide.print(&pdf);
    return 0;
}
