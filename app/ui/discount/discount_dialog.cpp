#include "discount_dialog.h"

#include "core/money.h"

#include <QRegularExpression>

namespace nelvo {

DiscountDialog::DiscountDialog(QObject* parent)
    : QObject(parent) {}

void DiscountDialog::setPosState(PosState* state) {
    if (state == m_pos)
        return;
    m_pos = state;
    if (m_pos) {
        const DiscountState& current = m_pos->discount();
        m_type = current.type == discount::Type::Amount ? discount::Type::Amount
                                                        : discount::Type::Percent;
        m_value = current.inForce() ? formatDiscountValue(current.value) : QString();
        m_note = current.inForce() ? current.note.left(kNoteLimit) : QString();
        m_valueError.clear();
    }
    emit changed();
}

void DiscountDialog::setType(discount::Type type) {
    const discount::Type chosen =
        type == discount::Type::Amount ? discount::Type::Amount : discount::Type::Percent;
    // A tab tap clears the message even on the selected tab; the typed value stays as it is.
    if (chosen == m_type && m_valueError.isEmpty())
        return;
    m_type = chosen;
    m_valueError.clear();
    emit changed();
}

QString DiscountDialog::valueCharacters(const QString& text) {
    static const QRegularExpression others(QStringLiteral("[^0-9.,]"));
    return QString(text).remove(others);
}

void DiscountDialog::setValue(const QString& text) {
    const QString kept = valueCharacters(text);
    if (kept == m_value)
        return;
    m_value = kept;
    m_valueError.clear();
    emit changed();
}

void DiscountDialog::setNote(const QString& text) {
    const QString kept = text.left(kNoteLimit);
    if (kept == m_note)
        return;
    m_note = kept;
    emit changed();
}

std::optional<double> DiscountDialog::parseValue(const QString& text) {
    QString number = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    if (number.isEmpty())
        return std::nullopt;
    // One plain decimal number: digits with at most one point, at least one digit.
    static const QRegularExpression decimal(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!decimal.match(number).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

void DiscountDialog::setError(const QString& message) {
    m_valueError = message;
    emit changed();
}

bool DiscountDialog::apply() {
    const std::optional<double> value = parseValue(m_value);
    if (!value || *value <= 0) {
        setError(QStringLiteral("Geçerli bir indirim değeri girin."));
        return false;
    }
    if (m_type == discount::Type::Percent && *value > 100) {
        setError(QStringLiteral("Yüzde indirim 100'den büyük olamaz."));
        return false;
    }
    if (m_type == discount::Type::Amount && m_pos && *value > m_pos->subtotal()) {
        setError(QStringLiteral("İndirim tutarı ara toplamdan büyük olamaz."));
        return false;
    }
    if (!m_pos)
        return false;
    m_pos->applyDiscount(m_type, *value, m_note.trimmed());
    return true;
}

} // namespace nelvo
