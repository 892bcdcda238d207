#pragma once

#include "json_literal.h"
#include "sales_data.h"
#include "scripted_session.h"

#include <QMap>
#include <nlohmann/json.hpp>

namespace nelvo::test {

// A paired terminal's session against a scripted backend: the user, the catalog with its
// quick-sale list (starring moves products in and out of it), barcode look-ups, and cash
// sales. `down` makes every request fail as an unreachable server; `replies` overrides a path.
struct SalesBackend : ScriptedSession {
    bool down = false;
    QMap<QByteArray, ScriptedReply> replies;
    int cashSales = 0;
    Json catalog;
    // The session's heartbeat and its file of the lists loaded last (none unless set).
    std::chrono::milliseconds heartbeat = std::chrono::hours(1);
    QString listCachePath;
    QList<qint64> favoriteIds;

    SalesBackend();

    // The session, restored from the stored token; waits until it is signed in.
    void signIn();
    ScriptedReply answer(const RecordedRequest& request);
    // The catalog (every product) or the quick-sale list, with each product's star.
    QByteArray productList(bool favoritesOnly) const;
    int count(const QByteArray& path) const;
};

} // namespace nelvo::test
