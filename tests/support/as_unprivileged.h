#pragma once
// Root may write any file and create files in any folder, so a check that a write is refused runs,
// as root, as the unprivileged user "nobody" in a child; as any other user it runs in place.

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace vmk::test {

constexpr uid_t kNobody = 65534;

// work's result (an exit status, 0 to 125), or -1 when the child could not become "nobody" or
// did not end normally. Files and folders work touches must be open to "nobody" as it needs them.
inline int RunUnprivileged(const std::function<int()> &work)
{
    if (geteuid() != 0)
        return work();
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0)
            _exit(126);
        _exit(work());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) != 126 ? WEXITSTATUS(status) : -1;
}

} // namespace vmk::test
