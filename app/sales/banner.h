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
    // Drops a held text (not a flash, which goes by itself); the error flag means nothing
    // without a text.
    void dropQuietly();
    // Shows `text` (not an error) until a newer message replaces it or clearIf takes it away.
    void hold(const QString& text);
    // Clears the banner when it still shows `text`.
    void clearIf(const QString& text);

signals:
    void changed();

private:
    std::optional<QString> m_text;
    bool m_error = false;
    std::chrono::milliseconds m_flashTime;
    QTimer* m_timer;
};

} // namespace nelvo
