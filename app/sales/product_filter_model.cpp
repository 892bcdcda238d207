#include "product_filter_model.h"

#include "core/search_text.h"

namespace nelvo {

ProductFilterModel::ProductFilterModel(ProductListModel* source, Query query, QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_source(source)
    , m_mode(query) {
    setSourceModel(source);
    // A row whose name changes in place is checked against the filter again.
    setDynamicSortFilter(true);
    connect(this, &QAbstractItemModel::rowsInserted, this, &ProductFilterModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &ProductFilterModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &ProductFilterModel::countChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &ProductFilterModel::countChanged);
}

void ProductFilterModel::setCategoryId(std::optional<qint64> categoryId) {
    if (categoryId == m_categoryId)
        return;
    m_categoryId = categoryId;
    refilter();
}

void ProductFilterModel::setQuery(const QString& query) {
    if (query == m_query)
        return;
    m_query = query;
    const QString lowered = searchLower(m_mode == Query::Trimmed ? query.trimmed() : query);
    if (lowered == m_lowerQuery)
        return; // blanks added or removed around the same trimmed query
    m_lowerQuery = lowered;
    refilter();
}

void ProductFilterModel::refilter() {
    invalidateRowsFilter();
}

const PosProduct& ProductFilterModel::productAt(int row) const {
    return m_source->productAt(mapToSource(index(row, 0)).row());
}

bool ProductFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    if (m_categoryId && m_source->productAt(sourceRow).categoryId != m_categoryId)
        return false;
    if (m_lowerQuery.isEmpty())
        return true;
    return m_source->lowerName(sourceRow).contains(m_lowerQuery) ||
           m_source->lowerBarcode(sourceRow).contains(m_lowerQuery);
}

} // namespace nelvo
