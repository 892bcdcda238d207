#include "console.h"

#include <cstdio>
#include <io.h>
#include <iostream>

#include <windows.h>

namespace nelvo::win32 {
namespace {

// A GUI-subsystem process starts without standard handles unless its starter redirected them.
bool hasHandle(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// Reopens `stream` on the console; when that fails, descriptor `fd` becomes a copy of standard
// output's so that writes still reach something.
void reopenOnConsole(FILE* stream, int fd) {
    FILE* reopened = nullptr;
    if (freopen_s(&reopened, "CONOUT$", "w", stream) != 0)
        _dup2(_fileno(stdout), fd);
}

} // namespace

ConsoleSource attachConsole() {
    // Taken before attaching: attaching may fill in handles that then point at the console.
    const bool inheritedOutput = hasHandle(STD_OUTPUT_HANDLE);
    const bool inheritedError = hasHandle(STD_ERROR_HANDLE);
    ConsoleSource source = ConsoleSource::None;
    // ERROR_ACCESS_DENIED: the process is attached to a console already (some starters pass
    // theirs on even to GUI programs); it is used like the parent's.
    if (AttachConsole(ATTACH_PARENT_PROCESS) || GetLastError() == ERROR_ACCESS_DENIED)
        source = ConsoleSource::Parent;
    else if (IsDebuggerPresent() && AllocConsole())
        source = ConsoleSource::Own;
    if (source == ConsoleSource::None)
        return source;

    const bool ownConsole = source == ConsoleSource::Own;
    if (ownConsole || !inheritedOutput)
        reopenOnConsole(stdout, 1);
    if (ownConsole || !inheritedError)
        reopenOnConsole(stderr, 2);
    // The C++ streams follow the C streams that were just reopened.
    std::ios::sync_with_stdio();
    return source;
}

} // namespace nelvo::win32
