#include "startup_check.h"

#include "services/ini_settings_store.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace nelvo {

StartupCheck::StartupCheck(QString lockPath, IniSettingsStore& store, QObject* parent)
    : QObject(parent)
    , m_lockPath(std::move(lockPath))
    , m_store(store) {
    m_problem = run();
}

StartupCheck::~StartupCheck() = default;

QString StartupCheck::defaultLockPath() {
    return QFileInfo(IniSettingsStore::defaultPath()).absolutePath() +
           QStringLiteral("/nelvo_pos.lock");
}

StartupCheck::Problem StartupCheck::run() {
    if (!m_lock || !m_lock->isLocked()) {
        m_lock = std::make_unique<QLockFile>(m_lockPath);
        // Held for hours: only a dead owner makes the lock stale, never its age.
        m_lock->setStaleLockTime(0);
        if (!m_lock->tryLock(0)) {
            const bool held = m_lock->error() == QLockFile::LockFailedError;
            m_lock.reset();
            return held ? Problem::AlreadyRunning : Problem::FolderUnusable;
        }
    }
    // Read now that no other terminal can be writing.
    if (!m_store.reload())
        return Problem::StoreUnreadable;
    return Problem::None;
}

bool StartupCheck::retry() {
    const Problem before = m_problem;
    m_problem = run();
    if (m_problem != before)
        emit changed();
    return passed();
}

void StartupCheck::quit() {
    QCoreApplication::exit(1);
}

QString StartupCheck::title() const {
    switch (m_problem) {
    case Problem::AlreadyRunning:
        return QStringLiteral("Nelvo POS zaten açık");
    case Problem::FolderUnusable:
        return QStringLiteral("Kayıt klasörü kullanılamıyor");
    case Problem::StoreUnreadable:
        return QStringLiteral("Kayıtlar okunamadı");
    case Problem::None:
        break;
    }
    return {};
}

QString StartupCheck::message() const {
    switch (m_problem) {
    case Problem::AlreadyRunning:
        return QStringLiteral(
            "Kasa bu bilgisayarda başka bir pencerede çalışıyor. Satışlar karışmasın diye ikinci "
            "pencere açılmadı; açık olan pencereyi kullanın.");
    case Problem::FolderUnusable:
        return QStringLiteral(
            "Kasanın kayıt klasörüne yazılamıyor, bu yüzden kasa açılmadı. Disk dolu ya da "
            "klasör salt okunur olabilir.");
    case Problem::StoreUnreadable:
        return QStringLiteral(
            "Kasa ayarları ve bekleyen nakit satışlar okunamadı, bu yüzden kasa açılmadı. "
            "Kayıtlı hiçbir şey silinmedi. Dosyayı kullanan bir program (yedekleme, virüs "
            "taraması) varsa bitmesini bekleyip tekrar deneyin.");
    case Problem::None:
        break;
    }
    return {};
}

} // namespace nelvo
