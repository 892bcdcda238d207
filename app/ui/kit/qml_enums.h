#pragma once

#include "core/discount_state.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The core's enumerations as the views read them: `Discount.Percent`.
namespace nelvo::qml_enums {

namespace DiscountForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(nelvo::discount)
QML_NAMED_ELEMENT(Discount)
} // namespace DiscountForeign

} // namespace nelvo::qml_enums
