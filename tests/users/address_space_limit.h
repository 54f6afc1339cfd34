#pragma once

// Limits the process's address space to what it uses now plus some headroom, so that a step
// needing tens of megabytes at once (a password hash) cannot get them, while small allocations
// still succeed. The old limit comes back with the object. Threads started meanwhile (the paint
// engine starts some for large fills, and waits for them) get small stacks, so that starting one
// cannot fail for want of address space.

#include <QFile>
#include <QString>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace vmk::test {

class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(rlim_t headroomBytes = 24u << 20)
    {
        getrlimit(RLIMIT_AS, &old_);
        rlimit limit = old_;
        limit.rlim_cur = VirtualSize() + headroomBytes;
        pthread_getattr_default_np(&oldThreads_);
        pthread_attr_t threads;
        pthread_getattr_default_np(&threads);
        pthread_attr_setstacksize(&threads, kThreadStack);
        pthread_setattr_default_np(&threads);
        pthread_attr_destroy(&threads);
        active_ = setrlimit(RLIMIT_AS, &limit) == 0;
    }
    ~AddressSpaceLimit()
    {
        if (active_)
            setrlimit(RLIMIT_AS, &old_);
        pthread_setattr_default_np(&oldThreads_);
        pthread_attr_destroy(&oldThreads_);
    }
    AddressSpaceLimit(const AddressSpaceLimit &) = delete;
    AddressSpaceLimit &operator=(const AddressSpaceLimit &) = delete;
    bool Active() const { return active_; }

private:
    static rlim_t VirtualSize()
    {
        QFile status(QStringLiteral("/proc/self/statm"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        const long pages = QString::fromLatin1(status.readLine()).section(u' ', 0, 0).toLong();
        return rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
    }

    static constexpr size_t kThreadStack = 256u << 10;
    rlimit old_{};
    pthread_attr_t oldThreads_{};
    bool active_ = false;
};

} // namespace vmk::test
