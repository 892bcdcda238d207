#pragma once

#include "core/pos_product.h"

#include <exception>
#include <optional>

#include <QObject>

namespace nelvo {

// One look-up of a scanned or typed text while the sales state waits for it: its answer once
// it has one, and the moments the wait passes (still searching, time to ask the local lists).
// `changed` fires at each.
class PendingLookup : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    bool answered() const { return m_answered; }
    const std::optional<PosProduct>& product() const { return m_product; }
    std::exception_ptr failure() const { return m_failure; }
    bool patienceOver() const { return m_patienceOver; }

    void answer(std::optional<PosProduct> product) {
        m_product = std::move(product);
        m_answered = true;
        emit changed();
    }
    void fail(std::exception_ptr failure) {
        m_failure = std::move(failure);
        m_answered = true;
        emit changed();
    }
    void losePatience() {
        m_patienceOver = true;
        emit changed();
    }

signals:
    void changed();

private:
    bool m_answered = false;
    std::optional<PosProduct> m_product;
    std::exception_ptr m_failure;
    bool m_patienceOver = false;
};

} // namespace nelvo
