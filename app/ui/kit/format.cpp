#include "format.h"

#include "core/money.h"

namespace nelvo {

QString Format::money(double amount) {
    return nelvo::money(amount);
}

QString Format::formatDiscountValue(double value) {
    return nelvo::formatDiscountValue(value);
}

} // namespace nelvo
