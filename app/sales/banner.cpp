#include "banner.h"

#include <QTimer>

namespace nelvo {

Banner::Banner(std::chrono::milliseconds flashTime, QObject* parent)
    : QObject(parent)
    , m_flashTime(flashTime)
    , m_timer(new QTimer(this)) {
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Only the banner this timer was started for is cleared.
        const QString shown = m_timer->property("text").toString();
        if (m_text == shown) {
            m_text.reset();
            m_error = false;
            emit changed();
        }
    });
}

Banner::~Banner() {
    m_timer->stop();
}

void Banner::flash(const QString& text, bool error) {
    m_timer->stop();
    m_text = text;
    m_error = error;
    emit changed();
    m_timer->setProperty("text", text);
    m_timer->start(m_flashTime);
}

void Banner::holdError(const QString& text) {
    // No timer: the message stays until a later banner or a good load replaces it.
    m_text = text;
    m_error = true;
}

void Banner::dropQuietly() {
    // A flash says something that just happened and goes by itself.
    if (m_timer->isActive())
        return;
    m_text.reset();
}

void Banner::hold(const QString& text) {
    m_timer->stop();
    m_text = text;
    m_error = false;
    emit changed();
}

void Banner::clearIf(const QString& text) {
    if (m_text != text)
        return;
    m_timer->stop();
    m_text.reset();
    m_error = false;
    emit changed();
}

} // namespace nelvo
