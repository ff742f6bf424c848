#include "splitpointbar.h"

#include "splitpointhandle.h"

#include <QAction>
#include <QColor>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace kez::ted::gui {

SplitPointBar::SplitPointBar(const QString &imagePath, SplitPointHandle *handle)
    : QWidget(handle), m_handle(handle), m_image(imagePath)
{
    setFocusPolicy(Qt::WheelFocus);
    setFixedSize(m_image.size());
    setMouseTracking(true);
    setCursor(Qt::SizeHorCursor);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // The entry keeps its one untranslated name, as in every other language of the program.
    auto *toMinimum = new QAction(QStringLiteral("Default"), this);
    connect(toMinimum, &QAction::triggered, this, &SplitPointBar::goToMin);
    addAction(toMinimum);

    m_timer.setInterval(AnnounceIntervalMs);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SplitPointBar::onTimer);
}

void SplitPointBar::setRange(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

void SplitPointBar::setPosition(double position)
{
    m_position = position;
    placeByPosition();
    m_handle->refreshPositionInfo();
    m_timer.setProperty(LastAnnouncedProperty, QVariant());
    m_timer.stop();
    emit pointChanged(m_position);
}

void SplitPointBar::setPositionByUser(double position)
{
    m_position = std::min(std::max(position, m_minimum), m_maximum);
    placeByPosition();
    m_handle->refreshPositionInfo();
    // A running timer is not restarted: a gesture is announced 150 ms after its first move.
    if (!m_timer.isActive())
        m_timer.start();
}

void SplitPointBar::setPositionWithinRange(double position)
{
    setPosition(std::min(std::max(position, m_minimum), m_maximum));
}

void SplitPointBar::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    // A release announces the final position at once, changed or not.
    if (!pressed)
        setPosition(m_position);
    m_pressed = pressed;
    emit mouseButtonStateChanged(pressed);
}

int SplitPointBar::pixelX() const
{
    // In double and clamped before converting: a programmatic position far
    // outside 0..1 stays drawn (and grabbable) at the strip's edge.
    const double room = std::max(0, m_handle->width() - width());
    const double x = room * m_position;
    if (std::isnan(x))
        return 0;
    return int(std::clamp(x, 0.0, room));
}

void SplitPointBar::placeByPosition()
{
    const int x = pixelX();
    if (x == this->x())
        return;
    move(x, y());
    m_handle->update();
}

void SplitPointBar::goToMin()
{
    setPositionWithinRange(0.0);
}

void SplitPointBar::onTimer()
{
    const QVariant stored = m_timer.property(LastAnnouncedProperty);
    const double last = stored.isValid() ? stored.toDouble() : -1.0;
    // Nothing new: the watch ends (the timer, having fired, is stopped already).
    if (m_position == last) {
        m_timer.stop();
        return;
    }
    emit pointChanged(m_position);
    m_timer.setProperty(LastAnnouncedProperty, m_position);
    m_timer.start();
}

void SplitPointBar::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    m_pressOffset = event->position().toPoint();
    setPressed(true);
}

void SplitPointBar::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    setPressed(false);
}

void SplitPointBar::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    QPoint global = event->globalPosition().toPoint();
    if (event->buttons() & Qt::LeftButton) {
        // On a strip no wider than the marker there is no room to move in.
        const int room = m_handle->width() - width();
        if (room <= 0)
            return;
        global -= m_pressOffset;
        const QPoint inStrip = mapToParent(mapFromGlobal(global));
        setPressed(true);
        setPositionByUser(double(inStrip.x()) / room);
    } else {
        setPressed(false);
    }
    emit toolTipRequired(global, m_position);
}

void SplitPointBar::wheelEvent(QWheelEvent *event)
{
    // Not passed on: the wheel over a marker never scrolls the surrounding view.
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    const int oldX = x();
    const qint64 units = delta > 0 ? -1 : 1;
    setPositionByUser(m_handle->shiftedByUnits(m_position, units));
    // Keep the pointer on the marker it moves.
    if (x() != oldX) {
        const QPoint cursor = QCursor::pos();
        QCursor::setPos(cursor.x() + x() - oldX, cursor.y());
    }
    emit toolTipRequired(QCursor::pos(), m_position);
}

void SplitPointBar::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.drawImage(0, 0, m_image);
    if (!isEnabled())
        painter.fillRect(rect(), QColor(255, 255, 255, 160));
}

} // namespace kez::ted::gui
