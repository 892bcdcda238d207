#include "user_session.h"

#include "data_error.h"
#include "json.h"

namespace nelvo {
namespace {


const Json* member(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// A member that is absent or null, or of the expected type; anything else fails the record.
template <typename Check>
const Json* optionalOf(const Json& object, const char* key, Check isExpected) {
    const Json* value = member(object, key);
    if (!value || value->is_null())
        return nullptr;
    if (!isExpected(*value))
        throw DataError(std::string("user.") + key + " has the wrong type");
    return value;
}

QString textOf(const Json* value) {
    return value ? QString::fromStdString(value->get<std::string>()) : QString();
}

} // namespace

UserSession UserSession::fromJson(const Json& object) {
    if (!object.is_object())
        throw DataError("user is not an object");
    const Json* id = member(object, "id");
    if (!id || !id->is_number_integer())
        throw DataError("user.id is missing or not an integer");
    const auto isText = [](const Json& v) { return v.is_string(); };
    const auto isInteger = [](const Json& v) { return v.is_number_integer(); };

    UserSession user;
    user.id = id->get<qint64>();
    user.name = textOf(optionalOf(object, "name", isText));
    optionalOf(object, "email", isText);
    optionalOf(object, "role", isText);
    optionalOf(object, "canteen_id", isInteger);
    if (const Json* canteen = optionalOf(object, "canteen_name", isText))
        user.canteenName = textOf(canteen);
    return user;
}

UserSession UserSession::fromReply(const Json& reply) {
    const Json* user = reply.is_object() ? member(reply, "user") : nullptr;
    if (!user || !user->is_object())
        throw DataError("reply has no user object");
    return fromJson(*user);
}

} // namespace nelvo
