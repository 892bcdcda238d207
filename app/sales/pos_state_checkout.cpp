// Cash and card sales, and the two return requests.
#include "pos_state.h"

#include "core/uuid.h"

#include <QPointer>

namespace nelvo {

Json PosState::cartItems() const {
    Json items = Json::array();
    for (const CartItem& line : m_cart) {
        Json item = Json::object();
        item["product_id"] = line.product.id;
        item["quantity"] = line.quantity;
        items.push_back(std::move(item));
    }
    return items;
}

Json PosState::checkoutPayload(std::optional<QString> clientSaleId,
                               std::optional<QString> rfidUid) const {
    Json body = Json::object();
    if (rfidUid)
        body["rfid_uid"] = rfidUid->toStdString();
    if (clientSaleId)
        body["client_sale_id"] = clientSaleId->toStdString();
    body["items"] = cartItems();
    if (const auto discount = discountPayload())
        body["discount"] = *discount;
    return body;
}

Json PosState::queuedResult(const OfflineCashSale& sale) const {
    Json inner = Json::object();
    inner["client_sale_id"] = sale.clientSaleId.toStdString();
    inner["total"] = sale.total;
    Json result = Json::object();
    result["offline"] = true;
    result["sale"] = std::move(inner);
    return result;
}

QCoro::Task<Json> PosState::checkoutCash(bool forceOffline) {
    if (m_cart.isEmpty())
        throw ApiException(QStringLiteral("Sepet boş."));

    // The sale as it is now; lines added while the request waits are not part of it.
    const QList<CartItem> sold = m_cart;
    const quint64 soldDiscount = m_discountSet;
    const Json items = cartItems();
    const std::optional<Json> discount = discountPayload();
    const double amount = total();
    // The queue lives in the settings store, not in this session: a sale whose request
    // fails after the session has gone is still queued.
    OfflineCashQueue queue = m_queue;
    QPointer<PosState> self(this);

    if (forceOffline) {
        const OfflineCashSale sale = queue.enqueue(discount, items, amount);
        removeSold(sold, soldDiscount);
        co_await refreshPendingCashCount();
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
        removeSold(sold, soldDiscount);
        co_await refreshPendingCashCount();
        co_return result;
    }
    if (!self)
        co_return reply;
    removeSold(sold, soldDiscount);
    co_await reloadAfterSale();
    co_return reply;
}

QCoro::Task<> PosState::reloadAfterSale() {
    QPointer<PosState> self(this);
    try {
        co_await loadFavorites(); // a server's refusal is its banner already
    } catch (...) {
        if (self)
            flash(QStringLiteral("Ürün listesi yenilenemedi."), true);
    }
}

QCoro::Task<Json> PosState::checkout(QString rfidUid) {
    QPointer<PosState> self(this);
    const QList<CartItem> sold = m_cart;
    const quint64 soldDiscount = m_discountSet;
    // Charged once per reading: never resent by the HTTP stack behind the cashier's back.
    Json reply = co_await m_api.post(QStringLiteral("/api/pos/checkout"),
                                     checkoutPayload(std::nullopt, rfidUid),
                                     ApiClient::Resend::Never);
    if (!self)
        co_return reply;
    removeSold(sold, soldDiscount);
    co_await reloadAfterSale();
    co_return reply;
}

QCoro::Task<Json> PosState::returnLookup(QString rfidUid) {
    Json body = Json::object();
    body["rfid_uid"] = rfidUid.toStdString();
    co_return co_await m_api.post(QStringLiteral("/api/pos/returns/lookup"), std::move(body));
}

QCoro::Task<Json> PosState::processReturn(QString rfidUid, Json items) {
    Json body = Json::object();
    body["rfid_uid"] = rfidUid.toStdString();
    body["items"] = std::move(items);
    co_return co_await m_api.post(QStringLiteral("/api/pos/returns"), std::move(body),
                                  ApiClient::Resend::Never);
}

} // namespace nelvo
