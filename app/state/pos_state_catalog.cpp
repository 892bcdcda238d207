// Loading the catalog and the favourites, and starring products.
#include "pos_state.h"

#include "models/data_error.h"
#include "support/json_text.h"

#include <QPointer>

namespace nelvo {
namespace {

template <typename Record>
QList<Record> listOf(const Json& reply, const char* key)
{
    const auto it = reply.find(key);
    if (it == reply.end() || !it->is_array())
        throw DataError(std::string("reply has no ") + key + " list");
    QList<Record> records;
    records.reserve(static_cast<qsizetype>(it->size()));
    for (const Json& element : *it)
        records.append(Record::fromJson(element));
    return records;
}

} // namespace

void PosState::recordLoadFailure(const ApiException& error)
{
    // No timer: the message stays until a later banner or a good load replaces it.
    m_message = error.message();
    m_messageIsError = true;
}

QCoro::Task<> PosState::loadCatalog()
{
    QPointer<PosState> self(this);
    m_loading = true;
    emit changed();
    std::exception_ptr failure;
    try {
        const Json reply = co_await m_api.get(QStringLiteral("/api/pos/catalog"));
        if (!self)
            co_return;
        m_catalog = listOf<PosProduct>(reply, "products");
        m_catalogCategories = listOf<PosCategory>(reply, "categories");
        m_message.reset();
    } catch (const ApiException& error) {
        if (self)
            recordLoadFailure(error);
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        m_loading = false;
        emit changed();
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> PosState::loadFavorites()
{
    QPointer<PosState> self(this);
    m_loading = true;
    emit changed();
    std::exception_ptr failure;
    try {
        const Json reply = co_await m_api.get(QStringLiteral("/api/pos/favorites"));
        if (!self)
            co_return;
        m_favorites = listOf<PosProduct>(reply, "products");
        m_favoriteCategories = listOf<PosCategory>(reply, "categories");
        m_message.reset();
        co_await refreshPendingCashCount();
    } catch (const ApiException& error) {
        // Offline or refused: the last lists stay on screen under the error banner.
        if (self)
            recordLoadFailure(error);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        m_loading = false;
        emit changed();
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> PosState::toggleFavorite(PosProduct product)
{
    QPointer<PosState> self(this);
    Json reply;
    try {
        reply = co_await m_api.post(QStringLiteral("/api/pos/products/%1/favorite").arg(product.id));
    } catch (const ApiException& error) {
        if (self)
            flash(error.message(), true);
        co_return;
    }
    if (!self)
        co_return;
    const auto favorite = reply.find("is_favorite");
    const bool nowFavorite = favorite != reply.end() && favorite->is_boolean() && favorite->get<bool>();

    co_await loadFavorites();
    if (!self)
        co_return;
    try {
        co_await loadCatalog();
    } catch (...) {
        // The star has changed on the server; a failed catalog refresh does not undo that.
    }
    if (!self)
        co_return;

    const auto message = reply.find("message");
    const QString text = message != reply.end() && !message->is_null()
                             ? jsonText(*message)
                             : (nowFavorite ? QStringLiteral("Eklendi") : QStringLiteral("Çıkarıldı"));
    flash(text);
}

} // namespace nelvo
