#include "user_session.h"

#include "data_error.h"
#include "json_fields.h"

namespace nelvo {

UserSession UserSession::fromJson(const Json& object) {
    constexpr const char* record = "user";
    json::requireObject(object, record);
    UserSession user;
    user.id = json::requiredInteger(object, record, "id");
    user.name = json::optionalText(object, record, "name").value_or(QString());
    // Checked for their type although the terminal shows none of them.
    json::optionalText(object, record, "email");
    json::optionalText(object, record, "role");
    json::optionalInteger(object, record, "canteen_id");
    user.canteenName = json::optionalText(object, record, "canteen_name");
    return user;
}

UserSession UserSession::fromReply(const Json& reply) {
    const Json* user = json::objectMember(reply, "user");
    if (!user)
        throw DataError("reply has no user object");
    return fromJson(*user);
}

} // namespace nelvo
