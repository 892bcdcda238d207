#pragma once

#include "sales/pos_state.h"
#include "sales/product_filter_model.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace nelvo {

// The catalog sheet's state: its own query (as typed) and category over the sales state's
// catalog, and the two card actions. Every opening makes a new one, so each starts empty.
class CatalogSheet : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(nelvo::PosState* posState READ posState WRITE setPosState NOTIFY changed)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    // The chosen category's id, or null for all.
    Q_PROPERTY(QVariant categoryFilter READ categoryFilter WRITE setCategoryFilter NOTIFY changed)
    // The visible products, in catalog order.
    Q_PROPERTY(nelvo::ProductFilterModel* products READ products NOTIFY changed)

public:
    explicit CatalogSheet(QObject* parent = nullptr);

    PosState* posState() const { return m_pos; }
    void setPosState(PosState* state);
    const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    QVariant categoryFilter() const;
    void setCategoryFilter(const QVariant& categoryId);
    ProductFilterModel* products() const { return m_products; }

    // "Sepete": one unit of the catalog's product into the cart.
    Q_INVOKABLE void addToCart(qint64 productId);
    // The star: the product in or out of the quick-sale list.
    Q_INVOKABLE void toggleFavorite(qint64 productId);

signals:
    void changed();

private:
    QPointer<PosState> m_pos;
    ProductFilterModel* m_products = nullptr;
    QString m_query;
    std::optional<qint64> m_categoryId;
};

} // namespace nelvo
