#pragma once

// A test that cannot run because a tool or data is missing. On a developer's machine that is a
// skip; in CI (CI=true), where the package list installs everything the suite needs, it fails the
// run, so that a missing package shows instead of a test quietly not running. Skips that depend
// on running as root do not go through here.

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace vmk::test {

// True when the environment says the suite runs in CI: CI set to anything but "", "0" or
// "false".
inline bool RunningInCi()
{
    const char *value = std::getenv("CI");
    return value && *value && std::strcmp(value, "0") != 0 && std::strcmp(value, "false") != 0;
}

} // namespace vmk::test

// Ends the test: a failure in CI, else a skip; what names the missing tool or data.
#define VMK_SKIP_WHEN_MISSING(what)                                                                                    \
    do {                                                                                                               \
        if (::vmk::test::RunningInCi())                                                                                \
            GTEST_FAIL() << what << " is missing, and CI installs everything the suite needs";                         \
        else                                                                                                           \
            GTEST_SKIP() << what << " is missing";                                                                     \
    } while (false)
