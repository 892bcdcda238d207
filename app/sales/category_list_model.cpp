#include "category_list_model.h"

namespace nelvo {

CategoryListModel::CategoryListModel(QObject* parent)
    : QAbstractListModel(parent) {}

void CategoryListModel::setCategories(const QList<PosCategory>& categories) {
    const int before = count();
    beginResetModel();
    m_categories = categories;
    endResetModel();
    if (count() != before)
        emit countChanged();
}

int CategoryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant CategoryListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PosCategory& category = m_categories.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return category.name;
    case CategoryIdRole:
        return category.id;
    default:
        return {};
    }
}

QHash<int, QByteArray> CategoryListModel::roleNames() const {
    return {{CategoryIdRole, "categoryId"}, {NameRole, "name"}};
}

} // namespace nelvo
