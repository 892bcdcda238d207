#pragma once

#include "core/pos_product.h"

#include <optional>

#include <QList>
#include <QString>

namespace nelvo {

// The quick-sale filter: favourites of the category (when one is chosen) whose lower-cased name
// or barcode contains the trimmed, lower-cased query.
QList<PosProduct> filterFavorites(const QList<PosProduct>& favorites,
                                  std::optional<qint64> categoryId, const QString& query);

// The local look-up: favourites, then catalog products that are not favourites, whose
// lower-cased name contains the lower-cased text or whose barcode equals it whole.
QList<const PosProduct*> matchProducts(const QList<PosProduct>& favorites,
                                       const QList<PosProduct>& catalog, const QString& text);

} // namespace nelvo
