#pragma once

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace vmk::test {

// Gives this test process a shared block and message endpoints named apart from the ones of the
// program the same user may have open, so that no test reads its block or ends it by a post.
// Programs the tests start inherit the names.
inline void UseOwnNames()
{
    const std::string own = "vmk-test." + std::to_string(getpid());
    setenv("VMK_SHM_NAME", ("/" + own).c_str(), 1);
    setenv("VMK_ENDPOINT_PREFIX", own.c_str(), 1);
}

} // namespace vmk::test
