#pragma once

// The Win32 test programs' report: a line per check, then how many failed.
#include <cstdio>

namespace nelvo::test {

inline int& failedChecks() {
    static int failed = 0;
    return failed;
}

inline void check(bool ok, const char* what) {
    std::printf("%s: %s\n", ok ? "PASS" : "FAIL", what);
    if (!ok)
        ++failedChecks();
}

// The program's exit code.
inline int report() {
    std::printf("%d failed\n", failedChecks());
    return failedChecks() == 0 ? 0 : 1;
}

} // namespace nelvo::test
