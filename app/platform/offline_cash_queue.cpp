#include "offline_cash_queue.h"

#include "core/data_error.h"
#include "core/json.h"
#include "core/json_text.h"
#include "core/uuid.h"
#include "settings_store.h"

namespace nelvo {


OfflineCashQueue::OfflineCashQueue(SettingsStore& settings)
    : m_settings(&settings)
    , m_checked(std::make_shared<Snapshot>()) {}

OfflineCashQueue::Snapshot OfflineCashQueue::read() const {
    Snapshot snapshot;
    snapshot.text = m_settings->value(QString::fromLatin1(kKey)).value_or(QString());
    if (snapshot.text == m_checked->text)
        return *m_checked;
    if (snapshot.text.isEmpty())
        return snapshot;

    const std::string text = snapshot.text.toStdString();
    if (nestedTooDeep(text))
        throw DataError("the offline cash queue is nested too deeply");
    Json stored;
    try {
        stored = Json::parse(text);
    } catch (const Json::exception&) {
        throw DataError("the offline cash queue is not valid JSON");
    }
    // Read as empty, the next sale would be written over whatever this is.
    if (!stored.is_array())
        throw DataError("the offline cash queue is not a list");
    for (const Json& element : stored) {
        if (!element.is_object())
            continue; // not a sale; dropped at the next write
        const OfflineCashSale sale = OfflineCashSale::fromJson(element); // throws DataError
        snapshot.ids.append(sale.clientSaleId);
        snapshot.sales.append(QString::fromStdString(element.dump()));
    }
    *m_checked = snapshot;
    return snapshot;
}

QList<OfflineCashSale> OfflineCashQueue::list() const {
    const Snapshot snapshot = read();
    QList<OfflineCashSale> sales;
    sales.reserve(snapshot.sales.size());
    for (const QString& sale : snapshot.sales)
        sales.append(OfflineCashSale::fromJson(Json::parse(sale.toStdString())));
    return sales;
}

qsizetype OfflineCashQueue::count() const {
    return read().sales.size();
}

OfflineCashSale OfflineCashQueue::enqueue(std::optional<Json> discount, Json items, double total,
                                          std::optional<QString> clientSaleId) {
    OfflineCashSale sale;
    const QString given = clientSaleId.value_or(QString()).trimmed();
    sale.clientSaleId = given.isEmpty() ? newUuidV4() : given;
    sale.items = std::move(items);
    sale.discount = std::move(discount);
    sale.total = total;
    sale.createdAt = QDateTime::currentDateTime();

    Snapshot snapshot = read();
    snapshot.ids.append(sale.clientSaleId);
    snapshot.sales.append(QString::fromStdString(sale.toJson().dump()));
    save(std::move(snapshot));
    return sale;
}

void OfflineCashQueue::remove(const QString& clientSaleId) {
    Snapshot snapshot = read();
    for (qsizetype i = snapshot.ids.size() - 1; i >= 0; --i) {
        if (snapshot.ids[i] == clientSaleId) {
            snapshot.ids.removeAt(i);
            snapshot.sales.removeAt(i);
        }
    }
    save(std::move(snapshot));
}

void OfflineCashQueue::noteRefusal(const QString& clientSaleId, const QString& message) {
    Snapshot snapshot = read();
    bool changed = false;
    for (qsizetype i = 0; i < snapshot.ids.size(); ++i) {
        if (snapshot.ids[i] != clientSaleId)
            continue;
        // The stored object as it is, members this version does not know included.
        Json stored = Json::parse(snapshot.sales[i].toStdString());
        const OfflineCashSale sale = OfflineCashSale::fromJson(stored);
        stored["refusals"] = sale.refusals + 1;
        stored["last_refusal"] = message.toStdString();
        snapshot.sales[i] = QString::fromStdString(stored.dump());
        changed = true;
    }
    if (changed)
        save(std::move(snapshot));
}

void OfflineCashQueue::save(Snapshot snapshot) {
    snapshot.text = QLatin1Char('[') + snapshot.sales.join(QLatin1Char(',')) + QLatin1Char(']');
    m_settings->setValue(QString::fromLatin1(kKey), snapshot.text);
    *m_checked = std::move(snapshot);
}

} // namespace nelvo
