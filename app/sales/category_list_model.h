#pragma once

#include "core/pos_category.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace nelvo {

// The category choices of a product grid, in the server's order.
class CategoryListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the sales state")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { CategoryIdRole = Qt::UserRole + 1, NameRole };
    Q_ENUM(Role)

    explicit CategoryListModel(QObject* parent = nullptr);

    // Replaces every row.
    void setCategories(const QList<PosCategory>& categories);
    const QList<PosCategory>& categories() const { return m_categories; }
    int count() const { return int(m_categories.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<PosCategory> m_categories;
};

} // namespace nelvo
