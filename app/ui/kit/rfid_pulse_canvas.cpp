#include "rfid_pulse_canvas.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace nelvo {

PulseClock::PulseClock(RfidPulseCanvas* canvas)
    : QAbstractAnimation(canvas)
    , m_canvas(canvas) {}

void PulseClock::updateCurrentTime(int currentTime) {
    const int elapsed = currentTime - m_last;
    m_last = currentTime;
    if (elapsed > 0)
        m_canvas->advance(elapsed);
}

void PulseClock::updateState(State newState, State) {
    if (newState == Running)
        m_last = currentTime();
}

RfidPulseCanvas::RfidPulseCanvas(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setImplicitWidth(m_size * kExtent);
    setImplicitHeight(m_size * kExtent);
}

void RfidPulseCanvas::componentComplete() {
    QQuickPaintedItem::componentComplete();
    // Made when first shown and started at the waiting period, whatever the state.
    m_clock = new PulseClock(this);
    m_periodMs = kWaitingPeriodMs;
    startClock();
}

bool RfidPulseCanvas::running() const {
    return m_clock && m_clock->state() == QAbstractAnimation::Running;
}

void RfidPulseCanvas::startClock() {
    m_clock->start();
    emit runningChanged();
}

void RfidPulseCanvas::setPulseState(PulseState state) {
    const PulseState previous = m_state;
    m_state = state;
    if (state != previous)
        emit pulseStateChanged();
    reconfigure(previous);
    update();
}

void RfidPulseCanvas::setSize(double size) {
    if (size == m_size)
        return;
    m_size = size;
    setImplicitWidth(size * kExtent);
    setImplicitHeight(size * kExtent);
    emit sizeChanged();
    reconfigure(m_state);
    update();
}

void RfidPulseCanvas::reconfigure(PulseState previous) {
    if (!m_clock)
        return; // not shown yet: the first show starts the clock
    const bool animated = m_state == Waiting || m_state == Busy;
    const int period = m_state == Busy ? kBusyPeriodMs : kWaitingPeriodMs;
    if (animated && !running()) {
        m_periodMs = period;
        startClock(); // from the current value: 0 after a stop
    } else if (!animated && running()) {
        m_clock->stop();
        m_value = 0;
        emit valueChanged();
        emit runningChanged();
    } else if (animated && m_state != previous) {
        // The value carries on under the new period: no jump.
        m_periodMs = period;
        emit runningChanged();
    }
}

void RfidPulseCanvas::advance(int ms) {
    m_value = std::fmod(m_value + double(ms) / m_periodMs, 1.0);
    emit valueChanged();
    if (m_state == Waiting || m_state == Busy)
        update();
}

RfidPulseCanvas::Symbol RfidPulseCanvas::icon(PulseState state) {
    switch (state) {
    case Busy:
        return Symbol::Hourglass;
    case Success:
        return Symbol::Check;
    case Error:
        return Symbol::Exclamation;
    case Waiting:
        break;
    }
    return Symbol::Contactless;
}

QColor RfidPulseCanvas::waveColor(PulseState state) {
    switch (state) {
    case Busy:
        return QColor(0x00, 0x89, 0x7B); // teal
    case Error:
        return QColor(0xD3, 0x2F, 0x2F);
    case Waiting:
    case Success:
        break;
    }
    return QColor(0x0F, 0x6B, 0x4C); // brand green
}

QPair<QColor, QColor> RfidPulseCanvas::iconGradient(PulseState state) {
    switch (state) {
    case Busy:
        return {QColor(0x26, 0xB5, 0xA6), QColor(0x00, 0x69, 0x5C)};
    case Success:
        return {QColor(0x3C, 0xC8, 0x6E), QColor(0x0F, 0x6B, 0x4C)};
    case Error:
        return {QColor(0xEF, 0x5F, 0x5F), QColor(0xB7, 0x1C, 0x1C)};
    case Waiting:
        break;
    }
    return {QColor(0x2E, 0x9E, 0x73), QColor(0x0A, 0x4D, 0x37)};
}

double RfidPulseCanvas::waveOpacity(double v, double offset) {
    const double t = std::fmod(v + offset, 1.0);
    return std::clamp((1 - t) * 0.75, 0.0, 1.0);
}

double RfidPulseCanvas::waveScale(double v, double offset) {
    return 0.55 + 0.6 * std::fmod(v + offset, 1.0);
}

void RfidPulseCanvas::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2, height() / 2);
    const double side = std::min(m_size, std::min(width(), height()) / kExtent);
    const QColor wave = waveColor(m_state);

    if (m_state == Waiting || m_state == Busy) {
        for (const double offset : {0.0, 0.5}) {
            const double scale = waveScale(m_value, offset);
            QColor ring = wave;
            ring.setAlphaF(float(waveOpacity(m_value, offset)));
            painter->setPen(QPen(ring, 2.2 * scale));
            painter->setBrush(Qt::NoBrush);
            const double radius = side / 2 * scale;
            painter->drawEllipse(centre, radius, radius);
        }
    }

    // The soft shadow: the wave colour at 28 %, 8 down, fading out over 18.
    const double disc = side * 0.55;
    const QPointF shadowCentre = centre + QPointF(0, 8);
    QRadialGradient shadow(shadowCentre, disc / 2 + 18);
    QColor shade = wave;
    shade.setAlphaF(0.28f);
    QColor clear = wave;
    clear.setAlphaF(0);
    shadow.setColorAt(0, shade);
    shadow.setColorAt(disc / 2 / (disc / 2 + 18), shade);
    shadow.setColorAt(1, clear);
    painter->setPen(Qt::NoPen);
    painter->setBrush(shadow);
    painter->drawEllipse(shadowCentre, disc / 2 + 18, disc / 2 + 18);

    const auto [light, dark] = iconGradient(m_state);
    const QRectF discRect(centre.x() - disc / 2, centre.y() - disc / 2, disc, disc);
    QLinearGradient fill(discRect.topLeft(), discRect.bottomRight());
    fill.setColorAt(0, light);
    fill.setColorAt(1, dark);
    painter->setBrush(fill);
    painter->drawEllipse(discRect);

    drawSymbol(painter, centre, disc * 0.42);
}

void RfidPulseCanvas::drawSymbol(QPainter* painter, QPointF c, double s) const {
    const double stroke = std::max(2.0, s * 0.11);
    QPen pen(Qt::white, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    const double h = s / 2;
    switch (icon(m_state)) {
    case Symbol::Check: {
        QPainterPath path;
        path.moveTo(c + QPointF(-h * 0.8, 0));
        path.lineTo(c + QPointF(-h * 0.2, h * 0.6));
        path.lineTo(c + QPointF(h * 0.85, -h * 0.6));
        painter->drawPath(path);
        break;
    }
    case Symbol::Exclamation: {
        painter->drawEllipse(c, h * 0.95, h * 0.95);
        painter->drawLine(c + QPointF(0, -h * 0.5), c + QPointF(0, h * 0.12));
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::white);
        painter->drawEllipse(c + QPointF(0, h * 0.48), stroke * 0.6, stroke * 0.6);
        break;
    }
    case Symbol::Hourglass: {
        painter->drawLine(c + QPointF(-h * 0.6, -h), c + QPointF(h * 0.6, -h));
        painter->drawLine(c + QPointF(-h * 0.6, h), c + QPointF(h * 0.6, h));
        QPainterPath glass;
        glass.moveTo(c + QPointF(-h * 0.45, -h));
        glass.lineTo(c + QPointF(h * 0.45, h));
        glass.moveTo(c + QPointF(h * 0.45, -h));
        glass.lineTo(c + QPointF(-h * 0.45, h));
        painter->drawPath(glass);
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::white);
        QPainterPath sand;
        sand.moveTo(c + QPointF(-h * 0.3, h * 0.85));
        sand.lineTo(c + QPointF(h * 0.3, h * 0.85));
        sand.lineTo(c + QPointF(0, h * 0.35));
        sand.closeSubpath();
        painter->drawPath(sand);
        break;
    }
    case Symbol::Contactless: {
        // A card on the left, the waves of the field on the right.
        const QRectF card(c.x() - h, c.y() - h * 0.55, h * 0.95, h * 1.1);
        painter->drawRoundedRect(card, stroke, stroke);
        const QPointF origin = c + QPointF(-h * 0.05, 0);
        for (int i = 1; i <= 3; ++i) {
            const double r = h * 0.3 * i;
            painter->drawArc(QRectF(origin.x() - r, origin.y() - r, 2 * r, 2 * r), -45 * 16,
                             90 * 16);
        }
        break;
    }
    }
}

} // namespace nelvo
