#pragma once

#include <QAbstractAnimation>
#include <QColor>
#include <QPair>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace nelvo {

class RfidPulseCanvas;

// The indicator's repeating animation: hands the elapsed time of each frame to its canvas.
class PulseClock : public QAbstractAnimation {
    Q_OBJECT
public:
    explicit PulseClock(RfidPulseCanvas* canvas);
    int duration() const override { return -1; }

protected:
    void updateCurrentTime(int currentTime) override;
    void updateState(State newState, State oldState) override;

private:
    RfidPulseCanvas* m_canvas;
    int m_last = 0;
};

// The card reader's state indicator (RfidPulse draws it): two growing rings while waiting or
// busy, and a gradient disc with a white symbol, painted on its own texture so that each frame
// repaints only the indicator. The rings reach 1.15 × `size`, so the canvas is drawn larger
// than the square it stands for (`extent` × `size`).
class RfidPulseCanvas : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(nelvo::RfidPulseCanvas::PulseState pulseState READ pulseState WRITE setPulseState
                   NOTIFY pulseStateChanged)
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY sizeChanged)
    // The animation value, 0 to 1 over one period.
    Q_PROPERTY(double value READ value NOTIFY valueChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(int periodMs READ periodMs NOTIFY runningChanged)
    Q_PROPERTY(double extent READ extent CONSTANT)

public:
    // The reader's state, in this order.
    enum PulseState { Waiting, Busy, Success, Error };
    Q_ENUM(PulseState)
    // The centre symbols.
    enum class Symbol { Contactless, Hourglass, Check, Exclamation };

    static constexpr int kWaitingPeriodMs = 1800;
    static constexpr int kBusyPeriodMs = 1200;
    // Side of the canvas relative to `size`: room for the rings and the shadow.
    static constexpr double kExtent = 1.3;

    explicit RfidPulseCanvas(QQuickItem* parent = nullptr);

    PulseState pulseState() const { return m_state; }
    void setPulseState(PulseState state);
    double size() const { return m_size; }
    void setSize(double size);
    double value() const { return m_value; }
    bool running() const;
    int periodMs() const { return m_periodMs; }
    double extent() const { return kExtent; }

    // Moves the animation on by `ms` of its period (the clock calls this every frame).
    void advance(int ms);

    static Symbol icon(PulseState state);
    static QColor waveColor(PulseState state);
    // From the top-left colour to the bottom-right one.
    static QPair<QColor, QColor> iconGradient(PulseState state);
    // Opacity and scale of the ring at `offset` for animation value `v`.
    static double waveOpacity(double v, double offset);
    static double waveScale(double v, double offset);

    void paint(QPainter* painter) override;

signals:
    void pulseStateChanged();
    void sizeChanged();
    void valueChanged();
    void runningChanged();

protected:
    void componentComplete() override;

private:
    // The animation rules, run on every change of configuration.
    void reconfigure(PulseState previous);
    void startClock();
    void drawSymbol(QPainter* painter, QPointF centre, double side) const;

    PulseState m_state = Waiting;
    double m_size = 168;
    double m_value = 0;
    int m_periodMs = kWaitingPeriodMs;
    PulseClock* m_clock = nullptr;
};

} // namespace nelvo
