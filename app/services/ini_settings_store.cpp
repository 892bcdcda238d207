#include "ini_settings_store.h"

#include "ini_format.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

namespace nelvo {

QString IniSettingsStore::defaultPath() {
    // GenericDataLocation is %LOCALAPPDATA% on Windows and $XDG_DATA_HOME on Linux; the folder
    // name is fixed here so it never depends on what the application object was named.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return base + QStringLiteral("/Nelvo POS/settings.ini");
}

IniSettingsStore::IniSettingsStore(const QString& path)
    : m_path(path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!QFileInfo(path).isFile())
        return;
    const QSettings file(path, QSettings::IniFormat);
    for (const QString& key : file.allKeys())
        m_values.insert(key, file.value(key).toString());
}

std::optional<QString> IniSettingsStore::value(const QString& key) const {
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

void IniSettingsStore::setValue(const QString& key, const QString& text) {
    QMap<QString, QString> values = m_values;
    values.insert(key, text);
    commit(std::move(values));
}

void IniSettingsStore::remove(const QString& key) {
    QMap<QString, QString> values = m_values;
    values.remove(key);
    commit(std::move(values));
}

void IniSettingsStore::commit(QMap<QString, QString> values) {
    QSaveFile file(m_path);
    // Only an atomic replace: a crash mid-write must leave the previous file whole.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly) || file.write(ini::document(values)) < 0 || !file.commit())
        throw StorageError("settings file could not be written: " + m_path.toStdString() + ": " +
                           file.errorString().toStdString());
    m_values = std::move(values);
}

} // namespace nelvo
