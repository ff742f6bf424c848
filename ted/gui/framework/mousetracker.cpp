/*
 * Turns pointer moves during a press into sideways steps, measured from the x of the last press or
 * report.
 */
#include "mousetracker.h"

#include <QMouseEvent>

namespace kez::ted::gui {

MouseTracker::MouseTracker(QWidget *parent)
    : QFrame(parent)
{
    setFrameShadow(QFrame::Raised);
}

void MouseTracker::mousePressEvent(QMouseEvent *event)
{
    m_lastX = event->position().toPoint().x();
    m_pressed = true;
    setFrameShadow(QFrame::Sunken);
    event->accept();
}

void MouseTracker::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed) {
        const int x = event->position().toPoint().x();
        Q_EMIT tracking(x - m_lastX);
        // Makes the next step relative to this one: after a press at 10, moves to 14 and 20 report
        // 4 and 6.
        m_lastX = x;
    }
    event->accept();
}

void MouseTracker::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    setFrameShadow(QFrame::Raised);
    event->accept();
}

} // namespace kez::ted::gui
