#include "command_line.h"

#include <algorithm>

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

namespace nelvo::win32 {

std::string utf8FromUtf16(std::wstring_view text) {
    const int units = static_cast<int>(std::min(text.size(), kMaxArgumentUnits));
    if (units == 0)
        return {};
    // WC_ERR_INVALID_CHARS: a lone surrogate fails the conversion instead of becoming U+FFFD.
    const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), units,
                                           nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string utf8(static_cast<std::size_t>(length), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), units, utf8.data(), length,
                            nullptr, nullptr) != length)
        return {};
    return utf8;
}

std::vector<std::string> commandLineArguments(const wchar_t* commandLine) {
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(commandLine, &count);
    if (argv == nullptr)
        return {};
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(utf8FromUtf16(argv[i]));
    LocalFree(argv);
    return arguments;
}

std::vector<std::string> commandLineArguments() {
    return commandLineArguments(GetCommandLineW());
}

} // namespace nelvo::win32
