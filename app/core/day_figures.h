#pragma once

#include "journal_entry.h"
#include "json.h"

#include <QList>
#include <QtGlobal>

namespace nelvo {

// What the till took in one day, in whole kuruş so that a day of sums never drifts.
struct DayFigures {
    struct Tally {
        int count = 0;
        qint64 kurus = 0;
        bool operator==(const Tally&) const = default;
    };

    Tally cashSent;
    Tally cashQueued;
    Tally cashRefused;
    Tally card;
    Tally returns;
    Tally discounts;
    qint64 openingFloat = 0;

    // Every cash sale the drawer took, whatever the server made of it.
    Tally cash() const;
    // The opening float and the cash sales.
    qint64 expectedCash() const { return openingFloat + cash().kurus; }

    // The figures of these entries, each counted once.
    static DayFigures of(const QList<JournalEntry>& entries, qint64 openingFloat);
    static qint64 toKurus(double lira);
    static double toLira(qint64 kurus) { return double(kurus) / 100.0; }

    Json toJson() const;
    // Throws DataError when a member is of another type.
    static DayFigures fromJson(const Json& object);
    bool operator==(const DayFigures&) const = default;
};

} // namespace nelvo
