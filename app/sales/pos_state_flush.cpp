// Sending the offline cash queue.
#include "pos_state.h"

#include <QPointer>

namespace nelvo {

QCoro::Task<int> PosState::flushCashQueue() {
    if (m_flushing)
        co_return 0;
    m_flushing = true;
    m_lastFlush.start();
    emit changed(); // a binding sees the pass running

    QPointer<PosState> self(this);
    OfflineCashQueue queue = m_queue;
    RefusedCashSales refused = m_refused;
    ApiClient* api = &m_api;
    int sent = 0;
    std::exception_ptr failure;
    try {
        // One snapshot, oldest first; sales queued meanwhile wait for the next pass.
        const QList<OfflineCashSale> sales = queue.list();
        for (const OfflineCashSale& sale : sales) {
            bool accepted = false;
            std::optional<QString> refusal;
            try {
                co_await api->post(QStringLiteral("/api/pos/checkout/cash"), sale.requestBody());
                accepted = true;
            } catch (const ApiException& error) {
                if (error.code() != QLatin1String("network") && error.statusCode() == 422)
                    refusal = error.message();
            }
            if (!accepted && !refusal)
                break; // unreachable or refused: this sale and the later ones stay, in order
            // Refused for good: it leaves the queue so as not to block the sales behind it,
            // but the money is in the drawer, so the record is kept first.
            if (refusal)
                refused.add(sale, *refusal);
            else
                refused.remove({sale.clientSaleId}); // kept by a pass a restart cut short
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
            co_await refreshPendingCashCount();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return sent;
}

std::optional<std::chrono::milliseconds> PosState::sinceLastFlush() const {
    if (!m_lastFlush.isValid())
        return std::nullopt;
    return std::chrono::milliseconds(m_lastFlush.elapsed());
}

} // namespace nelvo
