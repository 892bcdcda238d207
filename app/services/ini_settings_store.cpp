#include "ini_settings_store.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace nelvo {

QString IniSettingsStore::defaultPath()
{
    // GenericDataLocation is %LOCALAPPDATA% on Windows and $XDG_DATA_HOME on Linux; the folder
    // name is fixed here so it never depends on what the application object was named.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return base + QStringLiteral("/Nelvo POS/settings.ini");
}

IniSettingsStore::IniSettingsStore(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    // Only atomic replaces: a crash mid-write must leave the previous file intact.
    m_settings->setAtomicSyncRequired(true);
}

IniSettingsStore::~IniSettingsStore() = default;

QString IniSettingsStore::path() const
{
    return m_settings->fileName();
}

std::optional<QString> IniSettingsStore::value(const QString& key) const
{
    const QVariant v = m_settings->value(key);
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

void IniSettingsStore::setValue(const QString& key, const QString& text)
{
    m_settings->setValue(key, text);
    commit();
}

void IniSettingsStore::remove(const QString& key)
{
    m_settings->remove(key);
    commit();
}

void IniSettingsStore::commit()
{
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        throw StorageError("settings file could not be written: " + path().toStdString());
}

} // namespace nelvo
