#pragma once

#include "sales/pos_state.h"
#include "ui/kit/rfid_pulse_canvas.h"
#include "ui/kit/sheet_request.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace nelvo {

// The card checkout sheet's state: waiting for a card, the sale under way, its outcome. The
// view draws it; every text it shows is derived here. `changed` fires on every change.
class RfidCheckoutDialog : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(nelvo::PosState* posState READ posState WRITE setPosState NOTIFY changed)
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(bool processing READ processing NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(int pulseState READ pulseState NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    // Changes exactly when the title's (or the subtitle's) reason to cross-fade does.
    Q_PROPERTY(QString titleKey READ titleKey NOTIFY changed)
    Q_PROPERTY(QString subtitleKey READ subtitleKey NOTIFY changed)
    // The chip while waiting: "Okuyucu hazır · ₺…" or "İşleniyor".
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    // The two stat tiles after a sale.
    Q_PROPERTY(QString spentText READ spentText NOTIFY changed)
    Q_PROPERTY(QString balanceText READ balanceText NOTIFY changed)
    // After an unknown outcome: how the check stands, and the student's card purchases of
    // today, newest first, each { name, detail, inCart }.
    Q_PROPERTY(Check check READ check NOTIFY changed)
    Q_PROPERTY(QVariantList purchases READ purchases NOTIFY changed)
    // The two ways on after an unknown outcome, once the check has ended.
    Q_PROPERTY(bool canDecide READ canDecide NOTIFY changed)

public:
    // Waiting for a card (a sale may be under way), the sale done, refused, or sent without
    // an answer (it may have gone through).
    enum Phase { Waiting, Succeeded, Failed, Unknown };
    Q_ENUM(Phase)
    // The look-up that tells whether a sale of unknown outcome went through.
    enum Check { NotChecked, Checking, Checked, CheckFailed };
    Q_ENUM(Check)

    explicit RfidCheckoutDialog(QObject* parent = nullptr);

    PosState* posState() const { return m_pos; }
    void setPosState(PosState* state);
    Phase phase() const { return m_phase; }
    bool processing() const { return m_request.processing(); }
    const QString& errorMessage() const { return m_errorMessage; }
    int pulseState() const;
    QString title() const;
    QString subtitle() const;
    QString titleKey() const;
    QString subtitleKey() const;
    QString statusText() const;
    QString spentText() const;
    QString balanceText() const;
    const Json& saleResult() const { return m_sale; }
    Check check() const { return m_check; }
    QVariantList purchases() const { return m_purchases; }
    bool canDecide() const;

    // One card reading. Ignored while a sale is under way or when it is blank (the text then
    // stays in the field); otherwise the cart is charged to the trimmed identifier.
    Q_INVOKABLE void submit(const QString& text);
    QCoro::Task<> charge(QString rfidUid);
    // "Tekrar Dene" after a refusal: back to waiting; the view empties the field and focuses it.
    Q_INVOKABLE void retry();
    // "Satış yapılmış": the sale of unknown outcome went through; it ends as a sale does and
    // the sheet closes.
    Q_INVOKABLE void confirmCharged();
    // "Yine de tekrar çek": the same cart charged again to the same card, under the same key
    // while the cart is unchanged.
    Q_INVOKABLE void chargeAgain();
    // The sheet has closed: an outcome that arrives later is not shown.
    Q_INVOKABLE void close();

signals:
    void changed();
    // The capture field is to be emptied and to take the focus.
    void captureResetRequested();
    // The sheet is to close (a sale of unknown outcome was found done).
    void closeRequested();

private:
    QCoro::Task<> send(PosState::CardCharge charge);
    QCoro::Task<> checkCharge();
    QCoro::Task<> settle();
    void setPurchases(const Json& lookup);
    void releaseUnsettled();

    QPointer<PosState> m_pos;
    Phase m_phase = Waiting;
    QString m_errorMessage;
    Json m_sale; // null until a sale succeeded
    SheetRequest m_request;
    std::optional<PosState::CardCharge> m_charge; // the last charge sent
    Check m_check = NotChecked;
    QString m_checkError;
    QVariantList m_purchases;
};

} // namespace nelvo
