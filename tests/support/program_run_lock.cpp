#include "support/program_run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

namespace vmk::test {

ProgramRunLock::ProgramRunLock()
{
    const std::string path = "/tmp/vmk-program-tests." + std::to_string(getuid()) + ".lock";
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0)
        flock(fd_, LOCK_EX);
}

ProgramRunLock::~ProgramRunLock()
{
    if (fd_ >= 0)
        close(fd_);
}

} // namespace vmk::test
