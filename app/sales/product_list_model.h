#pragma once

#include "core/pos_product.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace nelvo {

// A list of products for the grids: one row per product in the list's order, with the fields
// a tile draws. Keeps each row's search-lowered name and barcode, so that a filter over
// thousands of products does not lower-case them again on every keystroke.
class ProductListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the sales state")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        ProductIdRole = Qt::UserRole + 1,
        NameRole,
        PriceRole,
        PriceTextRole,
        StockRole,
        LowStockRole,
        ImageRole,
        BarcodeRole,
        CategoryIdRole,
        IsFavoriteRole,
    };
    Q_ENUM(Role)

    explicit ProductListModel(QObject* parent = nullptr);

    // Replaces every row (a load replaces the list as a whole).
    void setProducts(const QList<PosProduct>& products);
    const QList<PosProduct>& products() const { return m_products; }
    const PosProduct& productAt(int row) const { return m_products.at(row); }
    const QString& lowerName(int row) const { return m_lowerNames.at(row); }
    const QString& lowerBarcode(int row) const { return m_lowerBarcodes.at(row); }
    int count() const { return int(m_products.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<PosProduct> m_products;
    QList<QString> m_lowerNames;
    QList<QString> m_lowerBarcodes;
};

} // namespace nelvo
