/*
 * Opens the build's lock file, creating it when missing, and blocks on an exclusive flock until it
 * is granted; closing the descriptor releases it.
 */
#include "support/program_run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vmk::test {

const char *ProgramRunLockPath()
{
    return VMK_PROGRAM_RUN_LOCK_FILE;
}

ProgramRunLock::ProgramRunLock()
{
    fd_ = open(ProgramRunLockPath(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0)
        flock(fd_, LOCK_EX);
}

ProgramRunLock::~ProgramRunLock()
{
    if (fd_ >= 0)
        close(fd_);
}

} // namespace vmk::test
