#pragma once

#include "sales/pos_state.h"
#include "sales/queue_moves.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace nelvo {

// The pending-sales sheet's state: the cash sales waiting in the offline queue and those the
// server refused for good, read from their stores when the sheet opens and whenever a count
// changes, and the emptying of the refused list.
class PendingSalesSheet : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(nelvo::PosState* posState READ posState WRITE setPosState NOTIFY changed)
    // Oldest first: { time, total, itemCount, note (how often the server refused it and what
    // it said last, or ""), clientSaleId }.
    Q_PROPERTY(QVariantList queued READ queued NOTIFY changed)
    // Oldest first: { time (of the sale), total, itemCount, message, clientSaleId }.
    Q_PROPERTY(QVariantList refused READ refused NOTIFY changed)
    // Why a list could not be read, or "".
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    explicit PendingSalesSheet(QObject* parent = nullptr);

    PosState* posState() const { return m_pos; }
    void setPosState(PosState* state);
    const QVariantList& queued() const { return m_queued; }
    const QVariantList& refused() const { return m_refused; }
    const QString& error() const { return m_error; }

    // Reads both lists again.
    void reload();
    // The client sale ids of the refused sales shown, for the question before clearing.
    Q_INVOKABLE QStringList refusedIds() const;
    // Drops the refused sales the cashier was asked about (`ids`); one refused meanwhile stays.
    Q_INVOKABLE void clearRefused(const QStringList& ids);

    // "15.12.2026 14:05", local time.
    static QString timeText(const QDateTime& time);
    // The number of units in a sale's items (the sum of the quantities).
    static int unitsOf(const Json& items);
    // What a queued sale's refusals say to the cashier; "" when it has none.
    static QString refusalNote(const OfflineCashSale& sale);

signals:
    void changed();

private:
    void onStateChanged();

    QPointer<PosState> m_pos;
    QVariantList m_queued;
    QVariantList m_refused;
    QString m_error;
    QueueMoves m_moves;
};

} // namespace nelvo
