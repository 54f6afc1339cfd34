#pragma once

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace vmk::test {

// A test process that ends without running its exit handlers (killed, or ended by _exit) leaves
// its runtime folder behind; the next test process removes those whose process is gone.
inline void RemoveRuntimeFoldersOfEndedRuns()
{
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator("/tmp", error)) {
        const std::string name = entry.path().filename().string();
        const std::string prefix = "vmk-test-run.";
        if (name.rfind(prefix, 0) != 0)
            continue;
        const pid_t pid = static_cast<pid_t>(std::atol(name.c_str() + prefix.size()));
        if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH)
            std::filesystem::remove_all(entry.path(), error);
    }
}

// Gives this test process a shared block and message endpoints named apart from the ones of the
// program the same user may have open, so that no test reads its block or ends it by a post.
// The endpoints also live in a runtime folder of the process's own, removed at its end. Programs
// the tests start inherit the names and the folder.
inline void UseOwnNames()
{
    const std::string own = "vmk-test." + std::to_string(getpid());
    setenv("VMK_SHM_NAME", ("/" + own).c_str(), 1);
    setenv("VMK_ENDPOINT_PREFIX", own.c_str(), 1);
    static const pid_t creator = getpid();
    static std::string runtime;
    RemoveRuntimeFoldersOfEndedRuns();
    std::string pattern = "/tmp/vmk-test-run." + std::to_string(creator) + ".XXXXXX";
    if (const char *made = mkdtemp(pattern.data())) {
        runtime = made;
        setenv("XDG_RUNTIME_DIR", made, 1);
        // A child of fork() that exits normally must not take the folder from its parent.
        std::atexit([] {
            if (getpid() == creator) {
                std::error_code ignored;
                std::filesystem::remove_all(runtime, ignored);
            }
        });
    }
}

} // namespace vmk::test
