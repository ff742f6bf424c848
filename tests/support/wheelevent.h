#pragma once

#include <QApplication>
#include <QWheelEvent>

namespace qztest {

// Sends the widget one wheel event with the vertical angle delta (120 per
// notch; 0 and fractions of a notch allowed), the pointer at `at`, and a
// horizontal angle delta when one is given.
inline void sendWheel(QWidget *widget, int deltaY, QPointF at = QPointF(5, 5), int deltaX = 0)
{
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(deltaX, deltaY), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

} // namespace qztest
