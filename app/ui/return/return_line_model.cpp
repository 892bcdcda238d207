#include "return_line_model.h"

#include "core/money.h"

namespace nelvo {

ReturnLineModel::ReturnLineModel(QObject* parent)
    : QAbstractListModel(parent) {}

void ReturnLineModel::setLines(QList<ReturnLine> lines) {
    const int before = count();
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
    if (count() != before)
        emit countChanged();
}

QString ReturnLineModel::detailText(const ReturnLine& line) {
    return line.soldAt + QStringLiteral(" · Birim ") + money(line.unitPrice) +
           QStringLiteral(" · Kalan ") + QString::number(line.remainingQuantity);
}

int ReturnLineModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant ReturnLineModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ReturnLine& line = m_lines.at(index.row());
    switch (role) {
    case SaleItemIdRole:
        return line.saleItemId;
    case Qt::DisplayRole:
    case ProductNameRole:
        return line.productName;
    case DetailRole:
        return detailText(line);
    case SelectedRole:
        return line.selected;
    case ReturnQtyRole:
        return line.returnQty;
    case RemainingRole:
        return line.remainingQuantity;
    case CanMinusRole:
        return line.selected && line.returnQty > 1;
    case CanPlusRole:
        return line.selected && line.returnQty < line.remainingQuantity;
    default:
        return {};
    }
}

QHash<int, QByteArray> ReturnLineModel::roleNames() const {
    return {{SaleItemIdRole, "saleItemId"}, {ProductNameRole, "productName"},
            {DetailRole, "detail"},         {SelectedRole, "selected"},
            {ReturnQtyRole, "returnQty"},   {RemainingRole, "remainingQuantity"},
            {CanMinusRole, "canMinus"},     {CanPlusRole, "canPlus"}};
}

} // namespace nelvo
