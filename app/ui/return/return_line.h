#pragma once

#include <optional>

#include <QString>

namespace nelvo {

// One returnable purchase line of the day; `selected` and `returnQty` follow the cashier.
struct ReturnLine {
    qint64 saleItemId = 0;
    std::optional<qint64> productId; // when the server names the product
    QString productName;
    double unitPrice = 0;
    qint64 remainingQuantity = 1; // at least 1
    QString soldAt;
    bool selected = false;
    qint64 returnQty = 1;
};

} // namespace nelvo
