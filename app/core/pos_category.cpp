#include "pos_category.h"

#include "json_fields.h"

namespace nelvo {

PosCategory PosCategory::fromJson(const Json& o) {
    using namespace json;
    constexpr const char* record = "category";
    requireObject(o, record);
    return {requiredInteger(o, record, "id"), optionalText(o, record, "name").value_or(QString())};
}

} // namespace nelvo
