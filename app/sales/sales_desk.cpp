#include "sales_desk.h"

#include "banner.h"
#include "cart.h"
#include "cash_queue_sender.h"
#include "catalog_lists.h"
#include "core/json_fields.h"
#include "core/uuid.h"
#include "platform/offline_cash_queue.h"
#include "platform/sales_journal.h"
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

void SalesDesk::journal(JournalEntry::Kind kind, const QString& id, double total,
                        double discount, JournalEntry::CashState state) {
    JournalEntry entry;
    entry.at = QDateTime::currentDateTime();
    entry.kind = kind;
    entry.id = id;
    entry.total = total;
    entry.discount = discount;
    entry.state = state;
    // A write that fails is the day-end sheet's to say; the sale itself is done.
    m_queue.journal()->record(std::move(entry));
}

namespace {

// The amount the server booked, or else the one the terminal reckoned.
double bookedTotal(const Json& reply, double reckoned) {
    if (const Json* sale = json::objectMember(reply, "sale"))
        return json::number(*sale, "total").value_or(reckoned);
    return reckoned;
}

// What a return gave back: its amount, else the amount its formatted text shows ("₺12,50").
double refundOf(const Json& reply) {
    if (const auto amount = json::number(reply, "refund_total"))
        return *amount;
    QString text = json::anyText(reply, "refund_total_formatted").value_or(QString());
    QString number;
    for (const QChar c : text)
        if (c.isDigit() || c == QLatin1Char(',') || c == QLatin1Char('-'))
            number += c == QLatin1Char(',') ? QLatin1Char('.') : c;
    bool ok = false;
    const double parsed = number.toDouble(&ok);
    return ok ? parsed : 0;
}

} // namespace

QCoro::Task<Json> SalesDesk::checkoutCash(bool forceOffline) {
    if (m_cart.isEmpty())
        throw ApiException(QStringLiteral("Sepet boş."));

    // The sale as it is now; lines added while the request waits are not part of it.
    const Cart::Sold sold = m_cart.take();
    const Json items = m_cart.items();
    const std::optional<Json> discount = m_cart.discountPayload();
    const double amount = m_cart.total();
    const double discounted = m_cart.discountAmount();
    // The queue lives in the settings store, not in this session: a sale whose request
    // fails after the session has gone is still queued.
    OfflineCashQueue queue = m_queue.queue();
    QPointer<SalesDesk> self(this);

    // The same cart confirmed again after an unclear end (the server may have booked it, or
    // it could not be kept) is the same sale, under the same id; a changed cart is a new one.
    Json attempt = Json::object();
    attempt["items"] = items;
    attempt["discount"] = discount.value_or(Json());
    const quint64 revision = m_cart.revision();
    const QString clientSaleId = m_unsettledCash && m_unsettledCash->first == attempt &&
                                         m_unsettledCashRevision == revision
                                     ? m_unsettledCash->second
                                     : newUuidV4();
    m_unsettledCash.reset();
    // The day's record outlives the session too; a queued sale is written to it before the
    // queue, so that a kill between the two leaves it in neither once the start has settled.
    const std::shared_ptr<SalesJournal> record = m_queue.journal();
    const auto enqueue = [&]() {
        JournalEntry entry;
        entry.at = QDateTime::currentDateTime();
        entry.id = clientSaleId;
        entry.total = amount;
        entry.discount = discounted;
        entry.state = JournalEntry::CashState::Queued;
        record->record(entry);
        try {
            return queue.enqueue(discount, items, amount, clientSaleId);
        } catch (...) {
            record->forget(clientSaleId);
            throw;
        }
    };
    // Neither sent nor kept: the next confirmation of this cart, unchanged, goes under this id.
    const auto keepUnsettled = [&] {
        if (!self)
            return;
        m_unsettledCash = std::make_pair(attempt, clientSaleId);
        m_unsettledCashRevision = revision;
    };

    if (forceOffline) {
        OfflineCashSale sale;
        try {
            sale = enqueue();
        } catch (...) {
            keepUnsettled();
            m_cart.release(sold);
            throw;
        }
        m_cart.removeSold(sold);
        co_await m_queue.refreshCounts();
        co_return queuedResult(sale);
    }

    Json reply;
    bool unreachable = false;
    try {
        reply = co_await m_api.post(QStringLiteral("/api/pos/checkout/cash"),
                                    checkoutPayload(clientSaleId, std::nullopt));
    } catch (const ApiException& error) {
        if (!error.isServerUnreachable()) {
            // Refused: the cart stays and nothing is queued. Unless the refusal is final
            // (422), the server may have booked it before failing.
            if (error.statusCode() != 422)
                keepUnsettled();
            if (self)
                m_cart.release(sold);
            throw;
        }
        unreachable = true;
    }

    if (unreachable) {
        OfflineCashSale sale;
        try {
            sale = enqueue();
        } catch (...) {
            keepUnsettled();
            if (self)
                m_cart.release(sold);
            throw;
        }
        Json result = queuedResult(sale);
        if (!self)
            co_return result;
        m_cart.removeSold(sold);
        co_await m_queue.refreshCounts();
        co_return result;
    }
    // Taken by the server: the drawer has it whether or not this screen is still shown.
    {
        JournalEntry entry;
        entry.at = QDateTime::currentDateTime();
        entry.id = clientSaleId;
        entry.total = bookedTotal(reply, amount);
        entry.discount = discounted;
        record->record(entry);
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

SalesDesk::CardCharge SalesDesk::cardCharge(QString rfidUid) {
    // A charge whose cart has since been emptied or sold is another customer's.
    m_unsettledCards.removeIf(
        [this](const CardCharge& earlier) { return m_cart.movedOnSince(earlier.sold.taken); });
    CardCharge charge;
    charge.body = checkoutPayload(std::nullopt, rfidUid);
    charge.rfidUid = std::move(rfidUid);
    charge.idempotencyKey = newUuidV4();
    charge.total = m_cart.total();
    charge.discount = m_cart.discountAmount();
    for (const CardCharge& earlier : m_unsettledCards)
        if (earlier.body == charge.body)
            charge.idempotencyKey = earlier.idempotencyKey;
    charge.sold = m_cart.take();
    return charge;
}

void SalesDesk::forgetCharge(const QString& idempotencyKey) {
    m_unsettledCards.removeIf(
        [&](const CardCharge& earlier) { return earlier.idempotencyKey == idempotencyKey; });
}

QCoro::Task<Json> SalesDesk::checkout(CardCharge charge) {
    QPointer<SalesDesk> self(this);
    Json reply;
    try {
        reply = co_await m_api.post(QStringLiteral("/api/pos/checkout"), charge.body,
                                    charge.idempotencyKey);
    } catch (const ApiException& error) {
        if (self) {
            // Booked or not is unknown (no answer, or a refusal the server may have made after
            // booking): the next charge of this cart to this card goes under this key. A final
            // refusal (422) booked nothing.
            forgetCharge(charge.idempotencyKey);
            if (error.outcomeUnknown() || error.statusCode() != 422)
                m_unsettledCards.append(charge);
            // Refused: it took nothing. Unknown: it stays under way until it is settled.
            if (!error.outcomeUnknown())
                m_cart.release(charge.sold);
        }
        throw;
    }
    if (!self)
        co_return reply;
    journal(JournalEntry::Kind::Card, charge.idempotencyKey, bookedTotal(reply, charge.total),
            charge.discount);
    forgetCharge(charge.idempotencyKey);
    m_cart.removeSold(charge.sold);
    co_await reloadAfterSale();
    co_return reply;
}

QCoro::Task<> SalesDesk::settleCharged(CardCharge charge) {
    journal(JournalEntry::Kind::Card, charge.idempotencyKey, charge.total, charge.discount);
    forgetCharge(charge.idempotencyKey);
    m_cart.removeSold(charge.sold);
    co_await reloadAfterSale();
}

QCoro::Task<Json> SalesDesk::returnLookup(QString rfidUid) {
    Json body = Json::object();
    body["rfid_uid"] = rfidUid.toStdString();
    co_return co_await m_api.post(QStringLiteral("/api/pos/returns/lookup"), std::move(body));
}

QCoro::Task<Json> SalesDesk::processReturn(QString rfidUid, Json items, QString idempotencyKey) {
    Json body = Json::object();
    body["rfid_uid"] = rfidUid.toStdString();
    body["items"] = std::move(items);
    QPointer<SalesDesk> self(this);
    Json reply = co_await m_api.post(QStringLiteral("/api/pos/returns"), std::move(body),
                                     idempotencyKey);
    if (self)
        journal(JournalEntry::Kind::Return, idempotencyKey, refundOf(reply), 0);
    co_return reply;
}

} // namespace nelvo
