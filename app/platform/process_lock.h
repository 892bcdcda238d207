#pragma once

#include <QString>

namespace nelvo {

// A lock on a file that the system itself lets go of when the process ends, however it ends
// (a crash, a kill, a power cut): an open handle without sharing on Windows, a `flock` on POSIX.
// Nothing in the file names its owner, so a process id handed out again never keeps a
// terminal from starting.
class ProcessLock {
public:
    enum class Outcome { Locked, HeldElsewhere, Failed };

    explicit ProcessLock(QString path);
    ~ProcessLock();
    ProcessLock(const ProcessLock&) = delete;
    ProcessLock& operator=(const ProcessLock&) = delete;

    // Takes the lock without waiting; `Locked` again while it is held. `Failed`: the file could
    // not be opened at all (errorString says why).
    Outcome tryLock();
    bool isLocked() const;
    void unlock();
    QString errorString() const { return m_error; }

private:
    QString m_path;
    QString m_error;
#ifdef Q_OS_WIN
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};

} // namespace nelvo
