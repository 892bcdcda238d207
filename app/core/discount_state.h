#pragma once

#include <QObject>
#include <QString>

namespace nelvo {

namespace discount {
Q_NAMESPACE

// The kinds of the cart's one discount: none, an amount in lira, or a percentage.
enum class Type { None, Amount, Percent };
Q_ENUM_NS(Type)

// The backend's name of a type: "none", "amount" or "percent".
QString wireName(Type type);

} // namespace discount

// The one discount on the whole cart.
struct DiscountState {
    discount::Type type = discount::Type::None;
    double value = 0;
    QString note;

    // In force only with a type other than none and a value above 0.
    bool inForce() const { return type != discount::Type::None && value > 0; }
};

} // namespace nelvo
