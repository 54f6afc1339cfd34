// Breaking a printed data-list comment into the lines of its column. Prints, for a comment that is
// one word and one of words, the time to measure the row of a 64k-character comment and of a
// 256k-character one, and their ratio (4.0 when the wrap grows linearly with the comment).

#include "reports/report_bands.h"
#include "reports/report_text_measure.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace vmk;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 5;

// One word of letters without a blank, as another tool may have stored it.
QString OneWord(int length)
{
    QString text(length, QLatin1Char('x'));
    for (int i = 0; i < length; ++i)
        text[i] = QLatin1Char(char('a' + (i * 7) % 26));
    return text;
}

QString Words(int length)
{
    const QString words = QStringLiteral("after a long walk in the park with the dog felt dizzy ");
    QString text;
    text.reserve(length + words.size());
    while (text.size() < length)
        text += words;
    text.truncate(length);
    return text;
}

double sink = 0;

// Best of several runs, in seconds; each run measures with a measure of its own, as each print
// does.
double RowTime(const QString &comment)
{
    DataListRow row;
    row.date = QDate(2024, 5, 1);
    row.time = QStringLiteral("08:15:00");
    row.value = QStringLiteral("120");
    row.comment = comment;
    double best = 1e30;
    for (int i = 0; i < kRuns; ++i) {
        ReportTextMeasure measure;
        const auto start = Clock::now();
        sink += DataListBandHeight(row, measure);
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

void Report(const char *shape, QString (*make)(int))
{
    RowTime(make(4096)); // the font's first shaping is not the wrap's
    const double small = RowTime(make(64 * 1024));
    const double large = RowTime(make(256 * 1024));
    std::printf("wrap %s: 64k characters %.1f ms, 256k characters %.1f ms, 256k / 64k ratio %.2f (linear: 4.0)\n",
                shape, small * 1e3, large * 1e3, large / small);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    Report("one word", OneWord);
    Report("words", Words);
    return sink > 0 ? 0 : 1;
}
