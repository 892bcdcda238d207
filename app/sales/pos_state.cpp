#include "pos_state.h"

#include "core/data_error.h"
#include "core/detached.h"
#include "product_search.h"
#include "session/auth_state.h"
#include "session/qml_task.h"

#include <QTimer>

namespace nelvo {

PosState::PosState(ApiClient& api, SettingsStore& settings, Options options, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_queue(settings)
    , m_refused(settings)
    , m_cache(options.listCachePath)
    , m_flashTimer(new QTimer(this))
    , m_options(options)
    , m_favoritesModel(new ProductListModel(this))
    , m_visibleFavoritesModel(
          new ProductFilterModel(m_favoritesModel, ProductFilterModel::Query::Trimmed, this))
    , m_favoriteCategoriesModel(new CategoryListModel(this))
    , m_cartModel(new CartModel(m_cart, this))
    , m_catalogModel(new ProductListModel(this))
    , m_catalogCategoriesModel(new CategoryListModel(this)) {
    m_flashTimer->setSingleShot(true);
    connect(m_flashTimer, &QTimer::timeout, this, [this] {
        // Only the banner this timer was started for is cleared.
        const QString shown = m_flashTimer->property("text").toString();
        if (m_message == shown) {
            m_message.reset();
            m_messageIsError = false;
            emit changed();
        }
    });
}

PosState::~PosState() {
    m_flashTimer->stop();
}

void PosState::setSession(AuthState* session) {
    m_session = session;
}

bool PosState::sessionOffline() const {
    return m_session && m_session->offline();
}

void PosState::noteUnreachable(const ApiException& error) {
    if (error.isServerUnreachable() && m_session)
        m_session->markOffline();
}

void PosState::flash(const QString& text, bool error) {
    m_flashTimer->stop();
    m_message = text;
    m_messageIsError = error;
    emit changed();
    m_flashTimer->setProperty("text", text);
    m_flashTimer->start(m_options.flash);
}

QList<PosProduct> PosState::visibleFavorites() const {
    return filterFavorites(m_favorites, m_categoryFilter, m_searchQuery);
}

void PosState::setCategoryFilter(std::optional<qint64> categoryId) {
    m_categoryFilter = categoryId;
    m_visibleFavoritesModel->setCategoryId(categoryId);
    emit changed();
}

QVariant PosState::categoryFilterValue() const {
    return m_categoryFilter ? QVariant(*m_categoryFilter) : QVariant();
}

void PosState::setCategoryFilterValue(const QVariant& categoryId) {
    bool isNumber = false;
    const qint64 id = categoryId.toLongLong(&isNumber);
    setCategoryFilter(categoryId.isNull() || !isNumber ? std::nullopt : std::optional(id));
}

void PosState::setSearchQuery(const QString& text) {
    m_searchQuery = text;
    m_visibleFavoritesModel->setQuery(text);
    emit changed();
}

void PosState::clearSearchQuery() {
    if (m_searchQuery.isEmpty())
        return;
    m_searchQuery.clear();
    m_visibleFavoritesModel->setQuery(m_searchQuery);
    emit changed();
}

namespace {

const PosProduct* productIn(const QList<PosProduct>& products, qint64 productId) {
    for (const PosProduct& product : products)
        if (product.id == productId)
            return &product;
    return nullptr;
}

} // namespace

const PosProduct* PosState::findProduct(qint64 productId) const {
    const PosProduct* favorite = productIn(m_favorites, productId);
    return favorite ? favorite : productIn(m_catalog, productId);
}

void PosState::startToggleFavorite(qint64 productId) {
    const PosProduct* product = productIn(m_catalog, productId);
    if (!product)
        product = productIn(m_favorites, productId);
    if (product)
        runDetached(toggleFavorite(*product));
}

void PosState::startPrepareCatalog(const QJSValue& callback) {
    runForQml(this, prepareCatalog(), callback);
}

QCoro::Task<> PosState::refreshPendingCashCount() {
    m_pendingCashCount = static_cast<int>(m_queue.count());
    try {
        m_refusedCashCount = static_cast<int>(m_refused.count());
    } catch (const DataError&) {
        // Refused at start already; the queue's count must not depend on it.
    }
    emit changed();
    co_return;
}

void PosState::clearRefusedCashSales(const QStringList& clientSaleIds) {
    try {
        m_refused.remove(clientSaleIds);
        m_refusedCashCount = static_cast<int>(m_refused.count());
    } catch (const std::exception&) {
        flash(QStringLiteral("Liste temizlenemedi; kayıt dosyasına yazılamıyor."), true);
        return;
    }
    emit changed();
}

} // namespace nelvo
