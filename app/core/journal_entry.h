#pragma once

#include "json.h"

#include <QDateTime>
#include <QString>

namespace nelvo {

// One sale or return of this terminal as the till's own day counts it. No student, card or
// product: only what the drawer and the day's figures need.
struct JournalEntry {
    enum class Kind { Cash, Card, Return };
    // A cash sale's place: taken by the server, waiting in the offline queue, or refused for
    // good (the money is in the drawer all the same).
    enum class CashState { Sent, Queued, Refused };

    QDateTime at; // local time, when the screen confirmed it
    Kind kind = Kind::Cash;
    // Cash: the client sale id. Card and return: the request's idempotency key, so that the
    // same charge or return is counted once.
    QString id;
    double total = 0;    // lira; for a return the amount given back
    double discount = 0; // lira taken off the sale by its discount
    CashState state = CashState::Sent;

    // { at, kind, id, total, discount (when above 0), state (cash only) }.
    Json toJson() const;
    // Throws DataError when a member is missing or of another type, or names no known kind.
    static JournalEntry fromJson(const Json& object);

    static const char* kindName(Kind kind);
    static const char* stateName(CashState state);
};

} // namespace nelvo
