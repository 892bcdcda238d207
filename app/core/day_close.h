#pragma once

#include "day_figures.h"
#include "journal_entry.h"

#include <optional>

#include <QDateTime>
#include <QList>

namespace nelvo {

// A day that has ended: closed by the cashier with the counted cash, or, when nobody closed it
// before midnight, ended by the date with nothing counted. Never changed once kept.
struct DayClose {
    int number = 0;      // 1, 2, … in the order the days ended
    QDateTime openedAt;  // local time: the close before it, or a midnight
    QDateTime closedAt;  // local time
    DayFigures figures;  // as they stood when it ended
    std::optional<qint64> counted; // kuruş the cashier counted; none for a day ended by the date
    qint64 nextFloat = 0; // the opening float of the day after it
    QList<JournalEntry> entries;

    bool closedByCashier() const { return counted.has_value(); }
    // Counted minus expected: above 0 the drawer holds more than the till took.
    qint64 difference() const { return counted.value_or(0) - figures.expectedCash(); }

    Json toJson() const;
    // Throws DataError when a member is missing or of another type.
    static DayClose fromJson(const Json& object);
};

} // namespace nelvo
