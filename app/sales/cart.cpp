#include "cart.h"

#include "banner.h"
#include "core/kurus.h"

#include <algorithm>

namespace nelvo {

Cart::Cart(Banner& banner, QObject* parent)
    : QObject(parent)
    , m_banner(banner)
    , m_model(new CartModel(m_lines, this)) {
    // Every change of the lines or the discount notifies.
    connect(this, &Cart::changed, this, [this] { ++m_revision; });
}

qsizetype Cart::lineOf(qint64 productId) const {
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].product.id == productId)
            return i;
    return -1;
}

void Cart::add(const PosProduct& product) {
    if (const qsizetype line = lineOf(product.id); line >= 0) {
        ++m_lines[line].quantity; // the line keeps the record it was made with
        m_model->quantityChanged(int(line));
    } else {
        m_model->beginAppend();
        m_lines.append(CartItem{product, 1, ++m_linesMade});
        m_model->endAppend();
    }
    m_banner.flash(product.name + QStringLiteral(" sepete eklendi"));
    emit changed();
}

void Cart::inc(qint64 productId) {
    if (const qsizetype line = lineOf(productId); line >= 0) {
        ++m_lines[line].quantity;
        m_model->quantityChanged(int(line));
    }
    emit changed();
}

void Cart::dec(qint64 productId) {
    const qsizetype line = lineOf(productId);
    if (line < 0)
        return;
    if (--m_lines[line].quantity <= 0) {
        m_model->beginRemove(int(line));
        m_lines.removeAt(line);
        m_model->endRemove();
    } else {
        m_model->quantityChanged(int(line));
    }
    emit changed();
}

void Cart::clear() {
    m_lastCut = ++m_step;
    emit saleEnded(); // a scan waiting for a sale to end: the cart has moved on
    m_model->beginReset();
    m_lines.clear();
    m_model->endReset();
    setDiscount(DiscountState{});
    emit changed();
}

bool Cart::saleUnderWaySince(quint64 step) const {
    return std::any_of(m_open.begin(), m_open.end(), [step](quint64 open) { return open > step; });
}

void Cart::release(const Sold& sold) {
    if (m_open.removeAll(sold.taken) > 0)
        emit saleEnded();
}

void Cart::removeSold(const Sold& sold) {
    const bool ended = m_open.removeAll(sold.taken) > 0;
    m_lastCut = std::max(m_lastCut, sold.taken);
    for (const CartItem& taken : sold.lines) {
        const qsizetype line = lineOf(taken.product.id);
        if (line < 0 || m_lines[line].made != taken.made)
            continue; // removed meanwhile (or the cart was emptied), perhaps scanned anew
        m_lines[line].quantity -= taken.quantity;
        if (m_lines[line].quantity <= 0) {
            m_model->beginRemove(int(line));
            m_lines.removeAt(line);
            m_model->endRemove();
        } else {
            m_model->quantityChanged(int(line));
        }
    }
    if (m_discountSet == sold.discountSet)
        setDiscount(DiscountState{}); // not changed since the sale took it
    emit changed();
    if (ended)
        emit saleEnded();
}

void Cart::setDiscount(DiscountState discount) {
    m_discount = std::move(discount);
    ++m_discountSet;
}

void Cart::applyDiscount(discount::Type type, double value, const QString& note) {
    setDiscount(DiscountState{type, value, note});
    emit changed();
}

void Cart::clearDiscount() {
    setDiscount(DiscountState{});
    emit changed();
}

double Cart::subtotal() const {
    double sum = 0;
    for (const CartItem& line : m_lines)
        sum += line.product.price * static_cast<double>(line.quantity);
    return sum;
}

int Cart::itemCount() const {
    qint64 count = 0;
    for (const CartItem& line : m_lines)
        count += line.quantity;
    return static_cast<int>(count);
}

double Cart::discountAmount() const {
    if (!m_discount.inForce())
        return 0;
    const double sub = subtotal();
    double raw = m_discount.type == discount::Type::Percent ? sub * m_discount.value / 100
                                                            : m_discount.value;
    // With a negative subtotal the range is empty; no discount is given then.
    raw = std::min(raw, sub);
    raw = std::max(raw, 0.0);
    return roundKurus(raw);
}

double Cart::total() const {
    return roundKurus(std::max(subtotal() - discountAmount(), 0.0));
}

std::optional<Json> Cart::discountPayload() const {
    if (!m_discount.inForce())
        return std::nullopt;
    Json payload = Json::object();
    payload["type"] = discount::wireName(m_discount.type).toStdString();
    payload["value"] = m_discount.value;
    payload["note"] = m_discount.note.toStdString();
    return payload;
}

Json Cart::items() const {
    Json items = Json::array();
    for (const CartItem& line : m_lines) {
        Json item = Json::object();
        item["product_id"] = line.product.id;
        item["quantity"] = line.quantity;
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace nelvo
