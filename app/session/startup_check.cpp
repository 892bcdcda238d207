#include "startup_check.h"

#include "core/data_error.h"
#include "platform/durable_file.h"
#include "platform/ini_settings_store.h"
#include "platform/list_cache.h"
#include "platform/offline_cash_queue.h"
#include "platform/refused_cash_sales.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace nelvo {

StartupCheck::StartupCheck(QString lockPath, IniSettingsStore& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_lock(std::move(lockPath)) {
    m_problem = run();
}

StartupCheck::~StartupCheck() = default;

QString StartupCheck::defaultLockPath() {
    return QFileInfo(IniSettingsStore::defaultPath()).absolutePath() +
           QStringLiteral("/nelvo_pos.lock");
}

StartupCheck::Problem StartupCheck::run() {
    // Held already after an earlier pass: taking it again answers so at once.
    switch (m_lock.tryLock()) {
    case ProcessLock::Outcome::Locked:
        break;
    case ProcessLock::Outcome::HeldElsewhere:
        return Problem::AlreadyRunning;
    case ProcessLock::Outcome::Failed:
        return Problem::FolderUnusable;
    }
    // Now that no other terminal can be writing: what a replace killed midway left behind is
    // nobody's, and the store is read afresh.
    const QDir folder = QFileInfo(m_store.path()).absoluteDir();
    removeStaleReplacements(m_store.path());
    removeStaleReplacements(folder.filePath(QLatin1String(ListCache::kFileName)));
    if (!m_store.reload())
        return Problem::StoreUnreadable;
    // The stored sales must read as what they are: taken for empty, the next sale would be
    // written over them.
    try {
        OfflineCashQueue(m_store).list();
        RefusedCashSales(m_store).list();
    } catch (const DataError&) {
        return Problem::SalesUnreadable;
    }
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
    case Problem::SalesUnreadable:
        return QStringLiteral("Bekleyen satışlar okunamadı");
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
    case Problem::SalesUnreadable:
        return QStringLiteral(
            "Kayıtlı nakit satışlar beklenen biçimde değil, bu yüzden kasa açılmadı: yeni "
            "satışlar bu kaydın üzerine yazılıp onu silerdi. Kayıtlı hiçbir şey silinmedi. "
            "Ayar dosyasını (settings.ini) destek ekibine iletin.");
    case Problem::None:
        break;
    }
    return {};
}

} // namespace nelvo
