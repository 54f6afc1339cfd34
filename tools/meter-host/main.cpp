// meter-host: loads a meter library, calls its exports in the order given and prints what came
// back: the block or the text after each call, then every message its window received.
//
//   meter-host [--no-window] LIBRARY CALL...
//   CALL: GetMeterData | ClearMeterData | ShutdownMeter | GetMeterTime | GetMeterType
//         | SetMeterTime=TEXT
//
// Like any host it reads its window only after a call has returned; the library's messages wait
// in its queue meanwhile. As the library's header asks, it reads after each block call until
// that call's done message has come, and reads while unloading for what the text calls posted;
// then it prints them all.

#include "host_output.h"

#include "platform/message_endpoint.h"
#include "plugin/vmk_meter_plugin.h"

#include <cstring>
#include <dlfcn.h>
#include <iostream>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace vmk;

// Bytes after the documented buffer that must stay untouched.
constexpr size_t kGuardBytes = 64;
constexpr unsigned char kGuard = 0xA5;

struct Exports {
    TMeterBlockProc GetMeterData = nullptr;
    TMeterBlockProc ClearMeterData = nullptr;
    TMeterBlockProc ShutdownMeter = nullptr;
    TMeterTextProc GetMeterTime = nullptr;
    TMeterTextProc GetMeterType = nullptr;
    TMeterSetTextProc SetMeterTime = nullptr;
};

template <typename Proc>
bool Bind(void *library, const char *name, Proc &proc)
{
    proc = reinterpret_cast<Proc>(dlsym(library, name));
    if (!proc)
        std::cerr << "meter-host: the library has no export " << name << '\n';
    return proc != nullptr;
}

bool BindAll(void *library, Exports &e)
{
    return Bind(library, "GetMeterData", e.GetMeterData) && Bind(library, "ClearMeterData", e.ClearMeterData) &&
           Bind(library, "ShutdownMeter", e.ShutdownMeter) && Bind(library, "GetMeterTime", e.GetMeterTime) &&
           Bind(library, "GetMeterType", e.GetMeterType) && Bind(library, "SetMeterTime", e.SetMeterTime);
}

// A text export with a buffer of the documented size and a guard behind it; false when the
// library wrote past the buffer or left the text without its NUL.
bool CallText(TMeterTextProc proc)
{
    std::vector<char> buf(METER_TEXT_BUFFER_SIZE + kGuardBytes, static_cast<char>(kGuard));
    proc(buf.data());
    const auto *end = static_cast<const char *>(std::memchr(buf.data(), '\0', METER_TEXT_BUFFER_SIZE));
    bool intact = end != nullptr;
    for (size_t i = METER_TEXT_BUFFER_SIZE; i < buf.size(); ++i)
        intact = intact && static_cast<unsigned char>(buf[i]) == kGuard;
    if (!intact) {
        std::cout << "buffer overrun\n";
        return false;
    }
    const std::string value(static_cast<const char *>(buf.data()), end);
    std::cout << "value " << host::Quoted(value) << " length " << value.size() << '\n';
    return true;
}

// A library sends as fast as the window reads, so a pause this long means the done message is
// not coming.
constexpr int kQuietLimitMs = 10000;

// Reads the window until WM_METER_DONE or a long silence; false on the silence.
bool ReadUntilDone(MessageEndpoint *window, std::vector<WinMessage> &messages)
{
    if (!window)
        return true;
    while (const std::optional<WinMessage> m = window->Wait(kQuietLimitMs)) {
        messages.push_back(*m);
        if (m->Msg == ::WM_METER_DONE)
            return true;
    }
    std::cout << "no done message\n";
    return false;
}

bool CallBlock(TMeterBlockProc proc, MessageEndpoint *window, std::vector<WinMessage> &messages)
{
    TMeterShareData *block = nullptr;
    proc(&block, window ? window->Handle() : 0);
    host::PrintBlock(std::cout, block);
    return ReadUntilDone(window, messages);
}

// Runs one call; false when it is not a call or the library misbehaved.
bool RunCall(const Exports &e, const std::string &call, MessageEndpoint *window, std::vector<WinMessage> &messages)
{
    const std::string setPrefix = "SetMeterTime=";
    if (call.rfind(setPrefix, 0) == 0) {
        const std::string text = call.substr(setPrefix.size());
        std::cout << "call SetMeterTime " << host::Quoted(text) << '\n';
        e.SetMeterTime(text.c_str());
        return true;
    }
    std::cout << "call " << call << '\n';
    if (call == "GetMeterData")
        return CallBlock(e.GetMeterData, window, messages);
    if (call == "ClearMeterData")
        return CallBlock(e.ClearMeterData, window, messages);
    if (call == "ShutdownMeter")
        return CallBlock(e.ShutdownMeter, window, messages);
    if (call == "GetMeterTime")
        return CallText(e.GetMeterTime);
    if (call == "GetMeterType")
        return CallText(e.GetMeterType);
    return false;
}

// Unloads the library on a helper thread while this one empties the window, so that the
// library's last messages find room.
void UnloadAndCollect(void *library, MessageEndpoint *window, std::vector<WinMessage> &messages)
{
    const int unloaded = eventfd(0, EFD_CLOEXEC);
    std::thread unloader([&] {
        dlclose(library);
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = write(unloaded, &one, sizeof one);
    });
    bool done = false;
    while (!done) {
        pollfd fds[2] = {{unloaded, POLLIN, 0}, {window ? window->Fd() : -1, POLLIN, 0}};
        poll(fds, 2, -1);
        done = (fds[0].revents & POLLIN) != 0;
        while (window) {
            const std::optional<WinMessage> m = window->Receive();
            if (!m)
                break;
            messages.push_back(*m);
        }
    }
    unloader.join();
    close(unloaded);
}

constexpr const char *kUsage = "usage: meter-host [--no-window] LIBRARY CALL...\n"
                               "CALL: GetMeterData | ClearMeterData | ShutdownMeter | GetMeterTime |\n"
                               "      GetMeterType | SetMeterTime=TEXT\n";

int Usage()
{
    std::cerr << kUsage;
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    int arg = 1;
    bool withWindow = true;
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << kUsage;
        return 0;
    }
    if (arg < argc && std::strcmp(argv[arg], "--no-window") == 0) {
        withWindow = false;
        ++arg;
    }
    if (argc - arg < 2)
        return Usage();
    // Any other option is refused before a library is loaded or a window opened.
    for (int i = arg; i < argc; ++i)
        if (argv[i][0] == '-')
            return Usage();
    const std::string path = argv[arg++];
    const std::vector<std::string> calls(argv + arg, argv + argc);

    std::optional<MessageEndpoint> window;
    if (withWindow) {
        window.emplace(AllocateWindowHandle());
        if (!window->IsOpen()) {
            std::cerr << "meter-host: cannot open a window endpoint";
            if (!window->Refusal().empty())
                std::cerr << ": " << window->Refusal();
            std::cerr << '\n';
            return 2;
        }
    }
    const uint32_t wnd = window ? window->Handle() : 0;
    std::cout << "library " << path << '\n' << "window " << wnd << '\n';

    void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::cerr << "meter-host: " << dlerror() << '\n';
        return 2;
    }
    Exports exports;
    if (!BindAll(library, exports))
        return 2;

    MessageEndpoint *const windowOrNone = window ? &*window : nullptr;
    std::vector<WinMessage> messages;
    bool ok = true;
    for (const std::string &call : calls) {
        if (!RunCall(exports, call, windowOrNone, messages)) {
            ok = false;
            break;
        }
    }
    std::cout.flush();

    UnloadAndCollect(library, windowOrNone, messages);
    std::cout << "messages " << messages.size() << '\n';
    for (const WinMessage &m : messages)
        host::PrintMessage(std::cout, m.Msg, m.WParam, m.LParam);
    return ok ? 0 : 3;
}
