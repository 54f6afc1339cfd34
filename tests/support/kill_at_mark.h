#pragma once
// Kills a forked child at the moment it names, to show what a crash at that moment leaves stored.

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace vmk::test {

// Runs work in a forked child. Where work wants to be killed it writes one mark byte to the
// descriptor it is given and waits; when work returns, the child marks 'e'. The parent kills the
// child with SIGKILL as soon as the first mark came and returns that mark (0 when none came).
inline char KillChildAtMark(const std::function<void(int markFd)> &work)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        ADD_FAILURE() << "no pipe";
        return 0;
    }
    const pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "no child";
        return 0;
    }
    if (child == 0) {
        close(pipeFds[0]);
        work(pipeFds[1]);
        (void)!write(pipeFds[1], "e", 1);
        pause();
        _exit(0);
    }
    close(pipeFds[1]);
    char mark = 0;
    EXPECT_EQ(read(pipeFds[0], &mark, 1), 1);
    close(pipeFds[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    return mark;
}

} // namespace vmk::test
