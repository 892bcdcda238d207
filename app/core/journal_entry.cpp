#include "journal_entry.h"

#include "json_fields.h"
#include "offline_cash_sale.h"

namespace nelvo {

const char* JournalEntry::kindName(Kind kind) {
    switch (kind) {
    case Kind::Cash:
        return "cash";
    case Kind::Card:
        return "card";
    case Kind::Return:
        return "return";
    }
    return "cash";
}

const char* JournalEntry::stateName(CashState state) {
    switch (state) {
    case CashState::Sent:
        return "sent";
    case CashState::Queued:
        return "queued";
    case CashState::Refused:
        return "refused";
    }
    return "sent";
}

Json JournalEntry::toJson() const {
    Json o = Json::object();
    o["at"] = json::utf8(OfflineCashSale::formatCreatedAt(at));
    o["kind"] = kindName(kind);
    o["id"] = json::utf8(id);
    o["total"] = total;
    if (discount > 0)
        o["discount"] = discount;
    if (kind == Kind::Cash)
        o["state"] = stateName(state);
    return o;
}

JournalEntry JournalEntry::fromJson(const Json& o) {
    json::requireObject(o, "entry");
    JournalEntry entry;
    const QString at = json::requiredText(o, "entry", "at");
    entry.at = QDateTime::fromString(at, Qt::ISODateWithMs);
    if (!entry.at.isValid())
        throw DataError("entry.at is not a date and time");
    const QString kind = json::requiredText(o, "entry", "kind");
    if (kind == QLatin1String("cash"))
        entry.kind = Kind::Cash;
    else if (kind == QLatin1String("card"))
        entry.kind = Kind::Card;
    else if (kind == QLatin1String("return"))
        entry.kind = Kind::Return;
    else
        throw DataError("entry.kind names no known kind");
    entry.id = json::requiredText(o, "entry", "id");
    entry.total = json::requiredNumber(o, "entry", "total");
    entry.discount = json::optionalNumber(o, "entry", "discount").value_or(0);
    if (entry.kind == Kind::Cash) {
        const QString state = json::requiredText(o, "entry", "state");
        if (state == QLatin1String("sent"))
            entry.state = CashState::Sent;
        else if (state == QLatin1String("queued"))
            entry.state = CashState::Queued;
        else if (state == QLatin1String("refused"))
            entry.state = CashState::Refused;
        else
            throw DataError("entry.state names no known state");
    }
    return entry;
}

} // namespace nelvo
