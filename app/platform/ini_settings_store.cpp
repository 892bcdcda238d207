#include "ini_settings_store.h"

#include "durable_file.h"
#include "ini_format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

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
    m_readError = read();
}

bool IniSettingsStore::reload() {
    m_readError = read();
    return !m_readError;
}

std::optional<QString> IniSettingsStore::read() {
    m_values.clear();
    const QFileInfo info(m_path);
    // Only a missing file is an empty store; anything else in its place must be readable.
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    QFile source(m_path);
    if (!source.open(QIODevice::ReadOnly))
        return m_path + QStringLiteral(": ") + source.errorString();
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return m_path + QStringLiteral(": ") + source.errorString();
    source.close();
    // Parsed from a private copy: QSettings keeps what it parsed of a path for the whole
    // process and would not report a damaged file a second time (a reload).
    const QTemporaryDir scratch;
    QFile copy(scratch.filePath(QStringLiteral("settings.ini")));
    if (!scratch.isValid() || !copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size())
        return m_path + QStringLiteral(": no room to read it: ") + copy.errorString();
    copy.close();
    const QSettings file(copy.fileName(), QSettings::IniFormat);
    QMap<QString, QString> values;
    for (const QString& key : file.allKeys())
        values.insert(key, file.value(key).toString());
    // A file that reads only in part would lose the rest at the next write.
    if (file.status() != QSettings::NoError)
        return m_path + (file.status() == QSettings::AccessError
                             ? QStringLiteral(": could not be read")
                             : QStringLiteral(": not in the expected format"));
    m_values = std::move(values);
    return std::nullopt;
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
    if (m_readError)
        throw StorageError("settings file was not read, so it is not written: " +
                           m_readError->toStdString());
    const QString failure = writeFileDurably(m_path, ini::document(values));
    if (!failure.isEmpty())
        throw StorageError("settings file could not be written: " + m_path.toStdString() + ": " +
                           failure.toStdString());
    m_values = std::move(values);
}

} // namespace nelvo
