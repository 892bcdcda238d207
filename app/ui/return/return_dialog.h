#pragma once

#include "return_line_model.h"
#include "sales/pos_state.h"
#include "ui/kit/sheet_request.h"

#include <optional>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace nelvo {

// The return sheet's state: waiting for a card, choosing today's lines to return, the saved
// return. Reads the two replies, keeps the selection, and builds the request. The view draws
// it; `changed` fires on every change.
class ReturnDialog : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(nelvo::PosState* posState READ posState WRITE setPosState NOTIFY changed)
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(bool processing READ processing NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(QString studentName READ studentName NOTIFY changed)
    // "9-A · Bugünkü alışverişler", or the second half alone without a class.
    Q_PROPERTY(QString classLine READ classLine NOTIFY changed)
    Q_PROPERTY(QString balanceText READ balanceText NOTIFY changed)
    // The refund as the result shows it: "+₺19,00", or "—" when the reply gave no amount.
    Q_PROPERTY(QString refundLine READ refundLine NOTIFY changed)
    Q_PROPERTY(nelvo::ReturnLineModel* lines READ lines CONSTANT)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(double selectedTotal READ selectedTotal NOTIFY changed)
    Q_PROPERTY(int pulseState READ pulseState NOTIFY changed)

public:
    // What a lookup reply says. Throws DataError when it breaks the reply's rules.
    struct Lookup {
        QString cardUid;
        QString studentName;
        std::optional<QString> schoolClass;
        QString balanceText;
        QList<ReturnLine> lines;
    };
    static Lookup readLookup(const Json& reply, const QString& reading);

    // What a save reply changes.
    struct Saved {
        std::optional<QString> refundText; // none: the amount was not a number
        std::optional<QString> balanceText;
        std::optional<QString> studentName;
    };
    static Saved readSave(const Json& reply);

    // Waiting for a card, choosing the lines, or the return saved.
    enum Phase { Waiting, Selecting, Returned };
    Q_ENUM(Phase)

    explicit ReturnDialog(QObject* parent = nullptr);

    PosState* posState() const { return m_pos; }
    void setPosState(PosState* state) {
        m_pos = state;
        emit changed();
    }
    Phase phase() const { return m_phase; }
    bool processing() const { return m_request.processing(); }
    const QString& errorMessage() const { return m_errorMessage; }
    const std::optional<QString>& cardUid() const { return m_cardUid; }
    const QString& studentName() const { return m_studentName; }
    const std::optional<QString>& schoolClass() const { return m_schoolClass; }
    QString classLine() const;
    const QString& balanceText() const { return m_balanceText; }
    const std::optional<QString>& refundText() const { return m_refundText; }
    QString refundLine() const;
    ReturnLineModel* lines() const { return m_lines; }
    bool canSave() const;
    double selectedTotal() const;
    int pulseState() const;
    // The request's items: the selected lines with a quantity, in line order.
    Json requestItems() const;

    // One card reading in the waiting view.
    Q_INVOKABLE void lookup(const QString& text);
    QCoro::Task<> runLookup(QString reading);
    // The look-up and the save as one request each: the reply read, the favourites reloaded.
    static QCoro::Task<Lookup> fetchLookup(QPointer<PosState> pos, QString reading);
    static QCoro::Task<Saved> fetchSave(QPointer<PosState> pos, QString cardUid, Json items,
                                        QString idempotencyKey);
    // A tap on the line, and its checkbox.
    Q_INVOKABLE void toggle(int row);
    Q_INVOKABLE void setSelected(int row, bool selected);
    Q_INVOKABLE void minus(int row);
    Q_INVOKABLE void plus(int row);
    // "İadeyi Kaydet".
    Q_INVOKABLE void save();
    QCoro::Task<> runSave();
    // "Yeniden Okut": back to waiting for a card.
    Q_INVOKABLE void backToScan();
    // The sheet has closed: outcomes that arrive later are dropped.
    Q_INVOKABLE void close() { m_request.close(); }

signals:
    void changed();
    // The lookup failed: the view closes the sheet and, while the sales screen is shown,
    // tells the cashier `message` there.
    void lookupFailed(const QString& message);
    // The capture field is to be emptied and, after the next frame, focused.
    void captureResetRequested();

private:
    QPointer<PosState> m_pos;
    Phase m_phase = Waiting;
    QString m_errorMessage;
    std::optional<QString> m_cardUid;
    QString m_studentName;
    std::optional<QString> m_schoolClass;
    QString m_balanceText;
    std::optional<QString> m_refundText;
    ReturnLineModel* m_lines;
    SheetRequest m_request;
    // The card and items of the last save whose outcome is unknown, and its Idempotency-Key.
    Json m_saveAttempt;
    QString m_saveKey;
};

} // namespace nelvo
