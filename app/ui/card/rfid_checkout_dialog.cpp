#include "rfid_checkout_dialog.h"

#include "core/detached.h"
#include "core/json_fields.h"
#include "core/money.h"
#include "session/api_exception.h"

namespace nelvo {

RfidCheckoutDialog::RfidCheckoutDialog(QObject* parent)
    : QObject(parent)
    , m_request([this] { emit changed(); }) {}

void RfidCheckoutDialog::setPosState(PosState* state) {
    if (state == m_pos)
        return;
    if (m_pos)
        disconnect(m_pos, nullptr, this, nullptr);
    m_pos = state;
    // The chip shows the cart's total as it is now.
    if (m_pos)
        connect(m_pos, &PosState::changed, this, &RfidCheckoutDialog::changed);
    emit changed();
}

int RfidCheckoutDialog::pulseState() const {
    if (m_phase == Succeeded)
        return RfidPulseCanvas::Success;
    if (m_phase == Failed)
        return RfidPulseCanvas::Error;
    return processing() ? RfidPulseCanvas::Busy : RfidPulseCanvas::Waiting;
}

QString RfidCheckoutDialog::title() const {
    if (m_phase == Succeeded)
        return QStringLiteral("Satış Başarılı");
    if (m_phase == Failed)
        return QStringLiteral("Satış Başarısız");
    return processing() ? QStringLiteral("Kart okunuyor…") : QStringLiteral("Kart Okutun");
}

QString RfidCheckoutDialog::subtitle() const {
    if (m_phase == Succeeded)
        return json::anyText(m_sale, "student").value_or(QStringLiteral("Ödeme tamamlandı"));
    if (m_phase == Failed)
        return m_errorMessage;
    return processing() ? QStringLiteral("Ödeme işleniyor, lütfen bekleyin")
                        : QStringLiteral("RFID kartı okuyucuya yaklaştırın");
}

QString RfidCheckoutDialog::titleKey() const {
    return QString::number(m_phase) + QLatin1Char('/') + (processing() ? u'1' : u'0');
}

QString RfidCheckoutDialog::subtitleKey() const {
    return titleKey() + QLatin1Char('/') + m_errorMessage;
}

QString RfidCheckoutDialog::statusText() const {
    if (processing())
        return QStringLiteral("İşleniyor");
    return QStringLiteral("Okuyucu hazır · ") + money(m_pos ? m_pos->total() : 0);
}

QString RfidCheckoutDialog::spentText() const {
    return money(json::number(m_sale, "total").value_or(0));
}

QString RfidCheckoutDialog::balanceText() const {
    return money(json::number(m_sale, "balance").value_or(0));
}

void RfidCheckoutDialog::submit(const QString& text) {
    const QString uid = text.trimmed();
    if (processing() || uid.isEmpty() || m_phase != Waiting)
        return; // the captured text stays in the field
    runDetached(charge(uid));
}

QCoro::Task<> RfidCheckoutDialog::charge(QString rfidUid) {
    m_errorMessage.clear();
    std::function<QCoro::Task<Json>(PosState&)> sale = [rfidUid](PosState& pos) {
        return pos.checkout(rfidUid);
    };
    auto sending = m_request.send<Json>(this, m_pos, std::move(sale));
    const auto outcome = co_await std::move(sending);
    if (!outcome)
        co_return;
    if (outcome->reply) {
        m_phase = Succeeded;
        const Json* sale = json::objectMember(*outcome->reply, "sale");
        m_sale = sale ? *sale : Json();
    } else if (outcome->refusal) {
        m_phase = Failed;
        m_errorMessage = *outcome->refusal;
    }
    emit changed();
    // Not the sale's refusal (say, a malformed favourites reload): back to waiting, and the
    // next card starts in an empty field.
    if (!outcome->reply && !outcome->refusal)
        emit captureResetRequested();
}

void RfidCheckoutDialog::retry() {
    m_phase = Waiting;
    m_errorMessage.clear();
    emit changed();
    emit captureResetRequested();
}

void RfidCheckoutDialog::close() {
    m_request.close();
}

} // namespace nelvo
