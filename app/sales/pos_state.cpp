#include "pos_state.h"

#include "core/detached.h"
#include "session/qml_task.h"

#include <QPointer>

namespace nelvo {

PosState::PosState(ApiClient& api, SettingsStore& settings, Options options, QObject* parent)
    : QObject(parent)
    , m_banner(new Banner(options.flash, this))
    , m_cart(new Cart(*m_banner, this))
    , m_cashQueue(new CashQueueSender(api, settings, *m_banner, this))
    , m_lists(new CatalogLists(api, *m_banner, *m_cashQueue, options.listCachePath, this))
    , m_desk(new SalesDesk(api, *m_cart, *m_lists, *m_cashQueue, *m_banner, this)) {
    // One change signal for the views, whichever part changed.
    connect(m_banner, &Banner::changed, this, &PosState::changed);
    connect(m_cart, &Cart::changed, this, &PosState::changed);
    connect(m_cashQueue, &CashQueueSender::changed, this, &PosState::changed);
    connect(m_lists, &CatalogLists::changed, this, &PosState::changed);
}

PosState::~PosState() = default;

QVariant PosState::categoryFilterValue() const {
    const std::optional<qint64> id = categoryFilter();
    return id ? QVariant(*id) : QVariant();
}

void PosState::setCategoryFilterValue(const QVariant& categoryId) {
    bool isNumber = false;
    const qint64 id = categoryId.toLongLong(&isNumber);
    setCategoryFilter(categoryId.isNull() || !isNumber ? std::nullopt : std::optional(id));
}

void PosState::addProductById(qint64 productId) {
    if (const PosProduct* product = m_lists->findProduct(productId))
        m_cart->add(*product);
}

QCoro::Task<bool> PosState::resolveSearch(QString text) {
    QPointer<PosState> self(this);
    const std::optional<PosProduct> found = co_await m_lists->resolveSearch(std::move(text));
    if (!self || !found)
        co_return false;
    m_cart->add(*found);
    m_lists->clearSearchQuery();
    co_return true;
}

void PosState::startToggleFavorite(qint64 productId) {
    if (const PosProduct* product = m_lists->findInCatalogFirst(productId))
        runDetached(m_lists->toggleFavorite(*product));
}

bool PosState::startPrepareCatalog(const QJSValue& callback) {
    if (m_preparingCatalog)
        return false;
    runForQml(this, prepareCatalogOnce(), callback);
    return true;
}

QCoro::Task<> PosState::prepareCatalogOnce() {
    QPointer<PosState> self(this);
    m_preparingCatalog = true;
    std::exception_ptr failure;
    try {
        co_await m_lists->prepareCatalog();
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        m_preparingCatalog = false;
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace nelvo
