// Cutting a data reply into records. Prints, for replies of two shapes, the time of SplitStr on a
// 1 MiB reply against a plain memchr scan of the same bytes, and the time on a 2 MiB reply
// against the 1 MiB one (2.0 when the cut grows linearly with the reply).

#include "meters/command_frame.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kSep = 0x1E;
constexpr size_t kMiB = 1u << 20;

// Records of a format-B meter, each followed by one separator.
std::string Records(size_t bytes)
{
    const std::string record = std::string("0312091704 120 1 0 0 0") + kSep;
    std::string text;
    text.reserve(bytes + record.size());
    while (text.size() < bytes)
        text += record;
    text.resize(bytes);
    return text;
}

// A crafted reply: one-byte records with runs of separators between them.
std::string Crafted(size_t bytes)
{
    std::string text;
    text.reserve(bytes);
    while (text.size() < bytes)
        text += std::string("x") + kSep + kSep + kSep;
    text.resize(bytes);
    return text;
}

// Best of several runs, in seconds.
template <typename Fn>
double Best(Fn &&fn, int runs = 5)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        fn();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

size_t sink = 0;

double SplitTime(const std::string &text)
{
    return Best([&] { sink += vmk::SplitStr(text, kSep).size(); });
}

// The least any cut must do: find every separator once.
double ScanTime(const std::string &text)
{
    return Best([&] {
        size_t count = 0;
        const char *p = text.data();
        const char *end = p + text.size();
        while ((p = static_cast<const char *>(std::memchr(p, kSep, static_cast<size_t>(end - p))))) {
            ++count;
            ++p;
        }
        sink += count;
    });
}

void Report(const char *shape, std::string (*make)(size_t))
{
    const std::string one = make(kMiB);
    const std::string two = make(2 * kMiB);
    const double split1 = SplitTime(one);
    const double split2 = SplitTime(two);
    const double scan1 = ScanTime(one);
    std::printf("split %s: 1 MiB %.2f ms, memchr scan %.2f ms, ratio %.1f\n", shape, split1 * 1e3, scan1 * 1e3,
                split1 / scan1);
    std::printf("split %s: 2 MiB %.2f ms, 2 MiB / 1 MiB ratio %.2f (linear: 2.0)\n", shape, split2 * 1e3,
                split2 / split1);
}

} // namespace

int main()
{
    Report("records", Records);
    Report("crafted", Crafted);
    return sink == 0 ? 1 : 0;
}
