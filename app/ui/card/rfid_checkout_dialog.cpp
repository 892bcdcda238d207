#include "rfid_checkout_dialog.h"

#include "core/detached.h"
#include "core/json_fields.h"
#include "core/money.h"
#include "session/api_exception.h"
#include "ui/return/return_dialog.h"

#include <algorithm>
#include <QSet>
#include <QVariantMap>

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
    if (m_phase == Failed || (m_phase == Unknown && m_check != Checking && !processing()))
        return RfidPulseCanvas::Error;
    if (m_phase == Unknown)
        return RfidPulseCanvas::Busy;
    return processing() ? RfidPulseCanvas::Busy : RfidPulseCanvas::Waiting;
}

QString RfidCheckoutDialog::title() const {
    if (m_phase == Succeeded)
        return QStringLiteral("Satış Başarılı");
    if (m_phase == Failed)
        return QStringLiteral("Satış Başarısız");
    if (m_phase == Unknown)
        return QStringLiteral("Sonuç bilinmiyor");
    return processing() ? QStringLiteral("Kart okunuyor…") : QStringLiteral("Kart Okutun");
}

QString RfidCheckoutDialog::subtitle() const {
    if (m_phase == Succeeded)
        return json::anyText(m_sale, "student").value_or(QStringLiteral("Ödeme tamamlandı"));
    if (m_phase == Failed)
        return m_errorMessage;
    if (m_phase == Unknown) {
        if (processing())
            return QStringLiteral("Ödeme yeniden gönderiliyor, lütfen bekleyin");
        switch (m_check) {
        case NotChecked:
        case Checking:
            return QStringLiteral("Ödeme gönderildi ama yanıt gelmedi. Satışın geçip geçmediği "
                                  "kontrol ediliyor…");
        case Checked:
            return m_purchases.isEmpty()
                       ? QStringLiteral("Ödeme gönderildi ama yanıt gelmedi. Öğrencinin bugün "
                                        "kart alışverişi görünmüyor; satış geçmemiş olabilir.")
                       : QStringLiteral("Ödeme gönderildi ama yanıt gelmedi. Öğrencinin bugünkü "
                                        "kart alışverişleri aşağıda, en yenisi üstte; "
                                        "sepetteki ürünler işaretli.");
        case CheckFailed:
            return QStringLiteral("Ödeme gönderildi ama yanıt gelmedi ve satış kontrol "
                                  "edilemedi (") +
                   m_checkError +
                   QStringLiteral("). Satış geçmiş olabilir: tekrar çekmeden önce öğrencinin "
                                  "bakiyesine bakın.");
        }
    }
    return processing() ? QStringLiteral("Ödeme işleniyor, lütfen bekleyin")
                        : QStringLiteral("RFID kartı okuyucuya yaklaştırın");
}

QString RfidCheckoutDialog::titleKey() const {
    return QString::number(m_phase) + QLatin1Char('/') + (processing() ? u'1' : u'0');
}

QString RfidCheckoutDialog::subtitleKey() const {
    return titleKey() + QLatin1Char('/') + QString::number(m_check) + QLatin1Char('/') +
           m_errorMessage;
}

bool RfidCheckoutDialog::canDecide() const {
    return m_phase == Unknown && !processing() && m_check != Checking && m_charge.has_value();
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
    if (!m_pos)
        co_return;
    co_await send(m_pos->cardCharge(std::move(rfidUid)));
}

QCoro::Task<> RfidCheckoutDialog::send(PosState::CardCharge charge) {
    QPointer<RfidCheckoutDialog> self(this);
    m_errorMessage.clear();
    releaseUnsettled(); // this charge takes its place
    m_charge = charge;
    std::function<QCoro::Task<Json>(PosState&)> sale = [charge](PosState& pos) {
        return pos.checkout(charge);
    };
    QPointer<PosState> pos = m_pos;
    auto sending = m_request.send<Json>(this, m_pos, std::move(sale));
    const auto outcome = co_await std::move(sending);
    if (!outcome) {
        // Not sent, or the sheet went meanwhile: nobody decides on this charge here, so it
        // takes nothing out of the cart (done, it already has; its key stays with the sales
        // state when its outcome is unknown).
        if (pos)
            pos->releaseCharge(charge);
        co_return;
    }
    if (outcome->reply) {
        m_phase = Succeeded;
        const Json* sold = json::objectMember(*outcome->reply, "sale");
        m_sale = sold ? *sold : Json();
    } else if (outcome->refusal && outcome->unknown) {
        // It went out and no answer came: the student may have paid. Nothing else happens
        // until the day's purchases have been looked at.
        m_phase = Unknown;
        m_check = Checking;
        m_purchases.clear();
        emit changed();
        co_await checkCharge();
        co_return;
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

QCoro::Task<> RfidCheckoutDialog::checkCharge() {
    if (!m_charge)
        co_return;
    m_check = Checking;
    m_checkError.clear();
    emit changed();
    std::function<QCoro::Task<Json>(PosState&)> lookUp = [uid = m_charge->rfidUid](PosState& pos) {
        return pos.returnLookup(uid);
    };
    auto sending = m_request.send<Json>(this, m_pos, std::move(lookUp));
    const auto outcome = co_await std::move(sending);
    if (!outcome)
        co_return;
    m_check = CheckFailed;
    if (outcome->reply) {
        try {
            setPurchases(*outcome->reply);
            m_check = Checked;
        } catch (const std::exception&) {
            m_checkError = QStringLiteral("yanıt okunamadı");
        }
    } else {
        m_checkError = outcome->refusal.value_or(QStringLiteral("Bağlantı hatası."));
        while (m_checkError.endsWith(QLatin1Char('.')))
            m_checkError.chop(1);
    }
    emit changed();
}

void RfidCheckoutDialog::setPurchases(const Json& lookup) {
    const ReturnDialog::Lookup found = ReturnDialog::readLookup(lookup, m_charge->rfidUid);
    QSet<qint64> cartIds;
    QSet<QString> cartNames;
    for (const CartItem& line : m_charge->sold.lines) {
        cartIds.insert(line.product.id);
        cartNames.insert(line.product.name);
    }
    // The server lists the day oldest first; the sale in question would be the newest.
    QList<ReturnLine> lines = found.lines;
    std::reverse(lines.begin(), lines.end());
    std::stable_sort(lines.begin(), lines.end(), [](const ReturnLine& a, const ReturnLine& b) {
        return a.soldAt > b.soldAt;
    });
    QVariantList purchases;
    for (const ReturnLine& line : lines) {
        QVariantMap row;
        row.insert(QStringLiteral("name"), line.productName);
        row.insert(QStringLiteral("detail"), line.soldAt + QStringLiteral(" · ") +
                                                 money(line.unitPrice));
        row.insert(QStringLiteral("inCart"), line.productId ? cartIds.contains(*line.productId)
                                                            : cartNames.contains(line.productName));
        purchases.append(row);
    }
    m_purchases = purchases;
}

void RfidCheckoutDialog::confirmCharged() {
    if (!canDecide())
        return;
    runDetached(settle());
}

QCoro::Task<> RfidCheckoutDialog::settle() {
    // The sheet goes away on closeRequested: nothing of it is touched after that.
    const PosState::CardCharge charge = *m_charge;
    QPointer<PosState> pos = m_pos;
    m_charge.reset();
    emit closeRequested();
    if (pos) {
        co_await pos->settleCharged(charge);
        if (pos)
            pos->flash(QStringLiteral("Kart satışı yapılmış olarak kaydedildi"));
    }
}

void RfidCheckoutDialog::chargeAgain() {
    if (!canDecide() || !m_pos)
        return;
    // The same cart to the same card goes under the same key.
    runDetached(send(m_pos->cardCharge(m_charge->rfidUid)));
}

void RfidCheckoutDialog::retry() {
    if (m_phase != Failed)
        return; // after an unknown outcome only the two explicit ways go on
    m_phase = Waiting;
    m_errorMessage.clear();
    emit changed();
    emit captureResetRequested();
}

void RfidCheckoutDialog::releaseUnsettled() {
    // A charge of unknown outcome left without a decision takes nothing out of the cart (its
    // key is kept for the next charge of that cart to that card). One still under way is
    // released by its own end.
    if (m_charge && m_phase == Unknown && !processing() && m_pos)
        m_pos->releaseCharge(*m_charge);
}

void RfidCheckoutDialog::close() {
    releaseUnsettled();
    m_charge.reset();
    m_request.close();
}

} // namespace nelvo
