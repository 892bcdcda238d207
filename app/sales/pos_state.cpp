#include "pos_state.h"

#include "core/detached.h"
#include "platform/sales_journal.h"
#include "session/qml_task.h"

#include <QPointer>
#include <QTimer>
#include <QCoroSignal>

namespace nelvo {

PosState::PosState(ApiClient& api, SettingsStore& settings, Options options, QObject* parent)
    : QObject(parent)
    , m_journal(options.journal ? options.journal : std::make_shared<SalesJournal>())
    , m_banner(new Banner(options.flash, this))
    , m_cart(new Cart(*m_banner, this))
    , m_cashQueue(new CashQueueSender(api, settings, m_journal, *m_banner, this))
    , m_lists(new CatalogLists(api, *m_banner, *m_cashQueue, options.listCachePath, this))
    , m_desk(new SalesDesk(api, *m_cart, *m_lists, *m_cashQueue, *m_banner, this))
    , m_searching(options.searching)
    , m_patience(options.patience) {
    // One change signal for the views, whichever part changed.
    connect(m_banner, &Banner::changed, this, &PosState::changed);
    connect(m_cart, &Cart::changed, this, &PosState::changed);
    connect(m_cashQueue, &CashQueueSender::changed, this, &PosState::changed);
    connect(m_lists, &CatalogLists::changed, this, &PosState::changed);
    // The record after a kill or an earlier date: in line with the queue, one day long, and
    // without the days past keeping.
    const QDateTime now = QDateTime::currentDateTime();
    m_cashQueue->settleJournal();
    m_journal->endEarlierDays(now);
    m_journal->removeOldDays(now);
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

QCoro::Task<> PosState::lookUp(QPointer<CatalogLists> lists, QString text,
                               QPointer<PendingLookup> pending) {
    std::optional<PosProduct> found;
    std::exception_ptr failure;
    try {
        if (lists)
            found = co_await lists->resolveSearch(std::move(text), pending.data());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!pending)
        co_return; // nobody waits any more
    if (failure)
        pending->fail(failure);
    else
        pending->answer(std::move(found));
}

QCoro::Task<bool> PosState::resolveSearch(QString text) {
    QPointer<PosState> self(this);
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        co_return false;
    const quint64 scannedAt = m_cart->step();

    // Owned by this state: it goes with it, and a look-up left behind answers no one.
    QPointer<PendingLookup> pending(new PendingLookup(this));
    runDetached(lookUp(m_lists, trimmed, pending));
    const QString searching = QStringLiteral("Aranıyor… ") + trimmed;
    QTimer::singleShot(m_searching, pending, [self, pending, searching] {
        if (self && pending && !pending->answered())
            self->m_banner->hold(searching);
    });
    QTimer::singleShot(m_patience, pending, [pending] {
        if (pending)
            pending->losePatience();
    });

    std::optional<PosProduct> found;
    bool fromLists = false;
    while (pending && !pending->answered()) {
        if (self && pending->patienceOver()) {
            // The server is slow: a barcode the lists hold exactly need not wait for it.
            if ((found = m_lists->localBarcode(trimmed))) {
                fromLists = true;
                break;
            }
        }
        co_await qCoro(pending.data(), &PendingLookup::changed);
    }
    if (!self || !pending)
        co_return false;
    m_banner->clearIf(searching);
    if (!fromLists) {
        if (const std::exception_ptr failure = pending->failure()) {
            pending->deleteLater();
            std::rethrow_exception(failure);
        }
        found = pending->product();
    }
    pending->deleteLater(); // a late answer is dropped with it
    if (!found)
        co_return false;
    // A sale that took the cart after this scan decides whose line this is once it ends: done,
    // the customer has gone; refused, it is still theirs.
    while (self && m_cart->saleUnderWaySince(scannedAt) && !m_cart->movedOnSince(scannedAt))
        co_await qCoro(m_cart, &Cart::saleEnded);
    if (!self)
        co_return false;
    if (m_cart->movedOnSince(scannedAt)) {
        // Emptied, or sold by a sale taken after this scan: the line was another customer's.
        m_banner->flash(QStringLiteral("Geç yanıtlanan okuma sepete eklenmedi: ") + found->name,
                        true);
        co_return false;
    }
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
