#pragma once

#include "product_list_model.h"

#include <optional>

#include <QSortFilterProxyModel>
#include <QtQml/qqmlregistration.h>

namespace nelvo {

// The products of a ProductListModel that pass a category and a text query: the category's
// products (all when none is chosen) whose search-lowered name or barcode contains the
// search-lowered query. The quick-sale grid trims the query first; the catalog sheet uses it
// exactly as typed.
class ProductFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the sales state")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum class Query { Trimmed, AsTyped };

    ProductFilterModel(ProductListModel* source, Query query, QObject* parent = nullptr);

    std::optional<qint64> categoryId() const { return m_categoryId; }
    void setCategoryId(std::optional<qint64> categoryId);
    const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    int count() const { return rowCount(); }
    // The product of a visible row.
    const PosProduct& productAt(int row) const;

signals:
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    void refilter();

    ProductListModel* m_source;
    Query m_mode;
    std::optional<qint64> m_categoryId;
    QString m_query;
    QString m_lowerQuery;
};

} // namespace nelvo
