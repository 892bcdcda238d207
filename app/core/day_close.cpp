#include "day_close.h"

#include "json_fields.h"
#include "offline_cash_sale.h"

namespace nelvo {

Json DayClose::toJson() const {
    Json o = Json::object();
    o["number"] = number;
    o["opened_at"] = json::utf8(OfflineCashSale::formatCreatedAt(openedAt));
    o["closed_at"] = json::utf8(OfflineCashSale::formatCreatedAt(closedAt));
    o["figures"] = figures.toJson();
    if (counted) {
        o["counted_kurus"] = *counted;
        o["difference_kurus"] = difference();
    }
    o["next_float_kurus"] = nextFloat;
    Json lines = Json::array();
    for (const JournalEntry& entry : entries)
        lines.push_back(entry.toJson());
    o["entries"] = std::move(lines);
    return o;
}

namespace {

QDateTime requiredTime(const Json& o, const char* key) {
    const QDateTime time =
        QDateTime::fromString(json::requiredText(o, "close", key), Qt::ISODateWithMs);
    if (!time.isValid())
        throw DataError(std::string("close.") + key + " is not a date and time");
    return time;
}

} // namespace

DayClose DayClose::fromJson(const Json& o) {
    json::requireObject(o, "close");
    DayClose close;
    close.number = int(json::requiredInteger(o, "close", "number"));
    close.openedAt = requiredTime(o, "opened_at");
    close.closedAt = requiredTime(o, "closed_at");
    if (const Json* figures = json::checked(o, "close", "figures", &Json::is_object))
        close.figures = DayFigures::fromJson(*figures);
    close.counted = json::optionalInteger(o, "close", "counted_kurus");
    close.nextFloat = json::optionalInteger(o, "close", "next_float_kurus").value_or(0);
    for (const Json& entry : json::requiredArray(o, "close", "entries"))
        close.entries.append(JournalEntry::fromJson(entry));
    return close;
}

} // namespace nelvo
