#include "refused_cash_sales.h"

#include "core/data_error.h"
#include "core/json.h"
#include "core/json_text.h"
#include "settings_store.h"

namespace nelvo {


RefusedCashSales::RefusedCashSales(SettingsStore& settings)
    : m_settings(&settings) {}

QList<RefusedCashSale> RefusedCashSales::list() const {
    const QString text = m_settings->value(QString::fromLatin1(kKey)).value_or(QString());
    if (text.isEmpty())
        return {};
    const std::string utf8 = text.toStdString();
    if (nestedTooDeep(utf8))
        throw DataError("the refused cash sales are nested too deeply");
    Json stored;
    try {
        stored = Json::parse(utf8);
    } catch (const Json::exception&) {
        throw DataError("the refused cash sales are not valid JSON");
    }
    if (!stored.is_array())
        throw DataError("the refused cash sales are not a list");
    QList<RefusedCashSale> sales;
    for (const Json& element : stored)
        sales.append(RefusedCashSale::fromJson(element)); // throws DataError
    return sales;
}

qsizetype RefusedCashSales::count() const {
    return list().size();
}

namespace {

void store(SettingsStore& settings, const QList<RefusedCashSale>& sales) {
    if (sales.isEmpty()) {
        settings.remove(QString::fromLatin1(RefusedCashSales::kKey));
        return;
    }
    Json array = Json::array();
    for (const RefusedCashSale& kept : sales)
        array.push_back(kept.toJson());
    settings.setValue(QString::fromLatin1(RefusedCashSales::kKey),
                      QString::fromStdString(array.dump()));
}

} // namespace

void RefusedCashSales::add(const OfflineCashSale& sale, const QString& message) {
    QList<RefusedCashSale> sales = list();
    for (const RefusedCashSale& kept : sales)
        if (kept.sale.clientSaleId == sale.clientSaleId)
            return; // refused again after a restart cut the queue's removal short
    RefusedCashSale refused;
    refused.sale = sale;
    refused.refusedAt = QDateTime::currentDateTime();
    refused.message = message;
    sales.append(refused);
    store(*m_settings, sales);
}

void RefusedCashSales::remove(const QStringList& clientSaleIds) {
    if (!m_settings->value(QString::fromLatin1(kKey)))
        return;
    QList<RefusedCashSale> sales = list();
    const qsizetype before = sales.size();
    sales.removeIf([&](const RefusedCashSale& kept) {
        return clientSaleIds.contains(kept.sale.clientSaleId);
    });
    if (sales.size() != before)
        store(*m_settings, sales);
}

} // namespace nelvo
