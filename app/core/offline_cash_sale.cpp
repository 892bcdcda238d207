#include "offline_cash_sale.h"

#include "json.h"
#include "json_fields.h"

#include <algorithm>

namespace nelvo {


QString OfflineCashSale::formatCreatedAt(const QDateTime& time) {
    // Written by hand: a format string costs a time-zone lookup per sale, and this runs for
    // every queued sale. QDateTime keeps milliseconds only, so no microsecond digits follow.
    const QDateTime local = time.timeSpec() == Qt::LocalTime ? time : time.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d.%03d", d.year(), d.month(), d.day(),
                             t.hour(), t.minute(), t.second(), t.msec());
}

Json OfflineCashSale::toJson() const {
    Json o = Json::object();
    o["client_sale_id"] = json::utf8(clientSaleId);
    o["items"] = items;
    if (discount)
        o["discount"] = *discount;
    o["total"] = total;
    o["created_at"] = json::utf8(formatCreatedAt(createdAt));
    if (refusals > 0) {
        o["refusals"] = refusals;
        o["last_refusal"] = json::utf8(lastRefusal);
    }
    return o;
}

Json OfflineCashSale::requestBody() const {
    Json o = Json::object();
    o["client_sale_id"] = json::utf8(clientSaleId);
    o["items"] = items;
    if (discount)
        o["discount"] = *discount;
    return o;
}

OfflineCashSale OfflineCashSale::fromJson(const Json& o) {
    json::requireObject(o, "sale");
    OfflineCashSale sale;
    sale.clientSaleId = json::requiredText(o, "sale", "client_sale_id");
    const Json& items = json::requiredArray(o, "sale", "items");
    for (const Json& item : items)
        if (!item.is_object())
            throw DataError("sale.items holds something other than objects");
    sale.items = items;
    sale.total = json::requiredNumber(o, "sale", "total");
    if (const Json* discount = json::objectMember(o, "discount"))
        sale.discount = *discount;

    const QString created = json::anyText(o, "created_at").value_or(QString());
    const QDateTime parsed = QDateTime::fromString(created, Qt::ISODateWithMs);
    sale.createdAt = parsed.isValid() ? parsed.toLocalTime() : QDateTime::currentDateTime();
    // What only the cashier reads: read leniently.
    sale.refusals = static_cast<int>(std::clamp<qint64>(json::integer(o, "refusals").value_or(0),
                                                        0, 1'000'000));
    sale.lastRefusal = json::anyText(o, "last_refusal").value_or(QString());
    return sale;
}

} // namespace nelvo
