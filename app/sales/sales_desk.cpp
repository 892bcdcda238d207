#include "sales_desk.h"

#include "banner.h"
#include "cart.h"
#include "cash_queue_sender.h"
#include "catalog_lists.h"
#include "core/uuid.h"
#include "platform/offline_cash_queue.h"
#include "session/api_client.h"

#include <QPointer>

namespace nelvo {

SalesDesk::SalesDesk(ApiClient& api, Cart& cart, CatalogLists& lists, CashQueueSender& queue,
                     Banner& banner, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_cart(cart)
    , m_lists(lists)
    , m_queue(queue)
    , m_banner(banner) {}

Json SalesDesk::checkoutPayload(std::optional<QString> clientSaleId,
                                std::optional<QString> rfidUid) const {
    Json body = Json::object();
    if (rfidUid)
        body["rfid_uid"] = rfidUid->toStdString();
    if (clientSaleId)
        body["client_sale_id"] = clientSaleId->toStdString();
    body["items"] = m_cart.items();
    if (const auto discount = m_cart.discountPayload())
        body["discount"] = *discount;
    return body;
}

Json SalesDesk::queuedResult(const OfflineCashSale& sale) {
    Json inner = Json::object();
    inner["client_sale_id"] = sale.clientSaleId.toStdString();
    inner["total"] = sale.total;
    Json result = Json::object();
    result["offline"] = true;
    result["sale"] = std::move(inner);
    return result;
}

QCoro::Task<Json> SalesDesk::checkoutCash(bool forceOffline) {
    if (m_cart.isEmpty())
        throw ApiException(QStringLiteral("Sepet boş."));

    // The sale as it is now; lines added while the request waits are not part of it.
    const Cart::Sold sold = m_cart.sold();
    const Json items = m_cart.items();
    const std::optional<Json> discount = m_cart.discountPayload();
    const double amount = m_cart.total();
    // The queue lives in the settings store, not in this session: a sale whose request
    // fails after the session has gone is still queued.
    OfflineCashQueue queue = m_queue.queue();
    QPointer<SalesDesk> self(this);

    if (forceOffline) {
        const OfflineCashSale sale = queue.enqueue(discount, items, amount);
        m_cart.removeSold(sold);
        co_await m_queue.refreshCounts();
        co_return queuedResult(sale);
    }

    const QString clientSaleId = newUuidV4();
    Json reply;
    bool unreachable = false;
    try {
        reply = co_await m_api.post(QStringLiteral("/api/pos/checkout/cash"),
                                    checkoutPayload(clientSaleId, std::nullopt));
    } catch (const ApiException& error) {
        if (!error.isServerUnreachable())
            throw; // refused: the cart stays and nothing is queued
        unreachable = true;
    }

    if (unreachable) {
        const OfflineCashSale sale = queue.enqueue(discount, items, amount, clientSaleId);
        Json result = queuedResult(sale);
        if (!self)
            co_return result;
        m_cart.removeSold(sold);
        co_await m_queue.refreshCounts();
        co_return result;
    }
    if (!self)
        co_return reply;
    m_cart.removeSold(sold);
    co_await reloadAfterSale();
    co_return reply;
}

QCoro::Task<> SalesDesk::reloadAfterSale() {
    QPointer<SalesDesk> self(this);
    try {
        co_await m_lists.loadFavorites(); // a server's refusal is its banner already
    } catch (...) {
        if (self)
            m_banner.flash(QStringLiteral("Ürün listesi yenilenemedi."), true);
    }
}

QCoro::Task<Json> SalesDesk::checkout(QString rfidUid) {
    QPointer<SalesDesk> self(this);
    const Cart::Sold sold = m_cart.sold();
    // Charged once per reading: never resent by the HTTP stack behind the cashier's back.
    Json reply = co_await m_api.post(QStringLiteral("/api/pos/checkout"),
                                     checkoutPayload(std::nullopt, rfidUid),
                                     ApiClient::Resend::Never);
    if (!self)
        co_return reply;
    m_cart.removeSold(sold);
    co_await reloadAfterSale();
    co_return reply;
}

QCoro::Task<Json> SalesDesk::returnLookup(QString rfidUid) {
    Json body = Json::object();
    body["rfid_uid"] = rfidUid.toStdString();
    co_return co_await m_api.post(QStringLiteral("/api/pos/returns/lookup"), std::move(body));
}

QCoro::Task<Json> SalesDesk::processReturn(QString rfidUid, Json items) {
    Json body = Json::object();
    body["rfid_uid"] = rfidUid.toStdString();
    body["items"] = std::move(items);
    co_return co_await m_api.post(QStringLiteral("/api/pos/returns"), std::move(body),
                                  ApiClient::Resend::Never);
}

} // namespace nelvo
