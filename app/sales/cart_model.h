#pragma once

#include "core/cart_item.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace nelvo {

// The cart's lines for the cart panel, over the sales state's own list. The state tells it of
// each change as it makes it, so a quantity change is one row's dataChanged and a line that
// comes or goes is one inserted or removed row.
class CartModel : public QAbstractListModel {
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
        QuantityRole,
    };
    Q_ENUM(Role)

    // `lines` is the state's list and must outlive the model.
    explicit CartModel(const QList<CartItem>& lines, QObject* parent = nullptr);

    int count() const { return int(m_lines.size()); }

    // Around an append at the end of the list.
    void beginAppend();
    void endAppend();
    // After the quantity of `row` changed in place.
    void quantityChanged(int row);
    // Around the removal of `row`.
    void beginRemove(int row);
    void endRemove();
    // Around a change of the whole list.
    void beginReset();
    void endReset();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    const QList<CartItem>& m_lines;
    int m_countBefore = 0;
};

} // namespace nelvo
