#pragma once

#include <cstdio>

#include <QDateTime>
#include <QtGlobal>

namespace nelvo {

// With NELVO_START_TRACE set, a line per step of the start on the error output: "nelvo-start
// <milliseconds since the epoch> <step>". The wall clock, so that the host, the module and a
// tool that started the process read one time line; a slow PC's start can then be taken apart
// (loading, settings, the views, the first frame) without a debugger.
inline void markStart(const char* step) {
    static const bool on = qEnvironmentVariableIsSet("NELVO_START_TRACE");
    if (!on)
        return;
    std::fprintf(stderr, "nelvo-start %lld %s\n",
                 static_cast<long long>(QDateTime::currentMSecsSinceEpoch()), step);
    std::fflush(stderr);
}

} // namespace nelvo
