#pragma once

#include "core/journal_entry.h"
#include "core/json.h"
#include "sales/cart.h"

#include <optional>
#include <utility>

#include <QCoroTask>
#include <QObject>
#include <QString>

namespace nelvo {

class ApiClient;
class Banner;
class Cart;
class CashQueueSender;
class CatalogLists;
class SalesJournal;
struct OfflineCashSale;

// The sales and returns of the sales state: a cash sale (sent, else queued), a card sale,
// and the two return requests. A sale takes out of the cart only what it sold; one the server
// took then reloads the favourites, a queued one refreshes the queue's counts.
class SalesDesk : public QObject {
    Q_OBJECT

public:
    // Everything given must outlive it.
    SalesDesk(ApiClient& api, Cart& cart, CatalogLists& lists, CashQueueSender& queue,
              Banner& banner, QObject* parent = nullptr);

    // One card charge of the cart: the card, the request, the key the server deduplicates it
    // on, and what it takes out of the cart once it is done.
    struct CardCharge {
        QString rfidUid;
        Json body;
        QString idempotencyKey;
        Cart::Sold sold;
        double total = 0;    // the cart's, for the day's record when the reply has none
        double discount = 0; // what its discount took off
    };

    Json checkoutPayload(std::optional<QString> clientSaleId,
                         std::optional<QString> rfidUid) const;
    QCoro::Task<Json> checkoutCash(bool forceOffline);
    // A charge of the cart as it is now to that card: under a new key, or under the key of the
    // charge whose outcome is still unknown when it is that same cart to that same card (also
    // from a sheet opened anew), so that the server books it once.
    CardCharge cardCharge(QString rfidUid);
    QCoro::Task<Json> checkout(CardCharge charge);
    QCoro::Task<Json> checkout(QString rfidUid) { return checkout(cardCharge(std::move(rfidUid))); }
    // A charge whose outcome was unknown has been found booked: it ends as a sale the server
    // took.
    QCoro::Task<> settleCharged(CardCharge charge);
    QCoro::Task<Json> returnLookup(QString rfidUid);
    // `idempotencyKey`: the same for a save sent again after an unknown outcome.
    QCoro::Task<Json> processReturn(QString rfidUid, Json items, QString idempotencyKey);
    // The favourites after a sale the server took: a failure reaches the banner, never the
    // caller, for whom the sale is done.
    QCoro::Task<> reloadAfterSale();

private:
    static Json queuedResult(const OfflineCashSale& sale);
    // Keeps a sale or return the screen is about to confirm in the day's record.
    static void journal(SalesJournal& record, JournalEntry::Kind kind, const QString& id,
                        double total, double discount,
                        JournalEntry::CashState state = JournalEntry::CashState::Sent);

    // The last cash sale that ended unsettled (refused other than with 422, or neither sent
    // nor queued): its items and discount, and its client sale id.
    std::optional<std::pair<Json, QString>> m_unsettledCash;
    quint64 m_unsettledCashRevision = 0; // the cart's revision then
    // Card charges that may have been booked (no answer, or a refusal other than 422), until
    // they are settled or their cart has moved on: the same cart to the same card goes again
    // under the same key.
    QList<CardCharge> m_unsettledCards;
    void forgetCharge(const QString& idempotencyKey);

    ApiClient& m_api;
    Cart& m_cart;
    CatalogLists& m_lists;
    CashQueueSender& m_queue;
    Banner& m_banner;
};

} // namespace nelvo
