#pragma once

#include "settings_store.h"

#include <QMap>

namespace nelvo {

// Settings in an INI file in the format of QSettings, read with QSettings once when opened.
// Every change rewrites the file at once by an atomic replace that has reached the disk when
// the call returns (QSettings itself costs ten times that for a long value such as the
// offline queue). The file belongs to this one object while it lives.
class IniSettingsStore final : public SettingsStore {
public:
    // The file in the per-user application data folder.
    static QString defaultPath();

    // Reads the file. A file that exists but cannot be read leaves the store refusing every
    // write (StorageError): writing would replace what could not be read, offline queue included.
    explicit IniSettingsStore(const QString& path = defaultPath());

    QString path() const { return m_path; }
    // Why the last read failed, or nothing when it succeeded (or there was no file yet).
    const std::optional<QString>& readError() const { return m_readError; }
    // Reads the file again, dropping what was read before; for start-up, before any write.
    // Answers whether the read succeeded.
    bool reload();
    std::optional<QString> value(const QString& key) const override;
    void setValue(const QString& key, const QString& text) override;
    void remove(const QString& key) override;

private:
    // Writes `values` durably and adopts them; leaves everything as it was on failure.
    void commit(QMap<QString, QString> values);

    // Reads the file into `m_values`; the failure's description, or nothing.
    std::optional<QString> read();

    QString m_path;
    QMap<QString, QString> m_values;
    std::optional<QString> m_readError;
};

} // namespace nelvo
