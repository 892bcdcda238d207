#pragma once

#include <optional>

#include <QString>

namespace nelvo {

// Failure to read or write the settings store.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The persistent per-user store of named text values. Every write has reached the disk when
// the call returns; a write that cannot be made throws StorageError.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // The stored text, or nothing when the key has never been written or was removed.
    virtual std::optional<QString> value(const QString& key) const = 0;
    virtual void setValue(const QString& key, const QString& text) = 0;
    virtual void remove(const QString& key) = 0;
};

} // namespace nelvo
