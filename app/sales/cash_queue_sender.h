#pragma once

#include "platform/offline_cash_queue.h"
#include "platform/refused_cash_sales.h"

#include <chrono>
#include <memory>
#include <optional>

#include <QCoroTask>
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>

namespace nelvo {

class ApiClient;
class Banner;
class SalesJournal;
class SettingsStore;

// The offline cash queue of the sales state: its counts for the cashier, the sales the server
// refused for good, and the pass that sends the queue.
class CashQueueSender : public QObject {
    Q_OBJECT

public:
    // `api`, `settings` and `banner` must outlive it.
    CashQueueSender(ApiClient& api, SettingsStore& settings, std::shared_ptr<SalesJournal> journal,
                    Banner& banner, QObject* parent = nullptr);

    OfflineCashQueue& queue() { return m_queue; }
    // The day's record, whose cash sales follow the queue and the refused list.
    const std::shared_ptr<SalesJournal>& journal() const { return m_journal; }
    // Brings the record in line with the queue and the refused list as they are stored now
    // (after a start that followed a kill); a list that does not read leaves it as it is.
    void settleJournal();
    RefusedCashSales& refusedSales() { return m_refused; }
    int pendingCount() const { return m_pendingCount; }
    int refusedCount() const { return m_refusedCount; }
    bool flushing() const { return m_flushing; }

    QCoro::Task<> refreshCounts();
    // Sends the queue oldest first; answers how many sales the server took.
    QCoro::Task<int> flush();
    // How long ago the last pass started; nothing before the first.
    std::optional<std::chrono::milliseconds> sinceLastFlush() const;
    // Drops these refused sales (their client sale ids) from their list.
    void clearRefused(const QStringList& clientSaleIds);

signals:
    void changed();

private:
    ApiClient& m_api;
    Banner& m_banner;
    std::shared_ptr<SalesJournal> m_journal;
    OfflineCashQueue m_queue;
    RefusedCashSales m_refused;
    int m_pendingCount = 0;
    int m_refusedCount = 0;
    bool m_flushing = false;
    QElapsedTimer m_lastFlush; // started at each pass
};

} // namespace nelvo
