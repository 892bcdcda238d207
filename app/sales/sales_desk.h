#pragma once

#include "core/json.h"

#include <optional>

#include <QCoroTask>
#include <QObject>
#include <QString>

namespace nelvo {

class ApiClient;
class Banner;
class Cart;
class CashQueueSender;
class CatalogLists;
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

    Json checkoutPayload(std::optional<QString> clientSaleId,
                         std::optional<QString> rfidUid) const;
    QCoro::Task<Json> checkoutCash(bool forceOffline);
    QCoro::Task<Json> checkout(QString rfidUid);
    QCoro::Task<Json> returnLookup(QString rfidUid);
    QCoro::Task<Json> processReturn(QString rfidUid, Json items);
    // The favourites after a sale the server took: a failure reaches the banner, never the
    // caller, for whom the sale is done.
    QCoro::Task<> reloadAfterSale();

private:
    static Json queuedResult(const OfflineCashSale& sale);

    ApiClient& m_api;
    Cart& m_cart;
    CatalogLists& m_lists;
    CashQueueSender& m_queue;
    Banner& m_banner;
};

} // namespace nelvo
