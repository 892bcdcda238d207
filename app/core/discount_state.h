#pragma once

#include <QString>

namespace nelvo {

// The one discount on the whole cart: "none", "amount" (lira) or "percent".
struct DiscountState {
    QString type = QStringLiteral("none");
    double value = 0;
    QString note;

    // In force only with a type other than "none" and a value above 0.
    bool inForce() const { return type != QLatin1String("none") && value > 0; }
};

} // namespace nelvo
