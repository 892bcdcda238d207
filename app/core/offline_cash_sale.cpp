#include "offline_cash_sale.h"

#include "json.h"
#include "json_fields.h"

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
    const auto id = o.find("client_sale_id");
    if (id == o.end() || !id->is_string())
        throw DataError("sale.client_sale_id is missing or not text");
    const auto items = o.find("items");
    if (items == o.end() || !items->is_array())
        throw DataError("sale.items is missing or not a list");
    for (const Json& item : *items)
        if (!item.is_object())
            throw DataError("sale.items holds something other than objects");
    const auto total = o.find("total");
    if (total == o.end() || !total->is_number())
        throw DataError("sale.total is missing or not a number");

    OfflineCashSale sale;
    sale.clientSaleId = QString::fromStdString(id->get<std::string>());
    sale.items = *items;
    if (const auto discount = o.find("discount"); discount != o.end() && discount->is_object())
        sale.discount = *discount;
    sale.total = total->get<double>();

    QString created;
    if (const auto at = o.find("created_at"); at != o.end() && !at->is_null())
        created = at->is_string() ? QString::fromStdString(at->get<std::string>())
                                  : QString::fromStdString(at->dump());
    const QDateTime parsed = QDateTime::fromString(created, Qt::ISODateWithMs);
    sale.createdAt = parsed.isValid() ? parsed.toLocalTime() : QDateTime::currentDateTime();
    return sale;
}

} // namespace nelvo
