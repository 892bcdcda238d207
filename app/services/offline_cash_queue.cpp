/*
 * Keeps unsent cash sales as JSON text under one settings key, with no copy in memory. Both
 * enqueue() and remove() take the current sales from list(), change them and hand the whole result
 * to save(). Text that is not JSON makes list() throw, so neither of them reaches the write that
 * would replace it.
 */
#include "offline_cash_queue.h"

#include "models/data_error.h"
#include "settings_store.h"
#include "support/uuid.h"

namespace nelvo {

using Json = nlohmann::ordered_json;

OfflineCashQueue::OfflineCashQueue(SettingsStore& settings)
    : m_settings(settings)
{
}

QList<OfflineCashSale> OfflineCashQueue::list() const
{
    const std::optional<QString> text = m_settings.value(QString::fromLatin1(kKey));
    if (!text || text->isEmpty())
        return {};
    Json stored;
    try {
        stored = Json::parse(text->toStdString());
    } catch (const Json::exception&) {
        throw DataError("the offline cash queue is not valid JSON");
    }
    if (!stored.is_array())
        return {};
    QList<OfflineCashSale> sales;
    sales.reserve(static_cast<qsizetype>(stored.size()));
    for (const Json& element : stored)
        if (element.is_object())
            sales.append(OfflineCashSale::fromJson(element));
    return sales;
}

qsizetype OfflineCashQueue::count() const
{
    return list().size();
}

OfflineCashSale OfflineCashQueue::enqueue(std::optional<Json> discount, Json items, double total,
                                          std::optional<QString> clientSaleId)
{
    OfflineCashSale sale;
    // A missing, empty or blank identifier ends up empty here and gets a new UUID, while " a1 " is
    // kept as "a1".
    const QString given = clientSaleId.value_or(QString()).trimmed();
    sale.clientSaleId = given.isEmpty() ? newUuidV4() : given;
    sale.items = std::move(items);
    sale.discount = std::move(discount);
    sale.total = total;
    sale.createdAt = QDateTime::currentDateTime();

    QList<OfflineCashSale> sales = list();
    sales.append(sale);
    save(sales);
    return sale;
}

void OfflineCashQueue::remove(const QString& clientSaleId)
{
    QList<OfflineCashSale> sales = list();
    // The comparison is exact and does not trim, so pass the identifier as enqueue() returned it.
    sales.removeIf([&](const OfflineCashSale& s) { return s.clientSaleId == clientSaleId; });
    save(sales);
}

void OfflineCashQueue::save(const QList<OfflineCashSale>& sales)
{
    // Starting from an explicit array makes an empty queue save as "[]"; a default Json would be
    // written as "null".
    Json array = Json::array();
    for (const OfflineCashSale& sale : sales)
        array.push_back(sale.toJson());
    m_settings.setValue(QString::fromLatin1(kKey), QString::fromStdString(array.dump()));
}

} // namespace nelvo
