#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nelvo::win32 {

// Longest part of one argument that is converted, in UTF-16 units.
inline constexpr std::size_t kMaxArgumentUnits = 32767;

// Strict UTF-8 of at most the first kMaxArgumentUnits units of `text`; empty when those units are
// not valid UTF-16 (an unpaired surrogate) or convert to nothing.
std::string utf8FromUtf16(std::wstring_view text);

// The arguments of `commandLine` split by the system's rules, without the program itself, each as
// UTF-8 and in order; an argument that cannot be converted stays in its place as an empty text.
// Empty when the line cannot be split.
std::vector<std::string> commandLineArguments(const wchar_t* commandLine);

// The arguments of this process's own command line, as above.
std::vector<std::string> commandLineArguments();

} // namespace nelvo::win32
