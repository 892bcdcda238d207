#pragma once

#include "core/cart_item.h"
#include "core/discount_state.h"
#include "core/pos_category.h"
#include "core/pos_product.h"
#include "platform/list_cache.h"
#include "platform/offline_cash_queue.h"
#include "platform/refused_cash_sales.h"
#include "sales/cart_model.h"
#include "sales/category_list_model.h"
#include "sales/product_filter_model.h"
#include "sales/product_list_model.h"
#include "session/api_client.h"

#include <chrono>
#include <optional>

#include <QCoroTask>
#include <QElapsedTimer>
#include <QJSValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QTimer;

namespace nelvo {

class AuthState;
class SettingsStore;

// Timings and files of the sales state; tests shorten or replace them.
struct PosStateOptions {
    std::chrono::milliseconds flash{2000}; // how long a banner stays
    // The file that keeps the last loaded lists for a start without the server; empty keeps
    // nothing.
    QString listCachePath = QString();
};

// The sales state of one signed-in session: catalog and favourites, the quick-sale filter,
// the cart and its discount, the banner message, and the count of queued cash sales.
// `changed` fires at each of its operations' notification points.
class PosState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the root for each session")
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString message READ messageText NOTIFY changed)
    Q_PROPERTY(bool messageIsError READ messageIsError NOTIFY changed)
    Q_PROPERTY(int pendingCashCount READ pendingCashCount NOTIFY changed)
    // Queued cash sales the server refused for good; kept for the cashier.
    Q_PROPERTY(int refusedCashCount READ refusedCashCount NOTIFY changed)
    // The quick-sale list, or the catalog, is the one loaded last, not the server's of now.
    Q_PROPERTY(bool favoritesCached READ favoritesCached NOTIFY changed)
    Q_PROPERTY(bool catalogCached READ catalogCached NOTIFY changed)
    // A quick-sale list arrived in this session (from the server or the cache): an empty list
    // then means there are no favourites, not that they could not be loaded.
    Q_PROPERTY(bool favoritesLoaded READ favoritesLoaded NOTIFY changed)
    Q_PROPERTY(bool flushing READ flushing NOTIFY changed)
    Q_PROPERTY(QString searchQuery READ searchQuery NOTIFY changed)
    Q_PROPERTY(double subtotal READ subtotal NOTIFY changed)
    Q_PROPERTY(double discountAmount READ discountAmount NOTIFY changed)
    Q_PROPERTY(double total READ total NOTIFY changed)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY changed)
    Q_PROPERTY(nelvo::discount::Type discountType READ discountType NOTIFY changed)
    Q_PROPERTY(double discountValue READ discountValue NOTIFY changed)
    Q_PROPERTY(QString discountNote READ discountNote NOTIFY changed)
    Q_PROPERTY(bool discountActive READ discountActive NOTIFY changed)
    // The chosen category's id, or null for all.
    Q_PROPERTY(QVariant categoryFilter READ categoryFilterValue WRITE setCategoryFilterValue
                   NOTIFY changed)
    // The lists, as models that report only what changed.
    Q_PROPERTY(nelvo::ProductFilterModel* visibleFavorites READ visibleFavoritesModel CONSTANT)
    Q_PROPERTY(nelvo::CategoryListModel* favoriteCategories READ favoriteCategoriesModel CONSTANT)
    Q_PROPERTY(nelvo::CartModel* cart READ cartModel CONSTANT)
    Q_PROPERTY(nelvo::ProductListModel* catalog READ catalogModel CONSTANT)
    Q_PROPERTY(nelvo::CategoryListModel* catalogCategories READ catalogCategoriesModel CONSTANT)

public:
    using Options = PosStateOptions;

    // `api` and `settings` must outlive this object.
    PosState(ApiClient& api, SettingsStore& settings, Options options = PosStateOptions{},
             QObject* parent = nullptr);
    ~PosState() override;

    // Fields, in their order.
    ApiClient& api() const { return m_api; }
    OfflineCashQueue& queue() { return m_queue; }
    const QList<PosProduct>& favorites() const { return m_favorites; }
    const QList<PosCategory>& favoriteCategories() const { return m_favoriteCategories; }
    const QList<PosProduct>& catalog() const { return m_catalog; }
    const QList<PosCategory>& catalogCategories() const { return m_catalogCategories; }
    const QList<CartItem>& cart() const { return m_cart; }
    const DiscountState& discount() const { return m_discount; }
    std::optional<qint64> categoryFilter() const { return m_categoryFilter; }
    const QString& searchQuery() const { return m_searchQuery; }
    bool loading() const { return m_loading; }
    const std::optional<QString>& message() const { return m_message; }
    bool messageIsError() const { return m_messageIsError; }
    int pendingCashCount() const { return m_pendingCashCount; }
    bool flushing() const { return m_flushing; }
    int refusedCashCount() const { return m_refusedCashCount; }
    bool favoritesCached() const { return m_favoritesCached; }
    bool catalogCached() const { return m_catalogCached; }
    bool favoritesLoaded() const { return m_favoritesLoaded; }
    RefusedCashSales& refusedSales() { return m_refused; }
    const ListCache& listCache() const { return m_cache; }
    // The session whose online state the look-up and the catalog follow, and which a look-up
    // that cannot reach the server marks offline. None: always treated as online.
    void setSession(AuthState* session);
    bool sessionOffline() const;
    QString messageText() const { return m_message.value_or(QString()); }
    discount::Type discountType() const { return m_discount.type; }
    double discountValue() const { return m_discount.value; }
    QString discountNote() const { return m_discount.note; }
    bool discountActive() const { return m_discount.inForce(); }
    QVariant categoryFilterValue() const;
    void setCategoryFilterValue(const QVariant& categoryId);

    ProductFilterModel* visibleFavoritesModel() const { return m_visibleFavoritesModel; }
    CategoryListModel* favoriteCategoriesModel() const { return m_favoriteCategoriesModel; }
    CartModel* cartModel() const { return m_cartModel; }
    ProductListModel* catalogModel() const { return m_catalogModel; }
    CategoryListModel* catalogCategoriesModel() const { return m_catalogCategoriesModel; }

    // Catalog, favourites and search.
    QCoro::Task<> loadCatalog();
    QCoro::Task<> loadFavorites();
    QCoro::Task<> toggleFavorite(PosProduct product);
    Q_INVOKABLE void flash(const QString& text, bool error = false);
    QList<PosProduct> visibleFavorites() const;
    void setCategoryFilter(std::optional<qint64> categoryId);
    Q_INVOKABLE void setSearchQuery(const QString& text);
    void clearSearchQuery();
    QCoro::Task<> refreshPendingCashCount();
    // The catalog for the catalog sheet: loaded from the server while online (failing as
    // loadCatalog does); offline at once from what was loaded last (this session, else the
    // cache, else the favourites).
    QCoro::Task<> prepareCatalog();
    // After the session came back online: loads again the lists that came from the cache or
    // are empty. Never fails with an ApiException.
    QCoro::Task<> reloadStaleLists();
    // Drops these refused cash sales (their client sale ids) from their list.
    void clearRefusedCashSales(const QStringList& clientSaleIds);

    // Cart, discount and look-up.
    void addProduct(const PosProduct& product);
    // Adds the favourite of that id, or else the catalog product of that id.
    Q_INVOKABLE void addProductById(qint64 productId);
    Q_INVOKABLE void inc(qint64 productId);
    Q_INVOKABLE void dec(qint64 productId);
    Q_INVOKABLE void clearCart();
    void applyDiscount(discount::Type type, double value, const QString& note);
    Q_INVOKABLE void clearDiscount();
    double subtotal() const;
    double discountAmount() const;
    double total() const;
    int itemCount() const;
    std::optional<Json> discountPayload() const;
    QCoro::Task<bool> resolveSearch(QString text);
    QCoro::Task<PosProduct> lookupBarcode(QString text);

    // Sales and returns.
    Json checkoutPayload(std::optional<QString> clientSaleId, std::optional<QString> rfidUid) const;
    QCoro::Task<Json> checkoutCash(bool forceOffline);
    QCoro::Task<Json> checkout(QString rfidUid);
    QCoro::Task<Json> returnLookup(QString rfidUid);
    QCoro::Task<Json> processReturn(QString rfidUid, Json items);
    // The favourites after a sale the server took: a failure reaches the banner, never the
    // caller, for whom the sale is done.
    QCoro::Task<> reloadAfterSale();

    // Sends the offline queue oldest first; answers how many sales the server took.
    QCoro::Task<int> flushCashQueue();
    // How long ago the last pass over the queue started; nothing before the first.
    std::optional<std::chrono::milliseconds> sinceLastFlush() const;

    // The asynchronous operations that views start: each hands `callback` (when given) one
    // object { ok, message, networkError } when it ends; see runForQml. Every other operation
    // is started by the C++ state that guards it (the sales screen, the sheets).
    Q_INVOKABLE void startPrepareCatalog(const QJSValue& callback = QJSValue());
    // The catalog sheet's star: the catalog's record of that product first.
    void startToggleFavorite(qint64 productId);

signals:
    void changed();

private:
    // The catalog or the favourites, with the products and categories of the reply.
    QCoro::Task<> loadLists(QString path, bool favorites);
    qsizetype lineOf(qint64 productId) const;
    Json cartItems() const;
    Json queuedResult(const OfflineCashSale& sale) const;
    void recordLoadFailure(const ApiException& error);
    // Takes out of the cart what a sale sold (its lines' quantities and its discount), once
    // the sale is done or queued; what was added while it waited stays.
    void removeSold(const QList<CartItem>& sold, quint64 soldDiscountSet);
    // Fills an empty list from the cache; answers whether it did.
    bool restoreFromCache(bool favorites);
    // Fills an empty catalog without the network: from the cache, else (with `standIn`) with
    // the favourites. Notifies when it filled it.
    void fillCatalogLocally(bool standIn);
    // A look-up that could not reach the server turns the session offline.
    void noteUnreachable(const ApiException& error);
    // The end of a local look-up: one match goes into the cart, none or several are said.
    bool finishSearch(const QString& trimmed, const QList<const PosProduct*>& matched);
    const PosProduct* findProduct(qint64 productId) const;

    ApiClient& m_api;
    OfflineCashQueue m_queue;
    RefusedCashSales m_refused;
    ListCache m_cache;
    QPointer<AuthState> m_session;
    QList<PosProduct> m_favorites;
    QList<PosCategory> m_favoriteCategories;
    QList<PosProduct> m_catalog;
    QList<PosCategory> m_catalogCategories;
    QList<CartItem> m_cart; // in insertion order; one line per product id
    DiscountState m_discount;
    quint64 m_linesMade = 0;   // lines made so far (CartItem::made)
    quint64 m_discountSet = 0; // discounts set or cleared so far
    std::optional<qint64> m_categoryFilter;
    QString m_searchQuery;
    bool m_loading = false;
    std::optional<QString> m_message;
    bool m_messageIsError = false;
    int m_pendingCashCount = 0;
    bool m_flushing = false;
    int m_refusedCashCount = 0;
    bool m_favoritesCached = false;
    bool m_catalogCached = false;
    bool m_favoritesLoaded = false;
    QElapsedTimer m_lastFlush; // started at each pass
    QTimer* m_flashTimer = nullptr;
    Options m_options;
    ProductListModel* m_favoritesModel;
    ProductFilterModel* m_visibleFavoritesModel;
    CategoryListModel* m_favoriteCategoriesModel;
    CartModel* m_cartModel;
    ProductListModel* m_catalogModel;
    CategoryListModel* m_catalogCategoriesModel;
};

} // namespace nelvo
