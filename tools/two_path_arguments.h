#pragma once

// The command line of the build tools that read one path and write another.

#include <cstdio>
#include <cstring>
#include <optional>

// Empty when the command line is two paths; otherwise prints the usage (to standard output for
// --help or -h, as an error for anything else) and gives the exit code to end with.
inline std::optional<int> TwoPathUsageExit(int argc, char **argv, const char *usage)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc != 3 || argv[1][0] == '-' || argv[2][0] == '-') {
        std::fputs(usage, stderr);
        return 2;
    }
    return std::nullopt;
}
