#include "cash_queue_sender.h"

#include "banner.h"
#include "core/data_error.h"
#include "platform/sales_journal.h"
#include "session/api_client.h"

#include <QPointer>

namespace nelvo {

CashQueueSender::CashQueueSender(ApiClient& api, SettingsStore& settings,
                                 std::shared_ptr<SalesJournal> journal, Banner& banner,
                                 QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_banner(banner)
    , m_journal(std::move(journal))
    , m_queue(settings)
    , m_refused(settings) {}

QCoro::Task<> CashQueueSender::refreshCounts() {
    m_pendingCount = static_cast<int>(m_queue.count());
    try {
        m_refusedCount = static_cast<int>(m_refused.count());
    } catch (const DataError&) {
        // Refused at start already; the queue's count must not depend on it.
    }
    emit changed();
    co_return;
}

void CashQueueSender::settleJournal() {
    try {
        QSet<QString> refused;
        for (const RefusedCashSale& kept : m_refused.list())
            refused.insert(kept.sale.clientSaleId);
        m_journal->reconcile(m_queue.list(), refused);
    } catch (const DataError&) {
        // A list that does not read is shown by the pending-sales sheet; the record waits.
    }
}

void CashQueueSender::clearRefused(const QStringList& clientSaleIds) {
    try {
        m_refused.remove(clientSaleIds);
        m_refusedCount = static_cast<int>(m_refused.count());
    } catch (const std::exception&) {
        m_banner.flash(QStringLiteral("Liste temizlenemedi; kayıt dosyasına yazılamıyor."), true);
        return;
    }
    emit changed();
}

QCoro::Task<int> CashQueueSender::flush() {
    if (m_flushing)
        co_return 0;
    m_flushing = true;
    m_lastFlush.start();
    emit changed(); // a binding sees the pass running

    QPointer<CashQueueSender> self(this);
    OfflineCashQueue queue = m_queue;
    RefusedCashSales refused = m_refused;
    const std::shared_ptr<SalesJournal> journal = m_journal;
    ApiClient* api = &m_api;
    int sent = 0;
    std::exception_ptr failure;
    try {
        // One snapshot, oldest first; sales queued meanwhile wait for the next pass.
        const QList<OfflineCashSale> sales = queue.list();
        for (const OfflineCashSale& sale : sales) {
            bool accepted = false;
            bool stop = false;
            std::optional<QString> refusal; // final: it leaves the queue for the refused list
            std::optional<QString> refusedNow; // this pass only: it stays and is tried again
            try {
                const Json reply = co_await api->post(QStringLiteral("/api/pos/checkout/cash"),
                                                      sale.requestBody());
                // Only an answer that says something takes a sale out of the queue: an empty
                // 2xx may come from anything on the way. The sale stays, and the cashier sees it.
                accepted = !reply.empty();
                if (!accepted)
                    refusedNow = QStringLiteral("Sunucu satışı onaylamadı (boş yanıt).");
            } catch (const ApiException& error) {
                if (error.isServerUnreachable() || error.isSessionLock())
                    stop = true; // unreachable or signed out: this sale and the later ones wait
                else if (error.statusCode() == 422)
                    refusal = error.message();
                else
                    refusedNow = error.message();
            }
            if (stop)
                break;
            if (refusedNow) {
                // Refused by this server now (a bad request, a conflict, an error of its own):
                // it keeps its place and is tried again, and never holds the sales behind it.
                queue.noteRefusal(sale.clientSaleId, *refusedNow);
                if (!self)
                    break;
                continue;
            }
            // Refused for good: it leaves the queue so as not to block the sales behind it,
            // but the money is in the drawer, so the record is kept first. The day's record
            // learns where it went before it leaves the queue.
            if (refusal) {
                refused.add(sale, *refusal);
                journal->setCashState(sale.clientSaleId, JournalEntry::CashState::Refused);
            } else {
                journal->setCashState(sale.clientSaleId, JournalEntry::CashState::Sent);
                refused.remove({sale.clientSaleId}); // kept by a pass a restart cut short
            }
            queue.remove(sale.clientSaleId);
            if (accepted)
                ++sent;
            if (!self)
                break; // the session has gone; the rest waits for the next one
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        m_flushing = false;
        try {
            co_await refreshCounts();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return sent;
}

std::optional<std::chrono::milliseconds> CashQueueSender::sinceLastFlush() const {
    if (!m_lastFlush.isValid())
        return std::nullopt;
    return std::chrono::milliseconds(m_lastFlush.elapsed());
}

} // namespace nelvo
