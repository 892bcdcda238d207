#pragma once

#include "settings_store.h"

#include <memory>

class QSettings;

namespace nelvo {

// Settings in an INI file; every change is synced to disk by an atomic replace of the file.
class IniSettingsStore final : public SettingsStore {
public:
    // The file in the per-user application data folder.
    static QString defaultPath();

    explicit IniSettingsStore(const QString& path = defaultPath());
    ~IniSettingsStore() override;

    QString path() const;
    std::optional<QString> value(const QString& key) const override;
    void setValue(const QString& key, const QString& text) override;
    void remove(const QString& key) override;

private:
    void commit();

    std::unique_ptr<QSettings> m_settings;
};

} // namespace nelvo
