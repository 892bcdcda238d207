#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace nelvo {

// The shared text formats for the views: every amount on every screen goes through `money`.
class Format : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Format(QObject* parent = nullptr)
        : QObject(parent) {}

    // "₺1.234,50"; see nelvo::money.
    Q_INVOKABLE static QString money(double amount);
    // "10", "12,5"; see nelvo::formatDiscountValue.
    Q_INVOKABLE static QString formatDiscountValue(double value);
};

} // namespace nelvo
