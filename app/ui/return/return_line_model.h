#pragma once

#include "return_line.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace nelvo {

// The return sheet's lines for its view, with what each tile draws and may do.
class ReturnLineModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the return sheet")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        SaleItemIdRole = Qt::UserRole + 1,
        ProductNameRole,
        DetailRole,
        SelectedRole,
        ReturnQtyRole,
        RemainingRole,
        CanMinusRole,
        CanPlusRole,
    };
    Q_ENUM(Role)

    explicit ReturnLineModel(QObject* parent = nullptr);

    const QList<ReturnLine>& lines() const { return m_lines; }
    void setLines(QList<ReturnLine> lines);
    int count() const { return int(m_lines.size()); }
    // Changes one line and reports it.
    template <typename Change>
    void update(int row, Change change) {
        if (row < 0 || row >= count())
            return;
        change(m_lines[row]);
        emit dataChanged(index(row), index(row));
    }

    // "12:40 · Birim ₺7,50 · Kalan 3"
    static QString detailText(const ReturnLine& line);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<ReturnLine> m_lines;
};

} // namespace nelvo
