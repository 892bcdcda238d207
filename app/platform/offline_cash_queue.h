#pragma once

#include "core/offline_cash_sale.h"

#include <memory>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

namespace nelvo {

class SettingsStore;

// The persistent queue of cash sales that could not be sent, kept in the settings store under
// `offline_cash_queue_v1` as one JSON array, oldest first. Every operation reads the stored
// text afresh and every change writes the whole array back before it returns. Each change is
// one uninterrupted read-change-write on the UI thread, so changes never interleave.
class OfflineCashQueue {
public:
    static constexpr const char* kKey = "offline_cash_queue_v1";

    explicit OfflineCashQueue(SettingsStore& settings);

    // The queued sales, oldest first. A stored text that cannot be read (not JSON, not an
    // array, a sale of the wrong shape) throws DataError and is left exactly as it is.
    QList<OfflineCashSale> list() const;
    qsizetype count() const;
    // Appends a sale; `clientSaleId` (trimmed) is kept when given, otherwise a new one is made.
    OfflineCashSale enqueue(std::optional<Json> discount,
                            Json items, double total,
                            std::optional<QString> clientSaleId = std::nullopt);
    // Drops every sale with that identifier.
    void remove(const QString& clientSaleId);
    // Counts one more refusal of that sale, with the server's message; it keeps its place.
    void noteRefusal(const QString& clientSaleId, const QString& message);

private:
    // The stored array split into its sale objects, each as compact JSON text.
    struct Snapshot {
        QString text; // the stored text these were read from
        QStringList ids;
        QStringList sales;
    };

    Snapshot read() const;
    void save(Snapshot snapshot);

    SettingsStore* m_settings;
    // The last text this queue read or wrote, already checked. When the store still holds
    // exactly that text it is not parsed again; copies of the queue share it.
    std::shared_ptr<Snapshot> m_checked;
};

} // namespace nelvo
