#pragma once

#include "core/json.h"

#include <chrono>
#include <optional>
#include <string>

#include <QElapsedTimer>
#include <QString>

namespace nelvo {

// The last favourites and catalog the server sent, kept in a file beside the settings so that
// a terminal started while the server cannot be reached still has products to sell. Each list
// is written, whole and atomically, after each good load; the file belongs to the canteen it
// was loaded for and is removed whenever the terminal is paired.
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
    std::optional<Json> read(List list) const;
    // Stores the list's `products` and `categories` arrays; the other list stays. Best effort:
    // answers false when the file could not be written.
    // The favourites are reloaded after every sale and their stock changes each time: a list
    // that differs from the one this object wrote last only in stock figures is written again
    // at most every `kStockRefresh`; any other change is written at once.
    bool write(List list, const Json& products,
               const Json& categories);
    static constexpr std::chrono::minutes kStockRefresh{5};
    // Removes the file.
    void clear() const;

private:
    std::optional<Json> readAll() const;

    struct Written {
        std::string text; // the list as written
        std::string withoutStock;
        QElapsedTimer at;
    };

    QString m_path;
    Written m_written[2]; // what this object last wrote of each list
};

} // namespace nelvo
