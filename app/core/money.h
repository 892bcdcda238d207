#pragma once

#include <QString>

namespace nelvo {

// Formats an amount of lira the one way every screen shows money: "₺1.234,50", "-₺12,25".
// Rounds to kuruş, halves away from zero.
QString money(double amount);

} // namespace nelvo

namespace nelvo {

// A discount's entered value as the cart shows it: a whole number without decimals ("10"),
// anything else in its shortest decimal form with a decimal comma ("12,5").
QString formatDiscountValue(double value);

} // namespace nelvo
