// Stand-in of nelvo_pos.exe without Qt: the same resources, subsystem and Win32 start-up as the
// terminal, and instead of a window a report on standard output for win32_host_test:
//   console=none|parent|own, apartment=sta|other, then arg=TEXT for each argument.
#include "com_apartment.h"
#include "command_line.h"
#include "console.h"

#include <cstdio>

#include <windows.h>

namespace {

const char* consoleName(nelvo::win32::ConsoleSource source) {
    switch (source) {
    case nelvo::win32::ConsoleSource::Parent:
        return "parent";
    case nelvo::win32::ConsoleSource::Own:
        return "own";
    case nelvo::win32::ConsoleSource::None:
        break;
    }
    return "none";
}

bool singleThreadedApartment() {
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    if (FAILED(CoGetApartmentType(&type, &qualifier)))
        return false;
    return type == APTTYPE_STA || type == APTTYPE_MAINSTA;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const nelvo::win32::ConsoleSource console = nelvo::win32::attachConsole();
    const nelvo::win32::ComApartment com;

    std::printf("console=%s\n", consoleName(console));
    std::printf("apartment=%s\n", com.initialized() && singleThreadedApartment() ? "sta" : "other");
    for (const std::string& argument : nelvo::win32::commandLineArguments())
        std::printf("arg=%s\n", argument.c_str());
    std::fflush(stdout);
    return 0;
}
