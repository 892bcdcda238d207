#include "pos_product.h"

#include "json_fields.h"

#include <cmath>

namespace nelvo {
namespace {

// A number truncated toward zero; kept inside the range of the integer.
qint64 truncated(double value) {
    constexpr double limit = 9.0e18;
    return static_cast<qint64>(std::trunc(std::clamp(value, -limit, limit)));
}

} // namespace

PosProduct PosProduct::fromJson(const Json& o) {
    using namespace json;
    constexpr const char* record = "product";
    requireObject(o, record);
    PosProduct p;
    p.id = requiredInteger(o, record, "id");
    p.name = optionalText(o, record, "name").value_or(QString());
    p.price = optionalAmount(o, record, "price").value_or(0.0);
    p.stock = truncated(optionalNumber(o, record, "stock").value_or(0.0));
    p.minStock = truncated(optionalNumber(o, record, "min_stock").value_or(0.0));
    p.isFavorite = flag(o, "is_favorite");
    p.barcode = optionalText(o, record, "barcode");
    p.categoryId = optionalInteger(o, record, "category_id");
    p.image = optionalText(o, record, "image");
    optionalText(o, record, "category_name");
    return p;
}

} // namespace nelvo
