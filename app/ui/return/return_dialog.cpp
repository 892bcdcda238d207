#include "return_dialog.h"

#include "core/data_error.h"
#include "core/detached.h"
#include "core/json.h"
#include "core/json_fields.h"
#include "core/money.h"
#include "core/uuid.h"
#include "session/api_exception.h"
#include "ui/kit/rfid_pulse_canvas.h"

#include <cmath>

namespace nelvo {
namespace {

using json::present;

// A number member: none when absent or null; anything but a number breaks the reply.
std::optional<double> number(const Json& object, const char* key) {
    return json::optionalNumber(object, "return reply", key);
}

} // namespace

ReturnDialog::ReturnDialog(QObject* parent)
    : QObject(parent)
    , m_lines(new ReturnLineModel(this))
    , m_request([this] { emit changed(); }) {}

ReturnDialog::Lookup ReturnDialog::readLookup(const Json& reply, const QString& reading) {
    const Json* student = json::objectMember(reply, "student");
    if (!student)
        throw DataError("return lookup: no student");
    Lookup out;
    out.cardUid = json::anyText(*student, "rfid_uid").value_or(reading);
    out.studentName = json::anyText(*student, "name").value_or(QStringLiteral("Öğrenci"));
    if (const auto schoolClass = json::anyText(*student, "class_name");
        schoolClass && !schoolClass->isEmpty())
        out.schoolClass = schoolClass;
    // The number is checked even when the formatted text is what shows.
    const double balance = number(*student, "balance").value_or(0);
    out.balanceText = json::anyText(*student, "balance_formatted").value_or(money(balance));

    const Json* items = present(reply, "items");
    if (!items)
        return out;
    if (!items->is_array())
        throw DataError("return lookup: items is not a list");
    for (const Json& item : *items) {
        if (!item.is_object())
            throw DataError("return lookup: an item is not an object");
        const std::optional<double> id = number(item, "sale_item_id");
        if (!id)
            throw DataError("return lookup: an item has no sale_item_id");
        ReturnLine line;
        line.saleItemId = static_cast<qint64>(*id);
        if (const auto productId = json::integer(item, "product_id"))
            line.productId = *productId;
        line.productName = json::anyText(item, "product_name").value_or(QStringLiteral("Ürün"));
        line.unitPrice = number(item, "unit_price").value_or(0);
        const double remaining = number(item, "remaining_quantity").value_or(0);
        line.remainingQuantity = remaining >= 1 ? static_cast<qint64>(remaining) : 1;
        line.soldAt = json::anyText(item, "sold_at").value_or(QStringLiteral("--:--"));
        out.lines.append(line);
    }
    return out;
}

ReturnDialog::Saved ReturnDialog::readSave(const Json& reply) {
    Saved out;
    if (!reply.is_object())
        return out;
    if (const auto formatted = json::anyText(reply, "refund_total_formatted")) {
        out.refundText = *formatted;
    } else {
        const Json* total = present(reply, "refund_total");
        if (total && !total->is_number())
            return out; // no amount to show, and the student is not read either
        out.refundText = money(total ? total->get<double>() : 0);
    }
    if (const Json* student = json::objectMember(reply, "student")) {
        out.balanceText = json::anyText(*student, "balance_formatted");
        out.studentName = json::anyText(*student, "name");
    }
    return out;
}

QString ReturnDialog::classLine() const {
    const QString today = QStringLiteral("Bugünkü alışverişler");
    return m_schoolClass ? *m_schoolClass + QStringLiteral(" · ") + today : today;
}

QString ReturnDialog::refundLine() const {
    return m_refundText ? QStringLiteral("+") + *m_refundText : QStringLiteral("—");
}

bool ReturnDialog::canSave() const {
    if (processing())
        return false;
    for (const ReturnLine& line : m_lines->lines())
        if (line.selected && line.returnQty >= 1)
            return true;
    return false;
}

double ReturnDialog::selectedTotal() const {
    double total = 0;
    for (const ReturnLine& line : m_lines->lines())
        if (line.selected && line.returnQty >= 1)
            total += line.unitPrice * static_cast<double>(line.returnQty);
    return total;
}

int ReturnDialog::pulseState() const {
    return processing() ? RfidPulseCanvas::Busy : RfidPulseCanvas::Waiting;
}

Json ReturnDialog::requestItems() const {
    Json items = Json::array();
    for (const ReturnLine& line : m_lines->lines())
        if (line.selected && line.returnQty >= 1)
            items.push_back({{"sale_item_id", line.saleItemId}, {"quantity", line.returnQty}});
    return items;
}

void ReturnDialog::lookup(const QString& text) {
    const QString reading = text.trimmed();
    if (processing() || reading.isEmpty() || m_phase != Waiting)
        return;
    runDetached(runLookup(reading));
}

QCoro::Task<ReturnDialog::Lookup> ReturnDialog::fetchLookup(QPointer<PosState> pos,
                                                            QString reading) {
    const Json reply = co_await pos->returnLookup(reading);
    co_return readLookup(reply, reading);
}

QCoro::Task<> ReturnDialog::runLookup(QString reading) {
    m_errorMessage.clear();
    std::function<QCoro::Task<Lookup>(PosState&)> lookUp = [reading](PosState& pos) {
        return fetchLookup(&pos, reading);
    };
    auto sending = m_request.send<Lookup>(this, m_pos, std::move(lookUp));
    const auto outcome = co_await std::move(sending);
    if (!outcome)
        co_return;
    if (!outcome->reply) {
        emit changed();
        emit lookupFailed(outcome->refusal.value_or(QStringLiteral("Bağlantı hatası.")));
        co_return;
    }
    const Lookup& found = *outcome->reply;
    m_cardUid = found.cardUid;
    m_studentName = found.studentName;
    m_schoolClass = found.schoolClass;
    m_balanceText = found.balanceText;
    m_lines->setLines(found.lines);
    m_phase = Selecting;
    emit changed();
}

void ReturnDialog::setSelected(int row, bool selected) {
    m_lines->update(row, [selected](ReturnLine& line) {
        line.selected = selected;
        if (selected && line.returnQty < 1)
            line.returnQty = 1;
    });
    emit changed();
}

void ReturnDialog::toggle(int row) {
    if (row < 0 || row >= m_lines->count())
        return;
    setSelected(row, !m_lines->lines().at(row).selected);
}

void ReturnDialog::minus(int row) {
    m_lines->update(row, [](ReturnLine& line) {
        if (line.selected && line.returnQty > 1)
            --line.returnQty;
    });
    emit changed();
}

void ReturnDialog::plus(int row) {
    m_lines->update(row, [](ReturnLine& line) {
        if (line.selected && line.returnQty < line.remainingQuantity)
            ++line.returnQty;
    });
    emit changed();
}

void ReturnDialog::save() {
    if (!canSave() || !m_cardUid)
        return;
    runDetached(runSave());
}

QCoro::Task<ReturnDialog::Saved> ReturnDialog::fetchSave(QPointer<PosState> pos, QString cardUid,
                                                         Json items, QString idempotencyKey) {
    const Json reply =
        co_await pos->processReturn(cardUid, std::move(items), std::move(idempotencyKey));
    Saved saved = readSave(reply);
    // The refund is saved: a failed reload goes to the banner, never turns it into a failure.
    if (pos)
        co_await pos->reloadAfterSale();
    co_return saved;
}

QCoro::Task<> ReturnDialog::runSave() {
    if (!m_cardUid)
        co_return;
    m_errorMessage.clear();
    // The same return saved again (its answer was lost) goes under the same key, so that the
    // server refunds it once; another selection or card is another return.
    Json items = requestItems();
    Json attempt = Json::object();
    attempt["rfid_uid"] = m_cardUid->toStdString();
    attempt["items"] = items;
    if (attempt != m_saveAttempt || m_saveKey.isEmpty()) {
        m_saveAttempt = attempt;
        m_saveKey = newUuidV4();
    }
    std::function<QCoro::Task<Saved>(PosState&)> save =
        [cardUid = *m_cardUid, items = std::move(items), key = m_saveKey](PosState& pos) {
            return fetchSave(&pos, cardUid, items, key);
        };
    auto sending = m_request.send<Saved>(this, m_pos, std::move(save));
    const auto outcome = co_await std::move(sending);
    if (!outcome)
        co_return;
    // Only a save whose answer was lost is sent again under its key.
    if (!outcome->unknown)
        m_saveKey.clear();
    if (const std::optional<Saved>& saved = outcome->reply) {
        m_phase = Returned;
        m_refundText = saved->refundText;
        if (saved->balanceText)
            m_balanceText = *saved->balanceText;
        if (saved->studentName)
            m_studentName = *saved->studentName;
    } else {
        m_errorMessage = outcome->refusal.value_or(QStringLiteral("Bağlantı hatası."));
    }
    emit changed();
}

void ReturnDialog::backToScan() {
    if (processing())
        return;
    m_phase = Waiting;
    m_errorMessage.clear();
    m_saveKey.clear();
    m_cardUid.reset();
    m_schoolClass.reset();
    m_lines->setLines({});
    emit changed();
    emit captureResetRequested();
}

} // namespace nelvo
