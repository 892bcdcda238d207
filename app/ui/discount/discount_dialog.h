#pragma once

#include "sales/pos_state.h"

#include <optional>

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace nelvo {

// The discount sheet's state and rules: the type tab, the value and note texts, the check and
// the hand-over to the sales state. The view draws it and forwards input; `changed` fires on
// every change.
class DiscountDialog : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(nelvo::PosState* posState READ posState WRITE setPosState NOTIFY changed)
    // Percent or Amount; never None.
    Q_PROPERTY(nelvo::discount::Type type READ type WRITE setType NOTIFY changed)
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY changed)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY changed)
    // The message of the last failed check; empty when none.
    Q_PROPERTY(QString valueError READ valueError NOTIFY changed)

public:
    static constexpr int kNoteLimit = 255;

    explicit DiscountDialog(QObject* parent = nullptr);

    PosState* posState() const { return m_pos; }
    // Starts from the cart's current discount: its tab, its value and its note when in force.
    void setPosState(PosState* state);
    discount::Type type() const { return m_type; }
    // None counts as Percent, the first tab.
    void setType(discount::Type type);
    const QString& value() const { return m_value; }
    // Keeps only digits, "." and ","; a change clears the message.
    void setValue(const QString& text);
    const QString& note() const { return m_note; }
    // At most kNoteLimit characters.
    void setNote(const QString& text);
    const QString& valueError() const { return m_valueError; }

    // The number typed: blanks around removed, "," read as "."; none for an empty text or one
    // that is not a single number.
    static std::optional<double> parseValue(const QString& text);
    // What the value field keeps of a text: digits, "." and ",".
    Q_INVOKABLE static QString valueCharacters(const QString& text);

    // Checks the value and, when it passes, puts the discount on the cart. True when applied
    // (the view then closes the dialog); otherwise `valueError` says why.
    Q_INVOKABLE bool apply();

signals:
    void changed();

private:
    void setError(const QString& message);

    QPointer<PosState> m_pos;
    discount::Type m_type = discount::Type::Percent;
    QString m_value;
    QString m_note;
    QString m_valueError;
};

} // namespace nelvo
