#include "product_search.h"

#include "core/search_text.h"

#include <QSet>

namespace nelvo {

QList<PosProduct> filterFavorites(const QList<PosProduct>& favorites,
                                  std::optional<qint64> categoryId, const QString& query) {
    const QString q = searchLower(query.trimmed());
    QList<PosProduct> visible;
    for (const PosProduct& product : favorites) {
        if (categoryId && product.categoryId != categoryId)
            continue;
        if (!q.isEmpty() && !searchLower(product.name).contains(q) &&
            !searchLower(product.barcode.value_or(QString())).contains(q))
            continue;
        visible.append(product);
    }
    return visible;
}

QList<const PosProduct*> matchProducts(const QList<PosProduct>& favorites,
                                       const QList<PosProduct>& catalog, const QString& text) {
    const QString q = searchLower(text);
    const auto matches = [&q](const PosProduct& product) {
        return searchLower(product.name).contains(q) ||
               searchLower(product.barcode.value_or(QString())) == q;
    };
    QSet<qint64> favoriteIds;
    favoriteIds.reserve(favorites.size());
    QList<const PosProduct*> found;
    for (const PosProduct& product : favorites) {
        favoriteIds.insert(product.id);
        if (matches(product))
            found.append(&product);
    }
    for (const PosProduct& product : catalog)
        if (!favoriteIds.contains(product.id) && matches(product))
            found.append(&product);
    return found;
}

} // namespace nelvo
