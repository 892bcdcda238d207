#include "process_lock.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace nelvo {

ProcessLock::ProcessLock(QString path)
    : m_path(std::move(path)) {}

ProcessLock::~ProcessLock() {
    unlock();
}

#ifdef Q_OS_WIN

// No sharing: a second open fails with a sharing violation while the handle lives, and the
// system closes the handle of a process that ends any way at all. The file stays, as on POSIX:
// deleted on close, it would be "delete pending" while a virus scanner still held it, and the
// next start would be refused as if the folder could not be written.
ProcessLock::Outcome ProcessLock::tryLock() {
    if (m_handle)
        return Outcome::Locked;
    const std::wstring name = QDir::toNativeSeparators(m_path).toStdWString();
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION
                   ? Outcome::HeldElsewhere
                   : Outcome::Failed;
    }
    m_handle = file;
    return Outcome::Locked;
}

void ProcessLock::unlock() {
    if (m_handle) {
        CloseHandle(m_handle);
        m_handle = nullptr;
    }
}

#else

// flock belongs to the open file, so a second open in this very process is refused as well,
// and the kernel drops it with the last descriptor. The file stays: removing it would let a
// process that opened it just before lock a name nobody else sees any more.
ProcessLock::Outcome ProcessLock::tryLock() {
    if (m_fd >= 0)
        return Outcome::Locked;
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC,
                          0600);
    if (fd < 0)
        return Outcome::Failed;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? Outcome::HeldElsewhere : Outcome::Failed;
    }
    m_fd = fd;
    return Outcome::Locked;
}

void ProcessLock::unlock() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

#endif

} // namespace nelvo
