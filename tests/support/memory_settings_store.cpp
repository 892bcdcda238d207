#include "memory_settings_store.h"

namespace nelvo {

std::optional<QString> MemorySettingsStore::value(const QString& key) const {
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

void MemorySettingsStore::setValue(const QString& key, const QString& text) {
    if (m_failWrites)
        throw StorageError("settings: write refused");
    m_values.insert(key, text);
    ++m_writes;
}

void MemorySettingsStore::remove(const QString& key) {
    if (m_failWrites)
        throw StorageError("settings: write refused");
    m_values.remove(key);
    ++m_writes;
}

} // namespace nelvo
