// Loading the catalog and the favourites, and starring products.
#include "pos_state.h"

#include "core/data_error.h"
#include "core/json_text.h"

#include <QPointer>

namespace nelvo {
namespace {

template <typename Record>
QList<Record> listOf(const Json& reply, const char* key) {
    const auto it = reply.find(key);
    if (it == reply.end() || !it->is_array())
        throw DataError(std::string("reply has no ") + key + " list");
    QList<Record> records;
    records.reserve(static_cast<qsizetype>(it->size()));
    for (const Json& element : *it)
        records.append(Record::fromJson(element));
    return records;
}

} // namespace

void PosState::recordLoadFailure(const ApiException& error) {
    // No timer: the message stays until a later banner or a good load replaces it.
    m_message = error.message();
    m_messageIsError = true;
}

QCoro::Task<> PosState::loadCatalog() {
    return loadLists(QStringLiteral("/api/pos/catalog"), false);
}

QCoro::Task<> PosState::loadFavorites() {
    return loadLists(QStringLiteral("/api/pos/favorites"), true);
}

QCoro::Task<> PosState::loadLists(QString path, bool favorites) {
    QPointer<PosState> self(this);
    m_loading = true;
    emit changed();
    std::exception_ptr failure;
    try {
        const Json reply = co_await m_api.get(path);
        if (!self)
            co_return;
        // Each list is assigned whole; one assigned before a failing step stays.
        (favorites ? m_favorites : m_catalog) = listOf<PosProduct>(reply, "products");
        (favorites ? m_favoritesModel : m_catalogModel)
            ->setProducts(favorites ? m_favorites : m_catalog);
        (favorites ? m_favoriteCategories : m_catalogCategories) =
            listOf<PosCategory>(reply, "categories");
        (favorites ? m_favoriteCategoriesModel : m_catalogCategoriesModel)
            ->setCategories(favorites ? m_favoriteCategories : m_catalogCategories);
        m_message.reset();
        (favorites ? m_favoritesCached : m_catalogCached) = false;
        if (favorites)
            m_favoritesLoaded = true;
        // Kept for a start while the server cannot be reached; a failed write only costs that.
        m_cache.write(favorites ? ListCache::List::Favorites : ListCache::List::Catalog,
                      reply.at("products"), reply.at("categories"));
        if (favorites)
            co_await refreshPendingCashCount();
    } catch (const ApiException& error) {
        if (self) {
            recordLoadFailure(error);
            // Nothing loaded yet in this session (a start without the server): the lists
            // loaded last, so that the till can still sell.
            restoreFromCache(favorites);
        }
        // Offline or refused: the favourites stay on screen under the error banner, while the
        // catalog's caller hears of it (the catalog sheet does not open).
        if (!favorites)
            failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        m_loading = false;
        emit changed();
    }
    if (failure)
        std::rethrow_exception(failure);
}

bool PosState::restoreFromCache(bool favorites) {
    QList<PosProduct>& products = favorites ? m_favorites : m_catalog;
    if (!products.isEmpty())
        return false;
    const std::optional<Json> stored =
        m_cache.read(favorites ? ListCache::List::Favorites : ListCache::List::Catalog);
    if (!stored)
        return false;
    QList<PosProduct> cachedProducts;
    QList<PosCategory> cachedCategories;
    try {
        cachedProducts = listOf<PosProduct>(*stored, "products");
        cachedCategories = listOf<PosCategory>(*stored, "categories");
    } catch (const DataError&) {
        return false; // a damaged cache is no list
    }
    products = std::move(cachedProducts);
    (favorites ? m_favoritesModel : m_catalogModel)->setProducts(products);
    QList<PosCategory>& categories = favorites ? m_favoriteCategories : m_catalogCategories;
    categories = std::move(cachedCategories);
    (favorites ? m_favoriteCategoriesModel : m_catalogCategoriesModel)->setCategories(categories);
    (favorites ? m_favoritesCached : m_catalogCached) = true;
    if (favorites)
        m_favoritesLoaded = true;
    return true;
}

void PosState::fillCatalogLocally(bool standIn) {
    if (!m_catalog.isEmpty())
        return;
    if (!restoreFromCache(false)) {
        if (!standIn || m_favorites.isEmpty())
            return;
        m_catalog = m_favorites;
        m_catalogModel->setProducts(m_catalog);
        m_catalogCategories = m_favoriteCategories;
        m_catalogCategoriesModel->setCategories(m_catalogCategories);
        m_catalogCached = true;
    }
    emit changed();
}

QCoro::Task<> PosState::prepareCatalog() {
    if (!sessionOffline()) {
        co_await loadCatalog();
        co_return;
    }
    // A load cannot answer now; what was loaded last opens at once.
    fillCatalogLocally(true);
    if (m_catalog.isEmpty())
        throw ApiException::network();
}

QCoro::Task<> PosState::reloadStaleLists() {
    QPointer<PosState> self(this);
    if (m_favoritesCached || m_favorites.isEmpty()) {
        try {
            co_await loadFavorites();
        } catch (...) {
            // A malformed reply: the lists stay as they are until the next reload.
        }
        if (!self)
            co_return;
    }
    if (m_catalogCached || m_catalog.isEmpty()) {
        try {
            co_await loadCatalog();
        } catch (...) {
        }
    }
}

QCoro::Task<> PosState::toggleFavorite(PosProduct product) {
    QPointer<PosState> self(this);
    Json reply;
    try {
        reply =
            co_await m_api.post(QStringLiteral("/api/pos/products/%1/favorite").arg(product.id));
    } catch (const ApiException& error) {
        if (self)
            flash(error.message(), true);
        co_return;
    }
    if (!self)
        co_return;
    const auto favorite = reply.find("is_favorite");
    const bool nowFavorite =
        favorite != reply.end() && favorite->is_boolean() && favorite->get<bool>();

    co_await loadFavorites();
    if (!self)
        co_return;
    try {
        co_await loadCatalog();
    } catch (...) {
        // The star has changed on the server; a failed catalog refresh does not undo that.
    }
    if (!self)
        co_return;

    const auto message = reply.find("message");
    const QString text =
        message != reply.end() && !message->is_null()
            ? jsonText(*message)
            : (nowFavorite ? QStringLiteral("Eklendi") : QStringLiteral("Çıkarıldı"));
    flash(text);
}

} // namespace nelvo
