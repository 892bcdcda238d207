#pragma once

namespace nelvo::win32 {

// Where the process's console came from.
enum class ConsoleSource {
    None,   // started without a console and not under a debugger
    Parent, // attached to the console of the process that started it, or already had one
    Own,    // opened its own because it runs under a debugger
};

// Gives a GUI-subsystem process a console for its output when one makes sense: the parent's
// console, else a new one under a debugger, else none. Standard output and error that the
// process did not inherit are opened on the console; redirected ones are left alone.
ConsoleSource attachConsole();

} // namespace nelvo::win32
