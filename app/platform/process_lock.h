#pragma once

#include <QString>

namespace nelvo {

// A lock on a file that the system itself lets go of when the process ends, however it ends
// (a crash, a kill, a power cut): an open handle without sharing on Windows, a `flock` on POSIX.
// The file itself stays between runs.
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
    // not be opened or locked at all.
    Outcome tryLock();
    void unlock();

private:
    QString m_path;
#ifdef Q_OS_WIN
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};

} // namespace nelvo
