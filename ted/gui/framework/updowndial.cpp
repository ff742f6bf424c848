/*
 * Turns vertical mouse travel into dial values. While an anchor stands, each move is worked out
 * afresh from it, so truncation does not add up over a drag.
 */
#include "updowndial.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <climits>

namespace kez {

UpDownDial::UpDownDial(QWidget *parent)
    : QDial(parent)
{
}

void UpDownDial::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setSliderDown(true);
    setAnchor(event->position().toPoint().y());
}

void UpDownDial::mouseMoveEvent(QMouseEvent *event)
{
    if (!isSliderDown())
        return;
    // With anchor value 64 at y 100 and factor 0.5, y 93 gives 67.5, stored as 67.
    const int y = event->position().toPoint().y();
    // Truncated toward zero; kept inside int however far the pointer went.
    const double target = m_anchorValue - double(y - m_anchorY) * m_dragFactor;
    const int value = int(std::clamp(target, double(INT_MIN), double(INT_MAX)));
    setValue(value);
    // Tests the unbounded value; setAnchor() then reads the one setValue() has bounded.
    if (value < minimum() || value > maximum())
        setAnchor(y);
}

void UpDownDial::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        setSliderDown(false);
}

void UpDownDial::wheelEvent(QWheelEvent *event)
{
    setValue(event->angleDelta().y() < 0 ? value() - m_wheelStep : value() + m_wheelStep);
    // Accepted, so a surrounding scroll area does not scroll too.
    event->accept();
}

void UpDownDial::setAnchor(int y)
{
    m_anchorY = y;
    m_anchorValue = value();
}

} // namespace kez
