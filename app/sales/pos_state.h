#pragma once

#include "sales/banner.h"
#include "sales/cart.h"
#include "sales/cash_queue_sender.h"
#include "sales/catalog_lists.h"
#include "sales/pending_lookup.h"
#include "sales/sales_desk.h"
#include "session/api_client.h"

#include <chrono>
#include <memory>
#include <optional>

#include <QCoroTask>
#include <QJSValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace nelvo {

class AuthState;
class SalesJournal;
class SettingsStore;

// Timings and files of the sales state; tests shorten or replace them.
struct PosStateOptions {
    std::chrono::milliseconds flash{2000}; // how long a banner stays
    // A scan's look-up that has not answered after `searching` says so; after `patience` a
    // barcode the local lists hold exactly goes into the cart without the server.
    std::chrono::milliseconds searching{500};
    std::chrono::milliseconds patience{2000};
    // The file that keeps the last loaded lists for a start without the server; empty keeps
    // nothing.
    QString listCachePath = QString();
    // The till's record of its day; none: one in memory for this state alone.
    std::shared_ptr<SalesJournal> journal = nullptr;
};

// The sales state of one signed-in session, the one object the views and sheets know. Its
// work is done by the parts it owns: the banner, the cart with its discount, the catalog and
// favourites with their search, the sales and returns, and the offline cash queue with its
// sending. `changed` fires at each of their notification points.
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
    OfflineCashQueue& queue() { return m_cashQueue->queue(); }
    const QList<PosProduct>& favorites() const { return m_lists->favorites(); }
    const QList<PosCategory>& favoriteCategories() const { return m_lists->favoriteCategories(); }
    const QList<PosProduct>& catalog() const { return m_lists->catalog(); }
    const QList<PosCategory>& catalogCategories() const { return m_lists->catalogCategories(); }
    const QList<CartItem>& cart() const { return m_cart->lines(); }
    const DiscountState& discount() const { return m_cart->discount(); }
    std::optional<qint64> categoryFilter() const { return m_lists->categoryFilter(); }
    const QString& searchQuery() const { return m_lists->searchQuery(); }
    bool loading() const { return m_lists->loading(); }
    const std::optional<QString>& message() const { return m_banner->text(); }
    bool messageIsError() const { return m_banner->isError(); }
    int pendingCashCount() const { return m_cashQueue->pendingCount(); }
    bool flushing() const { return m_cashQueue->flushing(); }
    int refusedCashCount() const { return m_cashQueue->refusedCount(); }
    bool favoritesCached() const { return m_lists->favoritesCached(); }
    bool catalogCached() const { return m_lists->catalogCached(); }
    bool favoritesLoaded() const { return m_lists->favoritesLoaded(); }
    RefusedCashSales& refusedSales() { return m_cashQueue->refusedSales(); }
    // The till's record of its sales since the last day-end close.
    SalesJournal& journal() { return *m_journal; }
    // The session whose online state the look-up and the catalog follow, and which a look-up
    // that cannot reach the server marks offline. None: always treated as online.
    void setSession(AuthState* session) { m_lists->setSession(session); }
    QString messageText() const { return message().value_or(QString()); }
    discount::Type discountType() const { return discount().type; }
    double discountValue() const { return discount().value; }
    QString discountNote() const { return discount().note; }
    bool discountActive() const { return discount().inForce(); }
    QVariant categoryFilterValue() const;
    void setCategoryFilterValue(const QVariant& categoryId);

    ProductFilterModel* visibleFavoritesModel() const { return m_lists->visibleFavoritesModel(); }
    CategoryListModel* favoriteCategoriesModel() const {
        return m_lists->favoriteCategoriesModel();
    }
    CartModel* cartModel() const { return m_cart->model(); }
    ProductListModel* catalogModel() const { return m_lists->catalogModel(); }
    CategoryListModel* catalogCategoriesModel() const { return m_lists->catalogCategoriesModel(); }

    // Catalog, favourites and search (CatalogLists).
    QCoro::Task<> loadCatalog() { return m_lists->loadCatalog(); }
    QCoro::Task<> loadFavorites() { return m_lists->loadFavorites(); }
    QCoro::Task<> toggleFavorite(PosProduct product) {
        return m_lists->toggleFavorite(std::move(product));
    }
    QCoro::Task<> prepareCatalog() { return m_lists->prepareCatalog(); }
    QCoro::Task<> reloadStaleLists() { return m_lists->reloadStaleLists(); }
    QCoro::Task<> refreshCatalogQuietly() { return m_lists->refreshCatalogQuietly(); }
    void showCachedLists() { m_lists->showCachedLists(); }
    QList<PosProduct> visibleFavorites() const { return m_lists->visibleFavorites(); }
    void setCategoryFilter(std::optional<qint64> categoryId) {
        m_lists->setCategoryFilter(categoryId);
    }
    Q_INVOKABLE void setSearchQuery(const QString& text) { m_lists->setSearchQuery(text); }
    void clearSearchQuery() { m_lists->clearSearchQuery(); }
    QCoro::Task<PosProduct> lookupBarcode(QString text) {
        return m_lists->lookupBarcode(std::move(text));
    }
    // A scanned or typed text: its one product goes into the cart (and the search text is
    // cleared); answers whether it did. A slow server is said after a moment, and after a
    // while a barcode the local lists hold exactly is taken from them (the server's answer is
    // then dropped). An answer that comes after the cart was emptied, or sold by a sale that
    // took it after the scan, adds nothing: it was another customer's.
    QCoro::Task<bool> resolveSearch(QString text);

    // The banner.
    Q_INVOKABLE void flash(const QString& text, bool error = false) {
        m_banner->flash(text, error);
    }

    // Cart and discount (Cart).
    void addProduct(const PosProduct& product) { m_cart->add(product); }
    // Adds the favourite of that id, or else the catalog product of that id.
    Q_INVOKABLE void addProductById(qint64 productId);
    Q_INVOKABLE void inc(qint64 productId) { m_cart->inc(productId); }
    Q_INVOKABLE void dec(qint64 productId) { m_cart->dec(productId); }
    Q_INVOKABLE void clearCart() { m_cart->clear(); }
    void applyDiscount(discount::Type type, double value, const QString& note) {
        m_cart->applyDiscount(type, value, note);
    }
    Q_INVOKABLE void clearDiscount() { m_cart->clearDiscount(); }
    double subtotal() const { return m_cart->subtotal(); }
    double discountAmount() const { return m_cart->discountAmount(); }
    double total() const { return m_cart->total(); }
    int itemCount() const { return m_cart->itemCount(); }
    std::optional<Json> discountPayload() const { return m_cart->discountPayload(); }

    // Sales and returns (SalesDesk).
    Json checkoutPayload(std::optional<QString> clientSaleId,
                         std::optional<QString> rfidUid) const {
        return m_desk->checkoutPayload(std::move(clientSaleId), std::move(rfidUid));
    }
    QCoro::Task<Json> checkoutCash(bool forceOffline) { return m_desk->checkoutCash(forceOffline); }
    using CardCharge = SalesDesk::CardCharge;
    CardCharge cardCharge(QString rfidUid) { return m_desk->cardCharge(std::move(rfidUid)); }
    QCoro::Task<Json> checkout(CardCharge charge) { return m_desk->checkout(std::move(charge)); }
    QCoro::Task<Json> checkout(QString rfidUid) { return m_desk->checkout(std::move(rfidUid)); }
    // A card charge of unknown outcome left undecided: it takes nothing out of the cart.
    void releaseCharge(const CardCharge& charge) { m_cart->release(charge.sold); }
    QCoro::Task<> settleCharged(CardCharge charge) {
        return m_desk->settleCharged(std::move(charge));
    }
    QCoro::Task<Json> returnLookup(QString rfidUid) {
        return m_desk->returnLookup(std::move(rfidUid));
    }
    QCoro::Task<Json> processReturn(QString rfidUid, Json items, QString idempotencyKey) {
        return m_desk->processReturn(std::move(rfidUid), std::move(items),
                                     std::move(idempotencyKey));
    }
    QCoro::Task<> reloadAfterSale() { return m_desk->reloadAfterSale(); }

    // The offline cash queue (CashQueueSender).
    QCoro::Task<> refreshPendingCashCount() { return m_cashQueue->refreshCounts(); }
    // Sends the offline queue oldest first; answers how many sales the server took.
    QCoro::Task<int> flushCashQueue() { return m_cashQueue->flush(); }
    // How long ago the last pass over the queue started; nothing before the first.
    std::optional<std::chrono::milliseconds> sinceLastFlush() const {
        return m_cashQueue->sinceLastFlush();
    }
    // Drops these refused cash sales (their client sale ids) from their list.
    void clearRefusedCashSales(const QStringList& clientSaleIds) {
        m_cashQueue->clearRefused(clientSaleIds);
    }

    // The catalog sheet's loading, started by the sales screen's sheets: one at a time; a
    // second call while one runs answers false and never calls its callback. `callback` gets
    // one object { ok, message, networkError } when it ends; see runForQml. Every other
    // asynchronous operation is started by the C++ state that guards it (the sales screen,
    // the sheets).
    Q_INVOKABLE bool startPrepareCatalog(const QJSValue& callback = QJSValue());
    // The catalog sheet's star: the catalog's record of that product first.
    void startToggleFavorite(qint64 productId);

signals:
    void changed();

private:
    QCoro::Task<> prepareCatalogOnce();
    static QCoro::Task<> lookUp(QPointer<CatalogLists> lists, QString text,
                                QPointer<PendingLookup> pending);

    // The parts are children, made in this order (each after those it uses): they and their
    // models go only once this object is gone for the views, never while a binding can still
    // read through it.
    std::shared_ptr<SalesJournal> m_journal;
    Banner* m_banner;
    Cart* m_cart;
    CashQueueSender* m_cashQueue;
    CatalogLists* m_lists;
    SalesDesk* m_desk;
    bool m_preparingCatalog = false;
    std::chrono::milliseconds m_searching;
    std::chrono::milliseconds m_patience;
};

} // namespace nelvo
