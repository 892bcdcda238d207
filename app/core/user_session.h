#pragma once

#include "json.h"

#include <optional>

#include <QString>

namespace nelvo {

// The signed-in user as the server describes it.
struct UserSession {
    qint64 id = 0;
    QString name; // empty when the server sends none
    std::optional<QString> canteenName;

    // Reads a user object; strict about types, lenient about absence. Throws DataError.
    static UserSession fromJson(const Json& object);
    // Reads the `user` member of a reply, which must be an object. Throws DataError.
    static UserSession fromReply(const Json& reply);

    bool operator==(const UserSession&) const = default;
};

} // namespace nelvo
