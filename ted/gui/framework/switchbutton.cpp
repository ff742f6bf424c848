/*
 * Holds a two-way state and paints the picture that belongs to it. Mouse presses and code both go
 * through setState(), which signals and repaints only on a real change.
 */
#include "switchbutton.h"

#include <QMouseEvent>
#include <QPainter>

namespace kez {

SwitchButton::SwitchButton(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void SwitchButton::setState(int state)
{
    if (state == m_state || (state != 0 && state != 1))
        return;
    // Stored before the signals, so slots read the new state and a nested call with the same state
    // returns early.
    m_state = state;
    if (state == 1)
        emit side2Pushed();
    else
        emit side1Pushed();
    emit stateChanged(state);
    update();
}

void SwitchButton::setPictures(const QPixmap &side1, const QPixmap &side2)
{
    m_side1Picture = side1;
    m_side2Picture = side2;
    update();
}

void SwitchButton::setOrientation(Qt::Orientation orientation)
{
    m_orientation = orientation;
    update();
}

void SwitchButton::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (m_orientation == Qt::Horizontal)
        setState(at.x() > width() / 2 ? 1 : 0);
    else if (m_orientation == Qt::Vertical)
        setState(at.y() > height() / 2 ? 0 : 1);
}

void SwitchButton::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    const QPixmap &picture = m_state == 0 ? m_side1Picture : m_side2Picture;
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(rect(), picture, picture.rect());
}

} // namespace kez
