#pragma once

#include "pos_state.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace nelvo {

// Owns the sales state of the session while the sales screen is shown: made with the
// session's backend client when the scope is created, released with it. Every session thus
// starts with an empty cart.
class SalesScope : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(nelvo::PosState* state READ state CONSTANT)

public:
    explicit SalesScope(QObject* parent = nullptr);

    PosState* state() const { return m_state; }

private:
    QPointer<PosState> m_state;
};

} // namespace nelvo
