#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace vmk::test {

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
    char pattern[] = "/tmp/vmk-test-run.XXXXXX";
    if (const char *made = mkdtemp(pattern)) {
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
