#include "discount_state.h"

namespace nelvo::discount {

QString wireName(Type type) {
    switch (type) {
    case Type::Amount:
        return QStringLiteral("amount");
    case Type::Percent:
        return QStringLiteral("percent");
    case Type::None:
        break;
    }
    return QStringLiteral("none");
}

} // namespace nelvo::discount
