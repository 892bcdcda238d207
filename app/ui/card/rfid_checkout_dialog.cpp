#include "rfid_checkout_dialog.h"

#include "core/detached.h"
#include "core/json_text.h"
#include "core/money.h"
#include "session/api_exception.h"

namespace nelvo {
namespace {

// A member of the sale that should be a number; anything else counts as 0.
double amount(const nlohmann::ordered_json& sale, const char* key) {
    if (!sale.is_object())
        return 0;
    const auto it = sale.find(key);
    return it != sale.end() && it->is_number() ? it->get<double>() : 0;
}

} // namespace

RfidCheckoutDialog::RfidCheckoutDialog(QObject* parent)
    : QObject(parent) {}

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
    return m_processing ? RfidPulseCanvas::Busy : RfidPulseCanvas::Waiting;
}

QString RfidCheckoutDialog::title() const {
    if (m_phase == Succeeded)
        return QStringLiteral("Satış Başarılı");
    if (m_phase == Failed)
        return QStringLiteral("Satış Başarısız");
    return m_processing ? QStringLiteral("Kart okunuyor…") : QStringLiteral("Kart Okutun");
}

QString RfidCheckoutDialog::subtitle() const {
    if (m_phase == Succeeded) {
        if (m_sale.is_object())
            if (const auto student = m_sale.find("student");
                student != m_sale.end() && !student->is_null())
                return jsonText(*student);
        return QStringLiteral("Ödeme tamamlandı");
    }
    if (m_phase == Failed)
        return m_errorMessage;
    return m_processing ? QStringLiteral("Ödeme işleniyor, lütfen bekleyin")
                        : QStringLiteral("RFID kartı okuyucuya yaklaştırın");
}

QString RfidCheckoutDialog::titleKey() const {
    return QString::number(m_phase) + QLatin1Char('/') + (m_processing ? u'1' : u'0');
}

QString RfidCheckoutDialog::subtitleKey() const {
    return titleKey() + QLatin1Char('/') + m_errorMessage;
}

QString RfidCheckoutDialog::statusText() const {
    if (m_processing)
        return QStringLiteral("İşleniyor");
    return QStringLiteral("Okuyucu hazır · ") + money(m_pos ? m_pos->total() : 0);
}

QString RfidCheckoutDialog::spentText() const {
    return money(amount(m_sale, "total"));
}

QString RfidCheckoutDialog::balanceText() const {
    return money(amount(m_sale, "balance"));
}

void RfidCheckoutDialog::submit(const QString& text) {
    const QString uid = text.trimmed();
    if (m_processing || uid.isEmpty() || m_phase != Waiting)
        return; // the captured text stays in the field
    runDetached(charge(uid));
}

QCoro::Task<> RfidCheckoutDialog::charge(QString rfidUid) {
    QPointer<RfidCheckoutDialog> self(this);
    QPointer<PosState> pos = m_pos;
    if (!pos)
        co_return;
    m_processing = true;
    m_errorMessage.clear();
    emit changed();
    std::optional<nlohmann::ordered_json> reply;
    std::optional<QString> refused;
    try {
        reply = co_await pos->checkout(rfidUid);
    } catch (const ApiException& error) {
        refused = error.message();
    } catch (...) {
        // Not the sale's refusal (say, a malformed favourites reload): back to waiting.
    }
    if (!self || !m_open)
        co_return;
    if (reply) {
        m_phase = Succeeded;
        const auto sale = reply->find("sale");
        m_sale = sale != reply->end() && sale->is_object() ? *sale : nlohmann::ordered_json();
    } else if (refused) {
        m_phase = Failed;
        m_errorMessage = *refused;
    }
    m_processing = false;
    emit changed();
    // Back to waiting: the next card starts in an empty field.
    if (!reply && !refused)
        emit captureResetRequested();
}

void RfidCheckoutDialog::retry() {
    m_phase = Waiting;
    m_errorMessage.clear();
    emit changed();
    emit captureResetRequested();
}

void RfidCheckoutDialog::close() {
    m_open = false;
}

} // namespace nelvo
