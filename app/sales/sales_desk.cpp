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
#include <QRegularExpression>

#include <cmath>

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

void SalesDesk::journal(SalesJournal& record, JournalEntry::Kind kind, const QString& id,
                        double total, double discount, JournalEntry::CashState state) {
    JournalEntry entry;
    entry.at = QDateTime::currentDateTime();
    entry.kind = kind;
    entry.id = id;
    entry.total = total;
    entry.discount = discount;
    entry.state = state;
    // A write that fails is the day-end sheet's to say; the sale itself is done.
    record.record(std::move(entry));
}

namespace {

// An amount the server sent, when it is one a till can hold.
std::optional<double> plausible(std::optional<double> amount) {
    if (amount && std::abs(*amount) <= json::kMaxAmount)
        return amount;
    return std::nullopt;
}

// What the card was charged: the server's amount, or else the one the terminal reckoned.
double bookedTotal(const Json& reply, double reckoned) {
    if (const Json* sale = json::objectMember(reply, "sale"))
        return plausible(json::number(*sale, "total")).value_or(reckoned);
    return reckoned;
}

// The first amount a text shows: "₺1.212,50", "12,50 TL (2 ürün)", "1,212.50", "12.50". The
// last mark before one or two digits at its end is the decimal one; others group thousands.
std::optional<double> firstAmount(const QString& text) {
    static const QRegularExpression first(QStringLiteral("-?\\d[\\d.,]*"));
    QString number = first.match(text).captured(0);
    while (number.endsWith(QLatin1Char('.')) || number.endsWith(QLatin1Char(',')))
        number.chop(1);
    const qsizetype mark = std::max(number.lastIndexOf(QLatin1Char('.')),
                                    number.lastIndexOf(QLatin1Char(',')));
    const bool decimal = mark >= 0 && number.size() - mark - 1 <= 2;
    QString whole = decimal ? number.left(mark) : number;
    whole.remove(QLatin1Char('.')).remove(QLatin1Char(','));
    bool ok = false;
    const double value =
        (decimal ? whole + QLatin1Char('.') + number.mid(mark + 1) : whole).toDouble(&ok);
    return ok ? plausible(value) : std::nullopt;
}

// What a return gave back, as the return sheet shows it: its formatted text, else its amount.
double refundOf(const Json& reply) {
    if (const auto shown =
            firstAmount(json::anyText(reply, "refund_total_formatted").value_or(QString())))
        return *shown;
    return plausible(json::number(reply, "refund_total")).value_or(0);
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
    // The day's record outlives the session too. A queued sale goes into it once the queue
    // has kept it: a kill between the two leaves it in the queue, and the next start adds it.
    const std::shared_ptr<SalesJournal> record = m_queue.journal();
    const auto enqueue = [&]() {
        OfflineCashSale kept = queue.enqueue(discount, items, amount, clientSaleId);
        journal(*record, JournalEntry::Kind::Cash, clientSaleId, amount, discounted,
                JournalEntry::CashState::Queued);
        return kept;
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
    // Taken by the server: the drawer has it whether or not this screen is still shown, and
    // holds what the cashier was asked for, as for a queued sale.
    journal(*record, JournalEntry::Kind::Cash, clientSaleId, amount, discounted);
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
    const std::shared_ptr<SalesJournal> record = m_queue.journal();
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
    // Charged: the student's balance has paid it whether or not this screen is still shown.
    journal(*record, JournalEntry::Kind::Card, charge.idempotencyKey,
            bookedTotal(reply, charge.total), charge.discount);
    if (!self)
        co_return reply;
    forgetCharge(charge.idempotencyKey);
    m_cart.removeSold(charge.sold);
    co_await reloadAfterSale();
    co_return reply;
}

QCoro::Task<> SalesDesk::settleCharged(CardCharge charge) {
    journal(*m_queue.journal(), JournalEntry::Kind::Card, charge.idempotencyKey, charge.total,
            charge.discount);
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
    const std::shared_ptr<SalesJournal> record = m_queue.journal();
    Json reply = co_await m_api.post(QStringLiteral("/api/pos/returns"), std::move(body),
                                     idempotencyKey);
    journal(*record, JournalEntry::Kind::Return, idempotencyKey, refundOf(reply), 0);
    co_return reply;
}

} // namespace nelvo
