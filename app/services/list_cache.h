#pragma once

#include <optional>
#include <string>

#include <QString>
#include <nlohmann/json.hpp>

namespace nelvo {

// The last favourites and catalog the server sent, kept in a file beside the settings so that
// a terminal started while the server cannot be reached still has products to sell. Each list
// is written, whole and atomically, after each good load; the file belongs to the canteen it
// was loaded for and is removed when the terminal is paired to another one.
class ListCache {
public:
    enum class List { Favorites, Catalog };

    static constexpr const char* kFileName = "lists_cache.json";
    // `lists_cache.json` beside the settings file.
    static QString defaultPath();

    // An empty path keeps nothing (every read finds nothing, every write is skipped).
    explicit ListCache(QString path = QString());

    const QString& path() const { return m_path; }
    // The list's reply as last stored ({ products, categories }), or nothing when there is
    // none or the file cannot be read.
    std::optional<nlohmann::ordered_json> read(List list) const;
    // Stores the list's `products` and `categories` arrays; the other list stays. Best effort:
    // answers false when the file could not be written.
    // A list that is the same as the one this object wrote last is not written again.
    bool write(List list, const nlohmann::ordered_json& products,
               const nlohmann::ordered_json& categories);
    // Removes the file.
    void clear() const;

private:
    std::optional<nlohmann::ordered_json> readAll() const;

    QString m_path;
    std::string m_written[2]; // what this object last wrote of each list
};

} // namespace nelvo
