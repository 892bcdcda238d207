#pragma once

#include "core/cart_item.h"
#include "core/discount_state.h"
#include "core/json.h"
#include "sales/cart_model.h"

#include <optional>

#include <QList>
#include <QObject>

namespace nelvo {

class Banner;

// The cart of the sales state: its lines in insertion order (one per product id), its
// discount and their amounts, and the model the cart panel draws.
class Cart : public QObject {
    Q_OBJECT

public:
    // What a sale took: its lines as they were and the discount it was made with.
    struct Sold {
        QList<CartItem> lines;
        quint64 discountSet = 0;
        quint64 taken = 0; // the cart's step when a sale took it (take)
    };

    // `banner` says what was added; it must outlive the cart.
    explicit Cart(Banner& banner, QObject* parent = nullptr);

    const QList<CartItem>& lines() const { return m_lines; }
    bool isEmpty() const { return m_lines.isEmpty(); }
    const DiscountState& discount() const { return m_discount; }
    CartModel* model() const { return m_model; }

    void add(const PosProduct& product);
    void inc(qint64 productId);
    void dec(qint64 productId);
    void clear();
    void applyDiscount(discount::Type type, double value, const QString& note);
    void clearDiscount();

    double subtotal() const;
    double discountAmount() const;
    double total() const;
    int itemCount() const;
    // The discount as a sale sends it; none unless one is in force.
    std::optional<Json> discountPayload() const;
    // The lines as a sale sends them: product id and quantity, in order.
    Json items() const;

    Sold sold() const { return Sold{m_lines, m_discountSet, m_step}; }
    // What a sale takes as it starts; it is open until removeSold (done) or release (it took
    // nothing after all: refused).
    Sold take() {
        ++m_step;
        m_open.append(m_step);
        return sold();
    }
    void release(const Sold& sold);
    // Where the cart is now, for a scan to remember. movedOnSince: since then the cart was
    // emptied, or a sale that took it afterwards is done; an answer to that scan belongs to a
    // customer who has gone. saleUnderWaySince: such a sale has not ended yet.
    quint64 step() const { return m_step; }
    bool movedOnSince(quint64 step) const { return m_lastCut > step; }
    bool saleUnderWaySince(quint64 step) const;
    // Grows at every change of the lines or the discount: an unchanged cart has the same one.
    quint64 revision() const { return m_revision; }
    // Takes out what a sale took, once it is done or queued; what was added or raised while
    // it waited stays, and so does a discount changed meanwhile.
    void removeSold(const Sold& sold);

signals:
    void changed();
    // A sale that took the cart has ended (done or released).
    void saleEnded();

private:
    qsizetype lineOf(qint64 productId) const;
    void setDiscount(DiscountState discount);

    Banner& m_banner;
    QList<CartItem> m_lines;
    DiscountState m_discount;
    quint64 m_linesMade = 0;   // lines made so far (CartItem::made)
    quint64 m_discountSet = 0; // discounts set or cleared so far
    quint64 m_step = 0;    // grows when a sale takes the cart or it is emptied
    quint64 m_lastCut = 0; // the step of the last emptying, or of the last sale done
    QList<quint64> m_open; // the steps of the sales under way
    quint64 m_revision = 0;
    CartModel* m_model;
};

} // namespace nelvo
