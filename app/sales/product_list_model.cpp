#include "product_list_model.h"

#include "core/money.h"
#include "core/search_text.h"

namespace nelvo {

ProductListModel::ProductListModel(QObject* parent)
    : QAbstractListModel(parent) {}

void ProductListModel::setProducts(const QList<PosProduct>& products) {
    // The same products in the same order (a reload after a star or a sale): the rows change
    // in place, so a grid keeps its place and its delegates.
    bool sameRows = products.size() == m_products.size() && !products.isEmpty();
    for (qsizetype i = 0; sameRows && i < products.size(); ++i)
        sameRows = products[i].id == m_products[i].id;

    const int before = count();
    if (!sameRows)
        beginResetModel();
    m_products = products;
    m_lowerNames.clear();
    m_lowerBarcodes.clear();
    m_lowerNames.reserve(products.size());
    m_lowerBarcodes.reserve(products.size());
    for (const PosProduct& product : products) {
        m_lowerNames.append(searchLower(product.name));
        m_lowerBarcodes.append(searchLower(product.barcode.value_or(QString())));
    }
    if (!sameRows) {
        endResetModel();
        if (count() != before)
            emit countChanged();
        return;
    }
    emit dataChanged(index(0), index(count() - 1));
}

int ProductListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant ProductListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PosProduct& product = m_products.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return product.name;
    case ProductIdRole:
        return product.id;
    case PriceRole:
        return product.price;
    case PriceTextRole:
        return money(product.price);
    case StockRole:
        return product.stock;
    case LowStockRole:
        return product.stock <= product.minStock;
    case ImageRole:
        return product.image.value_or(QString());
    case BarcodeRole:
        return product.barcode.value_or(QString());
    case CategoryIdRole:
        return product.categoryId ? QVariant(*product.categoryId) : QVariant();
    case IsFavoriteRole:
        return product.isFavorite;
    default:
        return {};
    }
}

QHash<int, QByteArray> ProductListModel::roleNames() const {
    return {{ProductIdRole, "productId"}, {NameRole, "name"},
            {PriceRole, "price"},         {PriceTextRole, "priceText"},
            {StockRole, "stock"},         {LowStockRole, "lowStock"},
            {ImageRole, "image"},         {BarcodeRole, "barcode"},
            {CategoryIdRole, "categoryId"}, {IsFavoriteRole, "isFavorite"}};
}

} // namespace nelvo
