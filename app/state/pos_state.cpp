#include "pos_state.h"

#include "product_search.h"

#include <QTimer>

namespace nelvo {

PosState::PosState(ApiClient& api, SettingsStore& settings, Options options, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_queue(settings)
    , m_flashTimer(new QTimer(this))
    , m_options(options) {
    m_flashTimer->setSingleShot(true);
    connect(m_flashTimer, &QTimer::timeout, this, [this] {
        // Only the banner this timer was started for is cleared.
        const QString shown = m_flashTimer->property("text").toString();
        if (m_message == shown) {
            m_message.reset();
            m_messageIsError = false;
            emit changed();
        }
    });
}

PosState::~PosState() {
    m_flashTimer->stop();
}

void PosState::flash(const QString& text, bool error) {
    m_flashTimer->stop();
    m_message = text;
    m_messageIsError = error;
    emit changed();
    m_flashTimer->setProperty("text", text);
    m_flashTimer->start(m_options.flash);
}

QList<PosProduct> PosState::visibleFavorites() const {
    return filterFavorites(m_favorites, m_categoryFilter, m_searchQuery);
}

void PosState::setCategoryFilter(std::optional<qint64> categoryId) {
    m_categoryFilter = categoryId;
    emit changed();
}

void PosState::setSearchQuery(const QString& text) {
    m_searchQuery = text;
    emit changed();
}

void PosState::clearSearchQuery() {
    if (m_searchQuery.isEmpty())
        return;
    m_searchQuery.clear();
    emit changed();
}

QCoro::Task<> PosState::refreshPendingCashCount() {
    m_pendingCashCount = static_cast<int>(m_queue.count());
    emit changed();
    co_return;
}

} // namespace nelvo
