/*
 * Paints evenly spaced level ticks, with positions worked out by ticks() apart from the painting.
 */
#include "tvaenvelopegraphvruler.h"

#include <QPainter>

namespace kez::ted::gui {

TvaEnvelopeGraphVRuler::TvaEnvelopeGraphVRuler(QWidget *parent)
    : QWidget(parent)
{
}

QList<int> TvaEnvelopeGraphVRuler::ticks(int height)
{
    QList<int> ticks;
    // Dividing as double and cutting afterwards spreads the rounding: a height of 205 gives 0, 20,
    // 41, 61 and so on up to 184.
    for (int i = 0; i < TickCount; ++i)
        ticks.append(int(height * i / double(TickCount)));
    return ticks;
}

void TvaEnvelopeGraphVRuler::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.fillRect(rect(), Qt::darkGray);
    painter.setPen(QPen(Qt::white, 2));
    for (const int y : ticks(height()))
        painter.drawLine(width(), y, width() - 5, y);
}

} // namespace kez::ted::gui
