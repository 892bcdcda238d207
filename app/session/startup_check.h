#pragma once

#include "platform/process_lock.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace nelvo {

class IniSettingsStore;

// What must hold before the terminal may touch its stored data: it is the only terminal
// process of this user (one writer of the offline queue), and the settings store, with the
// stored cash sales in it, could be read. Until both hold the screen says why and offers to try
// again.
class StartupCheck : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the module's entry point")
    Q_PROPERTY(bool passed READ passed NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)

public:
    enum class Problem { None, AlreadyRunning, FolderUnusable, StoreUnreadable, SalesUnreadable };
    Q_ENUM(Problem)

    // `lockPath`: the lock file held for the life of this object (let go of by the system when
    // the process ends, however it ends); `store` is read again once the lock is held, so it
    // never holds another process's stale copy.
    StartupCheck(QString lockPath, IniSettingsStore& store, QObject* parent = nullptr);
    ~StartupCheck() override;

    // The lock file beside the settings file.
    static QString defaultLockPath();

    Problem problem() const { return m_problem; }
    bool passed() const { return m_problem == Problem::None; }
    QString title() const;
    QString message() const;

    // Runs the checks again (after the other window was closed, or the file freed); answers
    // whether they pass now. Notifies when the outcome changed.
    Q_INVOKABLE bool retry();
    // Ends the process without starting the terminal (exit code 1).
    Q_INVOKABLE void quit();

signals:
    void changed();

private:
    Problem run();

    IniSettingsStore& m_store;
    ProcessLock m_lock;
    Problem m_problem = Problem::None;
};

} // namespace nelvo
