// The cart, its discount and amounts, and turning a scanned or typed text into a cart line.
#include "pos_state.h"

#include "core/kurus.h"
#include "product_search.h"

#include <QPointer>

namespace nelvo {

qsizetype PosState::lineOf(qint64 productId) const {
    for (qsizetype i = 0; i < m_cart.size(); ++i)
        if (m_cart[i].product.id == productId)
            return i;
    return -1;
}

void PosState::addProductById(qint64 productId) {
    if (const PosProduct* product = findProduct(productId))
        addProduct(*product);
}

void PosState::addProduct(const PosProduct& product) {
    if (const qsizetype line = lineOf(product.id); line >= 0) {
        ++m_cart[line].quantity; // the line keeps the record it was made with
        m_cartModel->quantityChanged(int(line));
    } else {
        m_cartModel->beginAppend();
        m_cart.append(CartItem{product, 1, ++m_linesMade});
        m_cartModel->endAppend();
    }
    flash(product.name + QStringLiteral(" sepete eklendi"));
    emit changed();
}

void PosState::inc(qint64 productId) {
    if (const qsizetype line = lineOf(productId); line >= 0) {
        ++m_cart[line].quantity;
        m_cartModel->quantityChanged(int(line));
    }
    emit changed();
}

void PosState::dec(qint64 productId) {
    const qsizetype line = lineOf(productId);
    if (line < 0)
        return;
    if (--m_cart[line].quantity <= 0) {
        m_cartModel->beginRemove(int(line));
        m_cart.removeAt(line);
        m_cartModel->endRemove();
    } else {
        m_cartModel->quantityChanged(int(line));
    }
    emit changed();
}

void PosState::clearCart() {
    m_cartModel->beginReset();
    m_cart.clear();
    m_cartModel->endReset();
    m_discount = DiscountState{};
    ++m_discountSet;
    emit changed();
}

void PosState::removeSold(const QList<CartItem>& sold, quint64 soldDiscountSet) {
    // Only what the sale took: lines added or raised while it waited are the next customer's.
    for (const CartItem& taken : sold) {
        const qsizetype line = lineOf(taken.product.id);
        if (line < 0 || m_cart[line].made != taken.made)
            continue; // removed meanwhile (or the cart was emptied), perhaps scanned anew
        m_cart[line].quantity -= taken.quantity;
        if (m_cart[line].quantity <= 0) {
            m_cartModel->beginRemove(int(line));
            m_cart.removeAt(line);
            m_cartModel->endRemove();
        } else {
            m_cartModel->quantityChanged(int(line));
        }
    }
    if (m_discountSet == soldDiscountSet) {
        m_discount = DiscountState{}; // not changed since the sale took it
        ++m_discountSet;
    }
    emit changed();
}

void PosState::applyDiscount(discount::Type type, double value, const QString& note) {
    m_discount = DiscountState{type, value, note};
    ++m_discountSet;
    emit changed();
}

void PosState::clearDiscount() {
    m_discount = DiscountState{};
    ++m_discountSet;
    emit changed();
}

double PosState::subtotal() const {
    double sum = 0;
    for (const CartItem& line : m_cart)
        sum += line.product.price * static_cast<double>(line.quantity);
    return sum;
}

int PosState::itemCount() const {
    qint64 count = 0;
    for (const CartItem& line : m_cart)
        count += line.quantity;
    return static_cast<int>(count);
}

double PosState::discountAmount() const {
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

double PosState::total() const {
    return roundKurus(std::max(subtotal() - discountAmount(), 0.0));
}

std::optional<Json> PosState::discountPayload() const {
    if (!m_discount.inForce())
        return std::nullopt;
    Json payload = Json::object();
    payload["type"] = discount::wireName(m_discount.type).toStdString();
    payload["value"] = m_discount.value;
    payload["note"] = m_discount.note.toStdString();
    return payload;
}

QCoro::Task<PosProduct> PosState::lookupBarcode(QString text) {
    Json body = Json::object();
    body["barcode"] = text.toStdString();
    const Json reply = co_await m_api.post(QStringLiteral("/api/pos/barcode"), std::move(body));
    co_return PosProduct::fromJson(reply);
}

bool PosState::finishSearch(const QString& trimmed, const QList<const PosProduct*>& matched) {
    if (matched.size() == 1) {
        const PosProduct product = *matched.first();
        addProduct(product);
        clearSearchQuery();
        return true;
    }
    if (matched.isEmpty()) {
        flash(QStringLiteral("Ürün bulunamadı."), true);
        return false;
    }
    m_searchQuery = trimmed;
    m_visibleFavoritesModel->setQuery(m_searchQuery);
    flash(QStringLiteral("%1 ürün bulundu, listeden seçin.").arg(matched.size()));
    emit changed();
    return false;
}

QCoro::Task<bool> PosState::resolveSearch(QString text) {
    QPointer<PosState> self(this);
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        co_return false;

    // Offline the local lists answer first: a scan must not wait out a request that a silent
    // network never answers. Only what they cannot settle goes to the server.
    const bool offline = sessionOffline();
    bool answered = false;
    if (offline) {
        fillCatalogLocally(false);
        const QList<const PosProduct*> matched = matchProducts(m_favorites, m_catalog, trimmed);
        if (matched.size() == 1)
            co_return finishSearch(trimmed, matched);
        // None or several: said at once; the server may still know the text exactly.
        finishSearch(trimmed, matched);
        answered = true;
    }

    // The server first, for names as well as barcodes.
    std::optional<PosProduct> found;
    bool unreachable = false;
    try {
        found = co_await lookupBarcode(trimmed);
    } catch (const ApiException& error) {
        // Unknown, refused or unreachable: the local lists decide.
        unreachable = error.isServerUnreachable();
        if (self)
            noteUnreachable(error);
    }
    if (!self)
        co_return false;
    if (found) {
        addProduct(*found);
        clearSearchQuery();
        co_return true;
    }
    if (answered)
        co_return false;

    if (m_catalog.isEmpty()) {
        if (unreachable || offline) {
            // A reload would wait as long again; what was loaded last answers instead.
            fillCatalogLocally(false);
        } else {
            try {
                co_await loadCatalog();
            } catch (...) {
            }
            if (!self)
                co_return false;
        }
    }
    co_return finishSearch(trimmed, matchProducts(m_favorites, m_catalog, trimmed));
}

} // namespace nelvo
