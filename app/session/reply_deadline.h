#pragma once

#include <chrono>

#include <QNetworkReply>
#include <QObject>
#include <QTimer>

namespace nelvo {

// Fires `settled` once, when the reply has finished or the deadline has passed, whichever
// comes first. `timedOut` tells which.
class ReplyDeadline : public QObject {
    Q_OBJECT
public:
    ReplyDeadline(QNetworkReply* reply, std::chrono::milliseconds timeout) {
        m_timer.setSingleShot(true);
        connect(reply, &QNetworkReply::finished, this, &ReplyDeadline::settle);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_timedOut = true;
            settle();
        });
        m_timer.start(timeout);
    }

    bool timedOut() const { return m_timedOut; }

signals:
    void settled();

private:
    void settle() {
        if (m_settled)
            return;
        m_settled = true;
        m_timer.stop();
        emit settled();
    }

    QTimer m_timer;
    bool m_timedOut = false;
    bool m_settled = false;
};

} // namespace nelvo
