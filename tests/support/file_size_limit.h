#pragma once
// Makes writes fail as on a full disk, with a regular file: a log is written only to the user's own
// regular file, so a link to /dev/full is no longer written.

#include <csignal>
#include <sys/resource.h>

namespace vmk::test {

// For its scope, every write that would take a file past limit bytes fails with EFBIG (the signal
// that would end the process is ignored).
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t limit) : oldHandler_(std::signal(SIGXFSZ, SIG_IGN))
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        struct rlimit lowered = old_;
        lowered.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~ScopedFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit &) = delete;
    ScopedFileSizeLimit &operator=(const ScopedFileSizeLimit &) = delete;

private:
    struct rlimit old_ {};
    void (*oldHandler_)(int);
};

} // namespace vmk::test
