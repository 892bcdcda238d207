#pragma once

#include <QString>

namespace nelvo {

// Formats an amount of lira the one way every screen shows money: "₺1.234,50", "-₺12,25".
// Rounds to kuruş, halves away from zero.
QString money(double amount);

} // namespace nelvo
