#include "catalog_lists.h"

#include "banner.h"
#include "cash_queue_sender.h"
#include "core/data_error.h"
#include "core/json_fields.h"
#include "product_search.h"
#include "session/api_client.h"
#include "session/auth_state.h"

namespace nelvo {
namespace {

const PosProduct* productIn(const QList<PosProduct>& products, qint64 productId) {
    for (const PosProduct& product : products)
        if (product.id == productId)
            return &product;
    return nullptr;
}

} // namespace

void CatalogLists::Lists::setProducts(QList<PosProduct> list) {
    products = std::move(list);
    model->setProducts(products);
}

void CatalogLists::Lists::setCategories(QList<PosCategory> list) {
    categories = std::move(list);
    categoryModel->setCategories(categories);
}

CatalogLists::CatalogLists(ApiClient& api, Banner& banner, CashQueueSender& queue,
                           QString cachePath, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_banner(banner)
    , m_queue(queue)
    , m_cache(std::move(cachePath)) {
    m_favorites.model = new ProductListModel(this);
    m_favorites.categoryModel = new CategoryListModel(this);
    m_catalog.model = new ProductListModel(this);
    m_catalog.categoryModel = new CategoryListModel(this);
    m_visibleFavoritesModel =
        new ProductFilterModel(m_favorites.model, ProductFilterModel::Query::Trimmed, this);
}

void CatalogLists::setSession(AuthState* session) {
    m_session = session;
}

bool CatalogLists::sessionOffline() const {
    return m_session && m_session->offline();
}

void CatalogLists::noteUnreachable(const ApiException& error) {
    if (error.isServerUnreachable() && m_session)
        m_session->markOffline(error.connectionProblem());
}

QList<PosProduct> CatalogLists::visibleFavorites() const {
    return filterFavorites(m_favorites.products, m_categoryFilter, m_searchQuery);
}

void CatalogLists::setCategoryFilter(std::optional<qint64> categoryId) {
    m_categoryFilter = categoryId;
    m_visibleFavoritesModel->setCategoryId(categoryId);
    emit changed();
}

void CatalogLists::setSearchQuery(const QString& text) {
    m_searchQuery = text;
    m_visibleFavoritesModel->setQuery(text);
    emit changed();
}

void CatalogLists::clearSearchQuery() {
    if (m_searchQuery.isEmpty())
        return;
    setSearchQuery(QString());
}

const PosProduct* CatalogLists::findProduct(qint64 productId) const {
    const PosProduct* favorite = productIn(m_favorites.products, productId);
    return favorite ? favorite : productIn(m_catalog.products, productId);
}

const PosProduct* CatalogLists::findInCatalogFirst(qint64 productId) const {
    const PosProduct* product = productIn(m_catalog.products, productId);
    return product ? product : productIn(m_favorites.products, productId);
}

QCoro::Task<> CatalogLists::loadCatalog() {
    return loadLists(QStringLiteral("/api/pos/catalog"), false);
}

QCoro::Task<> CatalogLists::loadFavorites() {
    return loadLists(QStringLiteral("/api/pos/favorites"), true);
}

QCoro::Task<> CatalogLists::loadLists(QString path, bool favorites) {
    QPointer<CatalogLists> self(this);
    m_loading = true;
    emit changed();
    std::exception_ptr failure;
    try {
        const Json reply = co_await m_api.get(path);
        if (!self)
            co_return;
        // Each list is assigned whole; one assigned before a failing step stays.
        Lists& target = lists(favorites);
        target.setProducts(json::listOf<PosProduct>(reply, "reply", "products"));
        target.setCategories(json::listOf<PosCategory>(reply, "reply", "categories"));
        m_banner.dropQuietly();
        target.cached = false;
        if (favorites)
            m_favoritesLoaded = true;
        // Kept for a start while the server cannot be reached; a failed write only costs that.
        m_cache.write(cacheList(favorites), reply.at("products"), reply.at("categories"));
        if (favorites)
            co_await m_queue.refreshCounts();
    } catch (const ApiException& error) {
        if (self) {
            m_banner.holdError(error.message());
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

bool CatalogLists::restoreFromCache(bool favorites) {
    Lists& target = lists(favorites);
    if (!target.products.isEmpty())
        return false;
    const std::optional<Json> stored = m_cache.read(cacheList(favorites));
    if (!stored)
        return false;
    QList<PosProduct> cachedProducts;
    QList<PosCategory> cachedCategories;
    try {
        cachedProducts = json::listOf<PosProduct>(*stored, "cache", "products");
        cachedCategories = json::listOf<PosCategory>(*stored, "cache", "categories");
    } catch (const DataError&) {
        return false; // a damaged cache is no list
    }
    target.setProducts(std::move(cachedProducts));
    target.setCategories(std::move(cachedCategories));
    target.cached = true;
    if (favorites)
        m_favoritesLoaded = true;
    return true;
}

void CatalogLists::fillCatalogLocally(bool standIn) {
    if (!m_catalog.products.isEmpty())
        return;
    if (!restoreFromCache(false)) {
        if (!standIn || m_favorites.products.isEmpty())
            return;
        m_catalog.setProducts(m_favorites.products);
        m_catalog.setCategories(m_favorites.categories);
        m_catalog.cached = true;
    }
    emit changed();
}

QCoro::Task<> CatalogLists::prepareCatalog() {
    if (!sessionOffline()) {
        co_await loadCatalog();
        co_return;
    }
    // A load cannot answer now; what was loaded last opens at once.
    fillCatalogLocally(true);
    if (m_catalog.products.isEmpty())
        throw ApiException::network();
}

QCoro::Task<> CatalogLists::reloadStaleLists() {
    QPointer<CatalogLists> self(this);
    if (m_favorites.cached || m_favorites.products.isEmpty()) {
        try {
            co_await loadFavorites();
        } catch (...) {
            // A malformed reply: the lists stay as they are until the next reload.
        }
        if (!self)
            co_return;
    }
    co_await refreshCatalogQuietly();
}

QCoro::Task<> CatalogLists::refreshCatalogQuietly() {
    QPointer<CatalogLists> self(this);
    Json reply;
    QList<PosProduct> products;
    QList<PosCategory> categories;
    try {
        reply = co_await m_api.get(QStringLiteral("/api/pos/catalog"));
        products = json::listOf<PosProduct>(reply, "reply", "products");
        categories = json::listOf<PosCategory>(reply, "reply", "categories");
    } catch (...) {
        co_return; // the catalog stays as it was; the next outage finds what was loaded last
    }
    if (!self)
        co_return;
    m_catalog.setProducts(std::move(products));
    m_catalog.setCategories(std::move(categories));
    m_catalog.cached = false;
    m_cache.write(ListCache::List::Catalog, reply.at("products"), reply.at("categories"));
    emit changed();
}

void CatalogLists::showCachedLists() {
    const bool favorites = restoreFromCache(true);
    const bool catalog = restoreFromCache(false);
    if (favorites || catalog)
        emit changed();
}

QCoro::Task<> CatalogLists::toggleFavorite(PosProduct product) {
    QPointer<CatalogLists> self(this);
    Json reply;
    try {
        reply =
            co_await m_api.post(QStringLiteral("/api/pos/products/%1/favorite").arg(product.id));
    } catch (const ApiException& error) {
        if (self)
            m_banner.flash(error.message(), true);
        co_return;
    }
    if (!self)
        co_return;
    const bool nowFavorite = json::flag(reply, "is_favorite");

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

    m_banner.flash(
        json::anyText(reply, "message")
            .value_or(nowFavorite ? QStringLiteral("Eklendi") : QStringLiteral("Çıkarıldı")));
}

QCoro::Task<PosProduct> CatalogLists::lookupBarcode(QString text) {
    Json body = Json::object();
    body["barcode"] = text.toStdString();
    const Json reply = co_await m_api.post(QStringLiteral("/api/pos/barcode"), std::move(body));
    co_return PosProduct::fromJson(reply);
}

std::optional<PosProduct> CatalogLists::localBarcode(const QString& text) const {
    std::optional<PosProduct> found;
    for (const QList<PosProduct>* list : {&m_favorites.products, &m_catalog.products}) {
        for (const PosProduct& product : *list) {
            if (!product.barcode || *product.barcode != text)
                continue;
            if (found && found->id != product.id)
                return std::nullopt; // two products, one barcode: not for a guess
            found = product;
        }
    }
    return found;
}

std::optional<PosProduct> CatalogLists::finishSearch(const QString& trimmed,
                                                     const QList<const PosProduct*>& matched) {
    if (matched.size() == 1)
        return *matched.first();
    if (matched.isEmpty()) {
        m_banner.flash(QStringLiteral("Ürün bulunamadı."), true);
        return std::nullopt;
    }
    m_searchQuery = trimmed;
    m_visibleFavoritesModel->setQuery(m_searchQuery);
    m_banner.flash(QStringLiteral("%1 ürün bulundu, listeden seçin.").arg(matched.size()));
    emit changed();
    return std::nullopt;
}

QCoro::Task<std::optional<PosProduct>> CatalogLists::resolveSearch(QString text,
                                                                   QPointer<QObject> requester) {
    QPointer<CatalogLists> self(this);
    const bool watched = !requester.isNull();
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        co_return std::nullopt;

    // Offline the local lists answer first: a scan must not wait out a request that a silent
    // network never answers. Only what they cannot settle goes to the server.
    const bool offline = sessionOffline();
    bool answered = false;
    if (offline) {
        fillCatalogLocally(false);
        const QList<const PosProduct*> matched =
            matchProducts(m_favorites.products, m_catalog.products, trimmed);
        if (matched.size() == 1)
            co_return finishSearch(trimmed, matched);
        // None or several: said at once; the server may still know the text exactly.
        finishSearch(trimmed, matched);
        answered = true;
    }

    // The server first, for names as well as barcodes.
    std::optional<PosProduct> found;
    bool unreachable = false;
    try {
        found = co_await lookupBarcode(trimmed);
    } catch (const ApiException& error) {
        // Unknown, refused or unreachable: the local lists decide.
        unreachable = error.isServerUnreachable();
        if (self && !(watched && !requester))
            noteUnreachable(error);
    }
    if (!self || (watched && !requester))
        co_return std::nullopt;
    if (found || answered)
        co_return found;

    if (m_catalog.products.isEmpty()) {
        if (unreachable || offline) {
            // A reload would wait as long again; what was loaded last answers instead.
            fillCatalogLocally(false);
        } else {
            try {
                co_await loadCatalog();
            } catch (...) {
            }
            if (!self || (watched && !requester))
                co_return std::nullopt;
        }
    }
    co_return finishSearch(trimmed,
                           matchProducts(m_favorites.products, m_catalog.products, trimmed));
}

} // namespace nelvo
