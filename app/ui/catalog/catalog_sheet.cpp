#include "catalog_sheet.h"

namespace nelvo {

CatalogSheet::CatalogSheet(QObject* parent)
    : QObject(parent) {}

void CatalogSheet::setPosState(PosState* state) {
    if (state == m_pos)
        return;
    m_pos = state;
    delete m_products;
    m_products = nullptr;
    if (m_pos) {
        m_products = new ProductFilterModel(m_pos->catalogModel(),
                                            ProductFilterModel::Query::AsTyped, this);
        m_products->setQuery(m_query);
        m_products->setCategoryId(m_categoryId);
    }
    emit changed();
}

void CatalogSheet::setQuery(const QString& query) {
    if (query == m_query)
        return;
    m_query = query;
    if (m_products)
        m_products->setQuery(query);
    emit changed();
}

QVariant CatalogSheet::categoryFilter() const {
    return m_categoryId ? QVariant(*m_categoryId) : QVariant();
}

void CatalogSheet::setCategoryFilter(const QVariant& categoryId) {
    bool isNumber = false;
    const qint64 id = categoryId.toLongLong(&isNumber);
    const std::optional<qint64> chosen =
        categoryId.isNull() || !isNumber ? std::nullopt : std::optional(id);
    if (chosen == m_categoryId)
        return;
    m_categoryId = chosen;
    if (m_products)
        m_products->setCategoryId(chosen);
    emit changed();
}

void CatalogSheet::addToCart(qint64 productId) {
    if (!m_pos)
        return;
    for (const PosProduct& product : m_pos->catalog())
        if (product.id == productId) {
            m_pos->addProduct(product);
            return;
        }
}

void CatalogSheet::toggleFavorite(qint64 productId) {
    if (m_pos)
        m_pos->startToggleFavorite(productId);
}

} // namespace nelvo
