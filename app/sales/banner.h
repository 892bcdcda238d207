#pragma once

#include <chrono>
#include <optional>

#include <QObject>
#include <QString>

class QTimer;

namespace nelvo {

// The sales screen's one-line message. A flash clears itself after its time; a held error
// stays until the next message or a good load replaces it.
class Banner : public QObject {
    Q_OBJECT

public:
    explicit Banner(std::chrono::milliseconds flashTime, QObject* parent = nullptr);
    ~Banner() override;

    const std::optional<QString>& text() const { return m_text; }
    bool isError() const { return m_error; }

    // Shows `text` now and clears it after the flash time unless a newer one replaced it.
    void flash(const QString& text, bool error = false);
    // Without notifying: the operation that holds or drops the message notifies at its end.
    void holdError(const QString& text);
    // Drops the text only; the error flag means nothing without one.
    void dropQuietly();

signals:
    void changed();

private:
    std::optional<QString> m_text;
    bool m_error = false;
    std::chrono::milliseconds m_flashTime;
    QTimer* m_timer;
};

} // namespace nelvo
