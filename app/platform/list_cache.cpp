#include "list_cache.h"

#include "core/json.h"
#include "core/json_fields.h"
#include "core/json_text.h"
#include "durable_file.h"
#include "ini_settings_store.h"

#include <QFile>
#include <QFileInfo>

namespace nelvo {
namespace {


const char* keyOf(ListCache::List list) {
    return list == ListCache::List::Favorites ? "favorites" : "catalog";
}

} // namespace

QString ListCache::defaultPath() {
    return QFileInfo(IniSettingsStore::defaultPath()).absolutePath() + QLatin1Char('/') +
           QLatin1String(kFileName);
}

ListCache::ListCache(QString path)
    : m_path(std::move(path)) {}

std::optional<Json> ListCache::readAll() const {
    if (m_path.isEmpty())
        return std::nullopt;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::string text = file.readAll().toStdString();
    if (nestedTooDeep(text))
        return std::nullopt;
    try {
        Json stored = Json::parse(text);
        if (stored.is_object())
            return stored;
    } catch (const Json::exception&) {
    }
    return std::nullopt;
}

std::optional<Json> ListCache::read(List list) const {
    const std::optional<Json> stored = readAll();
    if (!stored)
        return std::nullopt;
    const Json* entry = json::objectMember(*stored, keyOf(list));
    return entry ? std::optional(*entry) : std::nullopt;
}

bool ListCache::write(List list, const Json& products, const Json& categories) {
    if (m_path.isEmpty())
        return false;
    Json entry = Json::object();
    entry["products"] = products;
    entry["categories"] = categories;
    std::string text = entry.dump();
    Json bare = entry;
    for (Json& product : bare["products"])
        if (product.is_object()) {
            product.erase("stock");
            product.erase("min_stock");
        }
    std::string withoutStock = bare.dump();

    Written& last = m_written[list == List::Favorites ? 0 : 1];
    if (QFile::exists(m_path) && last.at.isValid()) {
        if (text == last.text)
            return true;
        if (withoutStock == last.withoutStock &&
            last.at.elapsed() < std::chrono::milliseconds(kStockRefresh).count())
            return true;
    }
    Json stored = readAll().value_or(Json::object());
    stored[keyOf(list)] = std::move(entry);
    if (!writeFileDurably(m_path, QByteArray::fromStdString(stored.dump())).isEmpty())
        return false;
    last.text = std::move(text);
    last.withoutStock = std::move(withoutStock);
    last.at.start();
    return true;
}

void ListCache::clear() const {
    if (m_path.isEmpty())
        return;
    QFile::remove(m_path);
    syncFolderOf(m_path);
}

} // namespace nelvo
