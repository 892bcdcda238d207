#include "refused_cash_sale.h"

#include "json.h"
#include "json_fields.h"

namespace nelvo {


Json RefusedCashSale::toJson() const {
    Json o = sale.toJson();
    o["refused_at"] = json::utf8(OfflineCashSale::formatCreatedAt(refusedAt));
    o["message"] = json::utf8(message);
    return o;
}

RefusedCashSale RefusedCashSale::fromJson(const Json& o) {
    RefusedCashSale refused;
    refused.sale = OfflineCashSale::fromJson(o);
    refused.message = json::optionalText(o, "refused sale", "message").value_or(QString());
    const QString at = json::optionalText(o, "refused sale", "refused_at").value_or(QString());
    const QDateTime parsed = QDateTime::fromString(at, Qt::ISODateWithMs);
    refused.refusedAt = parsed.isValid() ? parsed.toLocalTime() : refused.sale.createdAt;
    return refused;
}

} // namespace nelvo
