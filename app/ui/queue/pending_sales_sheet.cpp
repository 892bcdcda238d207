#include "pending_sales_sheet.h"

#include "core/data_error.h"
#include "core/json_fields.h"
#include "core/money.h"

namespace nelvo {

PendingSalesSheet::PendingSalesSheet(QObject* parent)
    : QObject(parent) {}

void PendingSalesSheet::setPosState(PosState* state) {
    if (state == m_pos)
        return;
    if (m_pos)
        disconnect(m_pos, nullptr, this, nullptr);
    m_pos = state;
    if (m_pos)
        connect(m_pos, &PosState::changed, this, &PendingSalesSheet::onStateChanged);
    reload();
}

void PendingSalesSheet::onStateChanged() {
    if (m_pos && m_moves.moved(*m_pos))
        reload();
}

QString PendingSalesSheet::refusalNote(const OfflineCashSale& sale) {
    if (sale.refusals <= 0)
        return QString();
    return QStringLiteral("Sunucu %1 kez reddetti, yeniden denenecek: %2")
        .arg(sale.refusals)
        .arg(sale.lastRefusal);
}

QString PendingSalesSheet::timeText(const QDateTime& time) {
    return time.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

int PendingSalesSheet::unitsOf(const Json& items) {
    int units = 0;
    for (const auto& item : items)
        units += static_cast<int>(json::integer(item, "quantity").value_or(0));
    return units;
}

void PendingSalesSheet::reload() {
    m_queued.clear();
    m_refused.clear();
    m_error.clear();
    if (m_pos) {
        m_moves.take(*m_pos);
        try {
            for (const OfflineCashSale& sale : m_pos->queue().list())
                m_queued.append(QVariantMap{{QStringLiteral("time"), timeText(sale.createdAt)},
                                            {QStringLiteral("total"), money(sale.total)},
                                            {QStringLiteral("itemCount"), unitsOf(sale.items)},
                                            {QStringLiteral("note"), refusalNote(sale)},
                                            {QStringLiteral("clientSaleId"), sale.clientSaleId}});
            for (const RefusedCashSale& kept : m_pos->refusedSales().list())
                m_refused.append(
                    QVariantMap{{QStringLiteral("time"), timeText(kept.sale.createdAt)},
                                {QStringLiteral("total"), money(kept.sale.total)},
                                {QStringLiteral("itemCount"), unitsOf(kept.sale.items)},
                                {QStringLiteral("message"), kept.message},
                                {QStringLiteral("clientSaleId"), kept.sale.clientSaleId}});
        } catch (const DataError&) {
            m_error = QStringLiteral("Kayıtlı satışlar okunamadı.");
        }
    }
    emit changed();
}

QStringList PendingSalesSheet::refusedIds() const {
    QStringList ids;
    for (const QVariant& row : m_refused)
        ids.append(row.toMap().value(QStringLiteral("clientSaleId")).toString());
    return ids;
}

void PendingSalesSheet::clearRefused(const QStringList& ids) {
    if (!m_pos)
        return;
    m_pos->clearRefusedCashSales(ids);
    reload();
}

} // namespace nelvo
