#pragma once

#include "platform/settings_store.h"

#include <QHash>

namespace nelvo {

// Settings held in memory, for tests.
class MemorySettingsStore final : public SettingsStore {
public:
    std::optional<QString> value(const QString& key) const override;
    void setValue(const QString& key, const QString& text) override;
    void remove(const QString& key) override;

    // Counts every write, so tests can see that a change was (or was not) stored.
    int writes() const { return m_writes; }
    // From now on every write throws StorageError, as a full disk or a locked file does.
    void setFailWrites(bool fail) { m_failWrites = fail; }

private:
    bool m_failWrites = false;
    QHash<QString, QString> m_values;
    int m_writes = 0;
};

} // namespace nelvo
