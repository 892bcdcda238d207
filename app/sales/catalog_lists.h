#pragma once

#include "core/json.h"
#include "core/pos_category.h"
#include "core/pos_product.h"
#include "platform/list_cache.h"
#include "sales/category_list_model.h"
#include "sales/product_filter_model.h"
#include "sales/product_list_model.h"

#include <optional>

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace nelvo {

class ApiClient;
class ApiException;
class AuthState;
class Banner;
class CashQueueSender;

// The catalog and the quick-sale favourites of the sales state, each with its categories and
// models; the quick-sale filter (category and search text); the look-up of a scanned or typed
// text; the stars. Lists come from the server, else from the cache of the lists loaded last.
class CatalogLists : public QObject {
    Q_OBJECT

public:
    // Everything given must outlive it. Loading the favourites also brings the queue's count
    // up to date (`queue`).
    CatalogLists(ApiClient& api, Banner& banner, CashQueueSender& queue, QString cachePath,
                 QObject* parent = nullptr);

    const QList<PosProduct>& favorites() const { return m_favorites.products; }
    const QList<PosCategory>& favoriteCategories() const { return m_favorites.categories; }
    const QList<PosProduct>& catalog() const { return m_catalog.products; }
    const QList<PosCategory>& catalogCategories() const { return m_catalog.categories; }
    std::optional<qint64> categoryFilter() const { return m_categoryFilter; }
    const QString& searchQuery() const { return m_searchQuery; }
    bool loading() const { return m_loading; }
    bool favoritesCached() const { return m_favorites.cached; }
    bool catalogCached() const { return m_catalog.cached; }
    bool favoritesLoaded() const { return m_favoritesLoaded; }

    ProductFilterModel* visibleFavoritesModel() const { return m_visibleFavoritesModel; }
    CategoryListModel* favoriteCategoriesModel() const { return m_favorites.categoryModel; }
    ProductListModel* catalogModel() const { return m_catalog.model; }
    CategoryListModel* catalogCategoriesModel() const { return m_catalog.categoryModel; }

    // The session whose online state the look-up and the catalog follow, and which a look-up
    // that cannot reach the server marks offline. None: always treated as online.
    void setSession(AuthState* session);

    QCoro::Task<> loadCatalog();
    QCoro::Task<> loadFavorites();
    // The catalog for the catalog sheet: loaded from the server while online (failing as
    // loadCatalog does); offline at once from what was loaded last (this session, else the
    // cache, else the favourites).
    QCoro::Task<> prepareCatalog();
    // After the session came back online: loads again the favourites when they came from the
    // cache or are empty, and the catalog in the background. Never fails.
    QCoro::Task<> reloadStaleLists();
    // The catalog from the server, kept as the lists are, without a word on screen: so that
    // every product scans once the network drops. A failure leaves the catalog as it was.
    QCoro::Task<> refreshCatalogQuietly();
    // Empty lists filled at once from the ones loaded last, while the server is asked.
    void showCachedLists();
    QCoro::Task<> toggleFavorite(PosProduct product);

    QList<PosProduct> visibleFavorites() const;
    void setCategoryFilter(std::optional<qint64> categoryId);
    void setSearchQuery(const QString& text);
    void clearSearchQuery();

    // The favourite of that id, else the catalog product.
    const PosProduct* findProduct(qint64 productId) const;
    // The catalog's record of that product, else the favourite (the catalog sheet's star).
    const PosProduct* findInCatalogFirst(qint64 productId) const;

    QCoro::Task<PosProduct> lookupBarcode(QString text);
    // The one product of the loaded lists whose barcode is exactly `text`; none when no
    // product or several carry it.
    std::optional<PosProduct> localBarcode(const QString& text) const;
    // The one product a scanned or typed text names: the server's look-up first (offline the
    // local lists answer first), then the lists. None or several are said in the banner;
    // several also become the search text. When `requester` is given and has gone by the time
    // the server answers, the look-up was abandoned: it ends without a word and leaves the
    // session's online state alone.
    QCoro::Task<std::optional<PosProduct>> resolveSearch(QString text,
                                                         QPointer<QObject> requester = {});

signals:
    void changed();

private:
    // One list with its categories and models.
    struct Lists {
        QList<PosProduct> products;
        QList<PosCategory> categories;
        ProductListModel* model = nullptr;
        CategoryListModel* categoryModel = nullptr;
        bool cached = false; // the one loaded last, not the server's of now
        void setProducts(QList<PosProduct> list);
        void setCategories(QList<PosCategory> list);
    };

    Lists& lists(bool favorites) { return favorites ? m_favorites : m_catalog; }
    static ListCache::List cacheList(bool favorites) {
        return favorites ? ListCache::List::Favorites : ListCache::List::Catalog;
    }
    bool sessionOffline() const;
    QCoro::Task<> loadLists(QString path, bool favorites);
    // Fills an empty list from the cache; answers whether it did.
    bool restoreFromCache(bool favorites);
    // Fills an empty catalog without the network: from the cache, else (with `standIn`) with
    // the favourites. Notifies when it filled it.
    void fillCatalogLocally(bool standIn);
    // A look-up that could not reach the server turns the session offline.
    void noteUnreachable(const ApiException& error);
    // The end of a local look-up: the one match, or none (said in the banner).
    std::optional<PosProduct> finishSearch(const QString& trimmed,
                                           const QList<const PosProduct*>& matched);

    ApiClient& m_api;
    Banner& m_banner;
    CashQueueSender& m_queue;
    ListCache m_cache;
    QPointer<AuthState> m_session;
    Lists m_favorites;
    Lists m_catalog;
    ProductFilterModel* m_visibleFavoritesModel;
    std::optional<qint64> m_categoryFilter;
    QString m_searchQuery;
    bool m_loading = false;
    // A quick-sale list arrived in this session (from the server or the cache).
    bool m_favoritesLoaded = false;
};

} // namespace nelvo
