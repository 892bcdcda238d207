#pragma once

#include "json.h"

#include <optional>

#include <QString>

namespace nelvo {

// One sellable product as the server describes it.
struct PosProduct {
    qint64 id = 0;
    QString name;
    double price = 0; // lira
    qint64 stock = 0;
    qint64 minStock = 0; // low-stock threshold
    bool isFavorite = false;
    std::optional<QString> barcode;
    std::optional<qint64> categoryId;
    std::optional<QString> image; // address of the product's picture

    // Strict about types, lenient about absence. Throws DataError.
    static PosProduct fromJson(const Json& object);
};

} // namespace nelvo
