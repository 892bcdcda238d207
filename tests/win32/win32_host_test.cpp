// The plain Win32 pieces of the host on real Win32 calls, and the resources of the stand-in
// executable beside this program (host_standin.exe, built like nelvo_pos.exe). Prints each
// failed check; exit code 0 when all hold. On Linux it runs under Wine (run_win32_tests.sh).
#include "app_icon.h"
#include "command_line.h"
#include "resource_ids.h"
#include "title_bar.h"
#include "window_metrics.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

namespace {

int g_failures = 0;

// Returns normally after a failure, so a caller whose next step depends on the condition has to
// test it again, as versionBlock and iconAndManifest do.
void check(bool ok, const std::string& what) {
    if (!ok) {
        ++g_failures;
        std::printf("FAIL: %s\n", what.c_str());
    }
}

// Quotes every text so that an empty argument stays visible in a failure message. There is no
// separator: {"", "next"} prints as ["""next"].
std::string joined(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (const std::string& text : texts)
        out += "\"" + text + "\"";
    return out + "]";
}

// Keeps the running program's path up to and including its last separator. Without a separator,
// npos + 1 wraps to 0, the folder is empty and the bare name is returned.
std::wstring exeBeside(const wchar_t* name) {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1) + name;
}

std::string narrow(const std::wstring& text) {
    return nelvo::win32::utf8FromUtf16(text);
}

// --- Command line -----------------------------------------------------------------------------

void commandLineSplitting() {
    struct Case {
        const char* name;
        std::wstring line;
        std::vector<std::string> arguments;
    };
    // The excess of 100 units must disappear: the matching case expects exactly kMaxArgumentUnits
    // letters.
    const std::wstring longArgument(nelvo::win32::kMaxArgumentUnits + 100, L'a');
    // A pair cut by the limit leaves a lone high surrogate, which fails the strict conversion.
    const std::wstring pairAcrossLimit =
        std::wstring(nelvo::win32::kMaxArgumentUnits - 1, L'a') + L"\xD83D\xDE00";
    // Some literals are broken after a hex escape because the escape swallows every hex digit that
    // follows: in \x015Fekerli the first e would join the number. The pair D83D DE00 is U+1F600,
    // hence the four bytes F0 9F 98 80. Backslashes are special only before a quote, so c\"d loses
    // its backslash while e\\f keeps both.
    const Case cases[] = {
        {"program only", L"C:\\pos\\nelvo_pos.exe", {}},
        {"program with spaces dropped",
         L"\"C:\\Program Files\\Nelvo\\nelvo_pos.exe\" --kiosk",
         {"--kiosk"}},
        {"non-ASCII as UTF-8",
         L"nelvo_pos.exe \"\x00C7"
         L"ay \x015F"
         L"ekerli\" \x00FC",
         {"\xC3\x87"
          "ay \xC5\x9F"
          "ekerli",
          "\xC3\xBC"}},
        {"pair outside the BMP", L"nelvo_pos.exe \xD83D\xDE00", {"\xF0\x9F\x98\x80"}},
        {"unpaired high surrogate kept as empty", L"nelvo_pos.exe a\xD800z next", {"", "next"}},
        {"unpaired low surrogate kept as empty", L"nelvo_pos.exe first \xDC00", {"first", ""}},
        {"empty argument kept", L"nelvo_pos.exe \"\" x", {"", "x"}},
        {"quotes and backslashes by the system's rules",
         L"nelvo_pos.exe \"a b\" c\\\"d e\\\\f",
         {"a b", "c\"d", "e\\\\f"}},
        {"long argument cut at the limit",
         L"nelvo_pos.exe " + longArgument,
         {std::string(nelvo::win32::kMaxArgumentUnits, 'a')}},
        {"pair across the limit", L"nelvo_pos.exe " + pairAcrossLimit, {""}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> actual = nelvo::win32::commandLineArguments(c.line.c_str());
        // At most 200 bytes of the result go into the message, which bounds what a failing
        // long-argument case prints.
        check(actual == c.arguments,
              std::string("command line, ") + c.name + ": got " + joined(actual).substr(0, 200));
    }
}

// --- Processes --------------------------------------------------------------------------------

// Runs `commandLine` with standard output and error on a pipe; answers what it wrote.
std::optional<std::string> runCapturing(std::wstring commandLine, DWORD creationFlags) {
    // A child can use the pipe only if the handle is inheritable; TRUE here makes both ends so.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    // An empty optional means that the pipe or the process could not be created. A process that
    // ran and wrote nothing gives an empty string instead.
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return std::nullopt;
    // The child needs only the write end, so inheritance is taken back from the read end before
    // the process is created.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line buffer, so it gets this function's own copy.
    // The TRUE argument lets the child inherit the write end.
    const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                        creationFlags, nullptr, nullptr, &startup, &process);
    // This copy of the write end must be closed before reading. While it stays open the pipe has a
    // possible writer, and the read loop would never see the end.
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        return std::nullopt;
    }
    std::string output;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0)
        output.append(buffer, got);
    // Text-mode standard output ends its lines with CR LF.
    std::erase(output, '\r');
    // The wait comes after the pipe is drained: a child blocked on a full pipe could not exit
    // while this process waited for it.
    WaitForSingleObject(process.hProcess, 30000);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(readEnd);
    return output;
}

// With no separate application name, CreateProcessW finds the program in the command line, and an
// unquoted folder with a space would make that ambiguous.
std::wstring quoted(const std::wstring& path) {
    return L"\"" + path + L"\"";
}

// `win32_host_test --relay console|none`: starts the stand-in from a process that is itself
// started without a console, after opening a console of its own or not; the stand-in writes to
// the standard output that this process was given.
int relay(const std::wstring& mode) {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (mode == L"console" && !AllocConsole())
        return 2;
    std::wstring line = quoted(exeBeside(L"host_standin.exe"));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output;
    startup.hStdError = output;
    PROCESS_INFORMATION process{};
    // The output handle was itself inherited and stays inheritable, so TRUE passes it one process
    // further.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process))
        return 3;
    WaitForSingleObject(process.hProcess, 30000);
    // Stays 1 if the exit code cannot be read, so that failure does not look like success.
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return static_cast<int>(code);
}

// The stand-in's start-up: its real command line arrives as UTF-8 without the program, in a
// single-threaded apartment.
void standInStartUp() {
    const std::wstring standIn = quoted(exeBeside(L"host_standin.exe"));
    const std::optional<std::string> started =
        runCapturing(standIn + L" \"\x00C7"
                               L"ay \x015F"
                               L"ekerli\" a\xD800z \"\" \x00FC",
                     DETACHED_PROCESS);
    // Four arg lines must come back: the unpaired surrogate and the empty argument both give a
    // bare "arg=", so neither shifts the arguments after it. A failed start compares as empty text
    // and fails too.
    check(started.value_or("") == "console=none\napartment=sta\n"
                                  "arg=\xC3\x87"
                                  "ay \xC5\x9F"
                                  "ekerli\narg=\narg=\narg=\xC3\xBC\n",
          "stand-in start-up report: " + started.value_or("(not started)"));
}

// Started by a process with a console, the stand-in attaches to it and keeps its redirected
// output; started by one without, and without a debugger, it stays without a console.
void standInConsole() {
    // The name is fixed, so this program must exist under exactly this file name for the relay to
    // start.
    const std::wstring self = quoted(exeBeside(L"win32_host_test.exe"));
    const std::pair<const wchar_t*, const char*> cases[] = {
        {L" --relay console", "console=parent\n"},
        {L" --relay none", "console=none\n"},
    };
    for (const auto& [mode, expected] : cases) {
        const std::optional<std::string> report = runCapturing(self + mode, DETACHED_PROCESS);
        // Finding the text at position 0 is a prefix test: only the console line counts here, and
        // the rest of the report is left to standInStartUp.
        check(report.value_or("").rfind(expected, 0) == 0,
              "console, started by" + narrow(mode) + ": " + report.value_or("(not started)"));
    }
}

// --- Title bar --------------------------------------------------------------------------------

const wchar_t kPersonalize[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// The user's value as it was, put back after the checks.
class SavedThemeValue {
public:
    SavedThemeValue() {
        // Goes in as the capacity of the buffer and comes back as the bytes stored. RRF_RT_ANY
        // accepts whatever type the value has, so the destructor can write back the same type.
        DWORD size = sizeof m_data;
        m_present = RegGetValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", RRF_RT_ANY,
                                 &m_type, m_data, &size) == ERROR_SUCCESS;
        m_size = size;
    }
    // A value that was absent is deleted again, otherwise the last case that wrote one would leave
    // it in the user's settings.
    ~SavedThemeValue() {
        if (m_present)
            RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", m_type, m_data,
                            m_size);
        else
            RegDeleteKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme");
    }

private:
    bool m_present = false;
    DWORD m_type = 0;
    BYTE m_data[256]{};
    DWORD m_size = 0;
};

// Without WS_VISIBLE the window is never shown. The class must be registered before the window is
// created, and DefWindowProcW answers all its messages.
HWND createPlainWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"nelvo_win32_test";
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, windowClass.lpszClassName, L"Nelvo POS", WS_OVERLAPPEDWINDOW, 10, 10,
                           400, 300, nullptr, nullptr, windowClass.hInstance, nullptr);
}

void titleBarTheme() {
    // The expected reading is the answer of appsUseLightTheme, and dark that of
    // applyTitleBarTheme. An empty optional in either means there was no usable value, which
    // differs from light (false).
    struct Case {
        const char* name;
        std::optional<DWORD> number; // written as a 32-bit number
        const wchar_t* text;         // written as text instead, when set
        std::optional<DWORD> reading;
        std::optional<bool> dark;
    };
    const Case cases[] = {
        {"apps in dark mode (0)", 0u, nullptr, 0u, true},
        {"apps in light mode (1)", 1u, nullptr, 1u, false},
        {"any other number is light", 2u, nullptr, 2u, false},
        {"missing value leaves the frame", std::nullopt, nullptr, std::nullopt, std::nullopt},
        {"value that is not a number leaves the frame", std::nullopt, L"0", std::nullopt,
         std::nullopt},
    };
    // Must exist before the loop first deletes the value; its destructor restores the setting when
    // this function returns.
    const SavedThemeValue saved;
    const HWND window = createPlainWindow();
    check(window != nullptr, "a window to theme");
    for (const Case& c : cases) {
        // Each case starts from an absent value, so nothing is left from the case before. The
        // missing-value case consists of this step alone.
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme");
        if (c.number)
            RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", REG_DWORD,
                            &*c.number, sizeof(DWORD));
        // The size is in bytes with the terminating null: L"0" takes (1 + 1) * 2 = 4 bytes, as
        // many as a DWORD, so only the type tells it from a number.
        if (c.text)
            RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", REG_SZ, c.text,
                            static_cast<DWORD>((wcslen(c.text) + 1) * sizeof(wchar_t)));
        check(nelvo::win32::appsUseLightTheme() == c.reading,
              std::string("theme reading, ") + c.name);
        check(nelvo::win32::applyTitleBarTheme(window) == c.dark,
              std::string("dark-mode attribute, ") + c.name);
    }
    DestroyWindow(window);
}

// --- Window metrics ---------------------------------------------------------------------------

void windowMetrics() {
    using nelvo::win32::WindowRect;
    using nelvo::win32::WindowSize;
    struct Case {
        unsigned dpi;
        WindowRect rect;
        WindowSize minimum;
    };
    // Sizes grow by dpi / 96 and fractions are dropped: at 120 DPI, 10 becomes 12.5 and then 12,
    // and 1366 becomes 1707.5 and then 1707. A DPI of 0 must give the 96 DPI values instead of an
    // empty window.
    const Case cases[] = {
        {96, {10, 10, 1366, 768}, {1024, 640}},
        {120, {12, 12, 1707, 960}, {1280, 800}},
        {144, {15, 15, 2049, 1152}, {1536, 960}},
        {0, {10, 10, 1366, 768}, {1024, 640}}, // unknown DPI
    };
    for (const Case& c : cases) {
        const std::string at = " at " + std::to_string(c.dpi) + " DPI";
        check(nelvo::win32::initialWindowRect(c.dpi) == c.rect, "first window rectangle" + at);
        check(nelvo::win32::minimumTrackSize(c.dpi) == c.minimum, "minimum tracking size" + at);
    }
    // The real DPI depends on the machine, so only the lower bound of 96, the unscaled value, is
    // checked.
    check(nelvo::win32::monitorDpiAt(POINT{10, 10}) >= 96, "DPI of the monitor at the origin");
}

// --- Resources of the executable --------------------------------------------------------------

std::wstring versionString(const std::vector<BYTE>& block, const wchar_t* field) {
    // One language and code page pair from the version block. The texts are stored under a key
    // built from it, so it has to be read first.
    struct Translation {
        WORD language;
        WORD codePage;
    };
    Translation* translation = nullptr;
    UINT length = 0;
    // The pointers VerQueryValueW gives point into the block, so they hold only while the block
    // lives. Failures return a text in parentheses, which fails the caller's comparison and
    // appears in its message.
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translation), &length) ||
        length < sizeof(Translation))
        return L"(no translation)";
    wchar_t path[128];
    // The key is eight hex digits: language 0x0409 with code page 0x04b0 would give 040904b0.
    swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language,
             translation->codePage, field);
    wchar_t* value = nullptr;
    if (!VerQueryValueW(block.data(), path, reinterpret_cast<void**>(&value), &length))
        return L"(missing)";
    return value;
}

void versionBlock(const std::wstring& exe) {
    const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), nullptr);
    check(size > 0, "the executable has a version block");
    if (size == 0)
        return;
    std::vector<BYTE> block(size);
    GetFileVersionInfoW(exe.c_str(), 0, size, block.data());

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // MAKELONG takes the low word first: (0, 1) is major 1, minor 0, and (5, 4) is 4 then 5,
    // together 1.0.4.5. The query stands first because fixed may be read only after it succeeds.
    check(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) &&
              fixed->dwFileVersionMS == MAKELONG(0, 1) &&
              fixed->dwFileVersionLS == MAKELONG(5, 4) &&
              fixed->dwProductVersionMS == MAKELONG(0, 1) &&
              fixed->dwProductVersionLS == MAKELONG(5, 4),
          "numeric file and product version 1.0.4.5");

    const std::pair<const wchar_t*, const wchar_t*> fields[] = {
        {L"FileVersion", L"1.0.4+5"},       {L"ProductVersion", L"1.0.4+5"},
        {L"FileDescription", L"Nelvo POS"}, {L"ProductName", L"Nelvo POS"},
        {L"InternalName", L"nelvo_pos"},    {L"OriginalFilename", L"nelvo_pos.exe"},
    };
    for (const auto& [field, expected] : fields) {
        const std::wstring actual = versionString(block, field);
        check(actual == expected, "version text " + narrow(field) + ": " + narrow(actual));
    }
}

#pragma pack(push, 2)
// The fields add up to 14 bytes. Without the packing of 2 the DWORD would round the size up to 16,
// and stepping through the directory would drift after the first entry.
struct GroupIconEntry {
    BYTE width; // 0 for 256
    BYTE height;
    BYTE colours;
    BYTE reserved;
    WORD planes;
    WORD bitsPerPixel;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

// Copies the resource's raw bytes, zeros included, because the locked data belongs to the module
// and is gone once that is freed. A missing resource gives an empty string.
std::string resourceText(HMODULE module, LPCWSTR name, LPCWSTR type) {
    const HRSRC found = FindResourceW(module, name, type);
    if (!found)
        return {};
    const auto* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
    return data ? std::string(data, SizeofResource(module, found)) : std::string();
}

void iconAndManifest(const std::wstring& exe) {
    // Loaded as data, the executable's resources can be read without running its code.
    const HMODULE module = LoadLibraryExW(
        exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    check(module != nullptr, "the executable loads as a resource module");
    if (!module)
        return;

    // The group directory: three words, then one entry per image.
    const std::string group = resourceText(module, MAKEINTRESOURCEW(NELVO_ICON_ID),
                                           MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    std::vector<int> sizes;
    bool allTrueColour = true;
    // Starts after three 2-byte words; seven images would make 6 + 7 * 14 = 104 bytes. An
    // incomplete last entry is skipped, and an empty group yields no sizes, so the size check
    // fails.
    for (std::size_t at = 6; at + sizeof(GroupIconEntry) <= group.size();
         at += sizeof(GroupIconEntry)) {
        GroupIconEntry entry;
        // Copied out because the bytes of a string give no guarantee of the entry's alignment.
        memcpy(&entry, group.data() + at, sizeof entry);
        sizes.push_back(entry.width == 0 ? 256 : entry.width);
        allTrueColour = allTrueColour && entry.bitsPerPixel == 32;
    }
    check(sizes == std::vector<int>{16, 24, 32, 48, 64, 128, 256}, "icon group 101 sizes");
    check(allTrueColour, "icon images of 32 bits per pixel");

    // Each image decodes to an icon of its size with an alpha channel.
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const HICON icon = nelvo::win32::loadApplicationIcon(module, size);
        // Zeroed so that the clean-up below can test the bitmap handles even when there was no
        // icon to ask.
        ICONINFO info{};
        BITMAP bitmap{};
        const bool ok = icon && GetIconInfo(icon, &info) && info.hbmColor &&
                        GetObjectW(info.hbmColor, sizeof bitmap, &bitmap) &&
                        bitmap.bmWidth == size && bitmap.bmHeight == size &&
                        bitmap.bmBitsPixel == 32;
        check(ok, "icon image of " + std::to_string(size) + " pixels");
        // GetIconInfo creates both bitmaps for the caller, so they are deleted here separately
        // from the icon.
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        if (info.hbmMask)
            DeleteObject(info.hbmMask);
        if (icon)
            DestroyIcon(icon);
    }

    // Resource type 24 is RT_MANIFEST. A missing manifest reads as empty text, so every part
    // searched for below is reported.
    const std::string manifest = resourceText(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    for (const char* part : {"level=\"asInvoker\"", "uiAccess=\"false\"", ">PerMonitorV2<",
                             "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"})
        check(manifest.find(part) != std::string::npos, std::string("manifest has ") + part);
    FreeLibrary(module);
}

void guiSubsystem(const std::wstring& exe) {
    std::ifstream file(exe.c_str(), std::ios::binary);
    IMAGE_DOS_HEADER dos{};
    IMAGE_NT_HEADERS64 nt{};
    file.read(reinterpret_cast<char*>(&dos), sizeof dos);
    // The DOS header holds the file offset of the PE headers. After a failed read the stream stays
    // failed, so the single test of file below covers each step.
    file.seekg(dos.e_lfanew);
    file.read(reinterpret_cast<char*>(&nt), sizeof nt);
    check(file && nt.Signature == IMAGE_NT_SIGNATURE &&
              nt.OptionalHeader.Subsystem == IMAGE_SUBSYSTEM_WINDOWS_GUI,
          "the executable uses the GUI subsystem");
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    // Must come before the checks: a relay that went on to them would start further relays.
    // Requiring more than two arguments guarantees that argv[2] exists.
    if (argc > 2 && std::wstring(argv[1]) == L"--relay")
        return relay(argv[2]);

    const std::wstring standIn = exeBeside(L"host_standin.exe");
    commandLineSplitting();
    standInStartUp();
    standInConsole();
    titleBarTheme();
    windowMetrics();
    versionBlock(standIn);
    iconAndManifest(standIn);
    guiSubsystem(standIn);

    std::printf(g_failures == 0 ? "win32 host checks passed\n" : "win32 host checks FAILED\n");
    return g_failures == 0 ? 0 : 1;
}
