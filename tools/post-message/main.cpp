// vmk-post-message: posts one window message to a window found by class name or by handle, the
// way another program of the same user would, e.g. to end the program:
//
//   vmk-post-message --class ClsVorlenDMS WM_APP_TERMINATE
//
// Exit status 0 when the message was handed to a live window, 1 when no window had the name
// (within the --wait time), 2 for arguments that are not understood.

#include "platform/message_endpoint.h"
#include "platform/window_messages.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace vmk;

// Printed to standard output for --help, and to standard error before exit status 2.
constexpr const char *kUsage =
    "usage: vmk-post-message [--wait SECONDS] (--class NAME | --window HANDLE) MESSAGE [WPARAM [LPARAM]]\n"
    "Posts MESSAGE (a number, or WM_APP_TERMINATE, WM_SELECT_METER, WM_SYSCOMMAND) to the window\n"
    "of that class name or handle. With --wait it waits up to SECONDS for the window to appear.\n"
    "$VMK_ENDPOINT_PREFIX selects the endpoint names as it does for the program.\n";

// After ParseOptions returns 0, exactly one of className and window is set.
struct Options {
    std::string className;
    std::optional<uint32_t> window;
    uint32_t message = 0;
    int64_t wParam = 0;
    int64_t lParam = 0;
    int waitSeconds = 0;
};

// Base 0 lets strtoll read decimal, 0x-prefixed hex and 0-prefixed octal. The whole text must be a
// number within low..high, so "12abc", an empty text and out-of-range values give nothing.
std::optional<int64_t> ParseNumber(const char *text, int64_t low, int64_t high)
{
    char *end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 0);
    if (errno != 0 || end == text || *end != '\0' || value < low || value > high)
        return std::nullopt;
    return value;
}

// Known names are tried before numbers; any number from 0 to UINT32_MAX is used as it stands.
std::optional<uint32_t> ParseMessage(const char *text)
{
    const struct {
        const char *name;
        uint32_t value;
    } names[] = {
        {"WM_APP_TERMINATE", WM_APP_TERMINATE}, {"WM_SELECT_METER", WM_SELECT_METER}, {"WM_SYSCOMMAND", WM_SYSCOMMAND}};
    for (const auto &n : names)
        if (std::strcmp(text, n.name) == 0)
            return n.value;
    if (const auto value = ParseNumber(text, 0, UINT32_MAX))
        return static_cast<uint32_t>(*value);
    return std::nullopt;
}

// 0 to go on, -1 after --help, 2 for arguments that are not understood.
int ParseOptions(int argc, char **argv, Options &o)
{
    std::vector<const char *> values;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return -1;
        }
        // --class and --window may each appear once and exclude each other. A second one fails
        // these tests and is then refused by the dash branch below as an unknown option.
        if (arg == "--class" && hasValue && o.className.empty() && !o.window) {
            o.className = argv[++i];
        } else if (arg == "--window" && hasValue && o.className.empty() && !o.window) {
            const auto handle = ParseNumber(argv[++i], 1, UINT32_MAX);
            if (!handle)
                return 2;
            o.window = static_cast<uint32_t>(*handle);
        } else if (arg == "--wait" && hasValue) {
            const auto seconds = ParseNumber(argv[++i], 0, 86400);
            if (!seconds)
                return 2;
            o.waitSeconds = static_cast<int>(*seconds);
        } else if (arg.size() > 1 && arg[0] == '-' && !ParseNumber(arg.c_str(), INT64_MIN, INT64_MAX)) {
            return 2;
        } else {
            values.push_back(argv[i]);
        }
    }
    // The values are MESSAGE, then optional WPARAM and LPARAM, which default to 0.
    if ((o.className.empty() && !o.window) || values.empty() || values.size() > 3)
        return 2;
    const auto message = ParseMessage(values[0]);
    const auto wParam = values.size() > 1 ? ParseNumber(values[1], INT64_MIN, INT64_MAX) : int64_t{0};
    const auto lParam = values.size() > 2 ? ParseNumber(values[2], INT64_MIN, INT64_MAX) : int64_t{0};
    if (!message || !wParam || !lParam)
        return 2;
    o.message = *message;
    o.wParam = *wParam;
    o.lParam = *lParam;
    return 0;
}

// A window handle, when given, decides; otherwise the class name is looked up.
bool Alive(const Options &o)
{
    return o.window ? WindowEndpointAlive(*o.window) : ClassEndpointAlive(o.className);
}

} // namespace

int main(int argc, char **argv)
{
    Options o;
    // The -1 from --help becomes exit status 0 without printing the usage again.
    if (const int status = ParseOptions(argc, argv, o); status != 0) {
        if (status > 0)
            std::fputs(kUsage, stderr);
        return status < 0 ? 0 : status;
    }
    // With no --wait the deadline has already passed, so the loop checks once and the window must
    // already exist; otherwise it polls every 100 ms.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(o.waitSeconds);
    while (!Alive(o) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Checked again after the loop, which may have ended because time ran out rather than because
    // the window was found.
    if (!Alive(o)) {
        std::fprintf(stderr, "vmk-post-message: no window %s is open\n",
                     o.window ? std::to_string(*o.window).c_str() : o.className.c_str());
        return 1;
    }
    if (o.window)
        PostMessageTo(*o.window, o.message, o.wParam, o.lParam);
    else
        PostMessageToClass(o.className, o.message, o.wParam, o.lParam);
    // A failed hand-over also ends with status 1, the same as a missing window.
    if (!FlushPostedMessages(10000)) {
        std::fprintf(stderr, "vmk-post-message: the message could not be handed over\n");
        return 1;
    }
    return 0;
}
