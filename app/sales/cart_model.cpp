#include "cart_model.h"

#include "core/money.h"

namespace nelvo {

CartModel::CartModel(const QList<CartItem>& lines, QObject* parent)
    : QAbstractListModel(parent)
    , m_lines(lines) {}

void CartModel::beginAppend() {
    beginInsertRows({}, count(), count());
}

void CartModel::endAppend() {
    endInsertRows();
    emit countChanged();
}

void CartModel::quantityChanged(int row) {
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {QuantityRole});
}

void CartModel::beginRemove(int row) {
    beginRemoveRows({}, row, row);
}

void CartModel::endRemove() {
    endRemoveRows();
    emit countChanged();
}

void CartModel::beginReset() {
    m_countBefore = count();
    beginResetModel();
}

void CartModel::endReset() {
    endResetModel();
    if (count() != m_countBefore)
        emit countChanged();
}

int CartModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant CartModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CartItem& line = m_lines.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return line.product.name;
    case ProductIdRole:
        return line.product.id;
    case PriceRole:
        return line.product.price;
    case PriceTextRole:
        return money(line.product.price);
    case QuantityRole:
        return line.quantity;
    default:
        return {};
    }
}

QHash<int, QByteArray> CartModel::roleNames() const {
    return {{ProductIdRole, "productId"},
            {NameRole, "name"},
            {PriceRole, "price"},
            {PriceTextRole, "priceText"},
            {QuantityRole, "quantity"}};
}

} // namespace nelvo
