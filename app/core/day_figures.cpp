#include "day_figures.h"

#include "json_fields.h"

#include <cmath>

namespace nelvo {

qint64 DayFigures::toKurus(double lira) {
    // Far beyond any till's day, and within what llround can answer.
    constexpr double kLimit = 1e15;
    if (!(std::abs(lira) <= kLimit))
        return 0;
    return std::llround(lira * 100.0);
}

DayFigures::Tally DayFigures::cash() const {
    return {cashSent.count + cashQueued.count + cashRefused.count,
            cashSent.kurus + cashQueued.kurus + cashRefused.kurus};
}

namespace {

void add(DayFigures::Tally& tally, double lira) {
    ++tally.count;
    tally.kurus += DayFigures::toKurus(lira);
}

const char* const kTallies[] = {"cash_sent", "cash_queued", "cash_refused",
                                "card",      "returns",     "discounts"};

} // namespace

DayFigures DayFigures::of(const QList<JournalEntry>& entries, qint64 openingFloat) {
    DayFigures figures;
    figures.openingFloat = openingFloat;
    for (const JournalEntry& entry : entries) {
        switch (entry.kind) {
        case JournalEntry::Kind::Cash:
            add(entry.state == JournalEntry::CashState::Sent     ? figures.cashSent
                : entry.state == JournalEntry::CashState::Queued ? figures.cashQueued
                                                                 : figures.cashRefused,
                entry.total);
            break;
        case JournalEntry::Kind::Card:
            add(figures.card, entry.total);
            break;
        case JournalEntry::Kind::Return:
            add(figures.returns, entry.total);
            break;
        }
        if (entry.kind != JournalEntry::Kind::Return && toKurus(entry.discount) > 0)
            add(figures.discounts, entry.discount);
    }
    return figures;
}

Json DayFigures::toJson() const {
    Json o = Json::object();
    const Tally* tallies[] = {&cashSent, &cashQueued, &cashRefused, &card, &returns, &discounts};
    for (int i = 0; i < 6; ++i)
        o[kTallies[i]] = Json{{"count", tallies[i]->count}, {"kurus", tallies[i]->kurus}};
    o["opening_float_kurus"] = openingFloat;
    return o;
}

DayFigures DayFigures::fromJson(const Json& o) {
    json::requireObject(o, "figures");
    DayFigures figures;
    Tally* tallies[] = {&figures.cashSent, &figures.cashQueued, &figures.cashRefused,
                        &figures.card,     &figures.returns,    &figures.discounts};
    for (int i = 0; i < 6; ++i) {
        const Json* tally = json::checked(o, "figures", kTallies[i], &Json::is_object);
        if (!tally)
            continue;
        tallies[i]->count =
            int(json::optionalInteger(*tally, "figures", "count").value_or(0));
        tallies[i]->kurus = json::optionalInteger(*tally, "figures", "kurus").value_or(0);
    }
    figures.openingFloat =
        json::optionalInteger(o, "figures", "opening_float_kurus").value_or(0);
    return figures;
}

} // namespace nelvo
