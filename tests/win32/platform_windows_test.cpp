// The process lock and the machine identifier on real Win32 calls (under Wine on Linux, see
// run_durable_file_tests.sh): a lock is refused while another process holds it and free once
// that process is killed outright; a machine without the usage-data client's key has no
// identifier rather than a failure. Exits non-zero on the first failure.
//   platform_windows_test.exe              the checks
//   platform_windows_test.exe hold LOCK PID  holds LOCK, says so by an event, and lives until it
//                                            is killed or process PID (the test) ends
#include "check_report.h"
#include "platform/process_lock.h"
#include "platform/system_device_info.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cwchar>
#include <windows.h>

namespace {

using nelvo::test::check;

using nelvo::ProcessLock;

const wchar_t* kKey = L"SOFTWARE\\Microsoft\\SQMClient";

void setMachineId(DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_64KEY,
                    nullptr, &key, nullptr);
    RegSetValueExW(key, L"MachineId", 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
}

QString machineId(bool& threw) {
    threw = false;
    try {
        return nelvo::SystemDeviceInfo().describe().machineId;
    } catch (const nelvo::DeviceInfoError&) {
        threw = true;
        return {};
    }
}

// Another process holding `lock`, as a running terminal does; answers its handle once it holds
// (it says so by an event), or null.
HANDLE startHolder(const QString& lock) {
    const std::wstring held = L"Local\\nelvo-lock-held-" + std::to_wstring(GetCurrentProcessId());
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, held.c_str());
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\" hold \"" +
                           QDir::toNativeSeparators(lock).toStdWString() + L"\" " +
                           std::to_wstring(GetCurrentProcessId());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!event || !CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                  nullptr, &startup, &process))
        return nullptr;
    CloseHandle(process.hThread);
    // Whichever comes first: the lock held, or the holder gone.
    const HANDLE either[] = {event, process.hProcess};
    const DWORD woke = WaitForMultipleObjects(2, either, FALSE, 60000);
    CloseHandle(event);
    if (woke != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        CloseHandle(process.hProcess);
        return nullptr;
    }
    return process.hProcess;
}

// The holder: takes the lock, says so, and lives until it is killed or the test is gone.
int hold(const wchar_t* lockPath, const wchar_t* parentId) {
    const DWORD parent = DWORD(std::wcstoul(parentId, nullptr, 10));
    const HANDLE test = OpenProcess(SYNCHRONIZE, FALSE, parent);
    ProcessLock held(QString::fromWCharArray(lockPath));
    if (!test || held.tryLock() != ProcessLock::Outcome::Locked)
        return 2;
    const std::wstring name = L"Local\\nelvo-lock-held-" + std::to_wstring(parent);
    const HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, name.c_str());
    if (!event || !SetEvent(event))
        return 2;
    WaitForSingleObject(test, INFINITE);
    return 0;
}

bool keyRemoved() {
    const LSTATUS status = RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kKey, KEY_WOW64_64KEY, 0);
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 4 && std::wcscmp(argv[1], L"hold") == 0)
        return hold(argv[2], argv[3]);

    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("nelvo_pos.lock"));

    // One process: a second open of the same lock is refused until the first lets go.
    {
        ProcessLock first(path);
        ProcessLock second(path);
        check(first.tryLock() == ProcessLock::Outcome::Locked, "the lock is taken");
        check(second.tryLock() == ProcessLock::Outcome::HeldElsewhere, "a second one is refused");
        first.unlock();
        check(second.tryLock() == ProcessLock::Outcome::Locked, "and taken once it is let go");
        second.unlock();
        check(QFile::exists(path), "the file stays between runs");
    }
    // An owner-naming lock file that an older build left: its contents mean nothing.
    {
        QFile left(path);
        left.open(QIODevice::WriteOnly);
        left.write("32\nnelvo_pos\nVM\n");
        left.close();
        ProcessLock lock(path);
        check(lock.tryLock() == ProcessLock::Outcome::Locked, "a left lock file is no lock");
    }
    // Another process holds it, and is killed as the task manager kills: the system lets go.
    {
        const HANDLE holder = startHolder(path);
        check(holder != nullptr, "another process holds it");
        ProcessLock lock(path);
        check(lock.tryLock() == ProcessLock::Outcome::HeldElsewhere, "refused while it runs");
        if (holder) {
            TerminateProcess(holder, 1);
            WaitForSingleObject(holder, 30000);
            CloseHandle(holder);
        }
        check(lock.tryLock() == ProcessLock::Outcome::Locked, "taken once it was killed");
    }
    {
        ProcessLock lock(QDir(dir.path()).filePath(QStringLiteral("missing/nelvo_pos.lock")));
        check(lock.tryLock() == ProcessLock::Outcome::Failed, "no folder is a failure");
    }

    // The machine identifier: no key is no identifier, never a failure; a value of another
    // type is none either; a text value is the identifier.
    check(keyRemoved(), "the prefix has no SQMClient key");
    bool threw = false;
    check(machineId(threw).isEmpty() && !threw, "no SQMClient key: no identifier, no failure");
    const DWORD number = 7;
    setMachineId(REG_DWORD, &number, sizeof number);
    check(machineId(threw).isEmpty() && !threw, "a value that is not text: no identifier");
    const wchar_t id[] = L"{5D3E8A41-7C2B-4F90-9E61-0A4B2C8D7F13}";
    setMachineId(REG_SZ, id, sizeof id);
    check(machineId(threw) == QString::fromWCharArray(id) && !threw, "the key's identifier");
    check(keyRemoved(), "the key is removed again");

    return nelvo::test::report();
}
