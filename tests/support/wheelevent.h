#pragma once

#include <QApplication>
#include <QWheelEvent>

namespace qztest {

// Sends the widget one wheel event with the vertical angle delta (120 per
// notch; 0 and fractions of a notch allowed), the pointer at `at`.
inline void sendWheel(QWidget *widget, int deltaY, QPointF at = QPointF(5, 5))
{
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, deltaY), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

} // namespace qztest
