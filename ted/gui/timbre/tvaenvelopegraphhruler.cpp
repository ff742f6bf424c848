#include "tvaenvelopegraphhruler.h"

#include "tvaenvelopegraph.h"

#include <QPainter>

namespace kez::ted::gui {

namespace {

// Ticks further left of the ruler than this are not drawn.
constexpr qint64 kTimeRulerLeftReach = 100;

} // namespace

TvaEnvelopeGraphHRuler::TvaEnvelopeGraphHRuler(QWidget *parent)
    : QWidget(parent)
    , m_graph(qobject_cast<TvaEnvelopeGraph *>(parent))
{
}

QList<TvaEnvelopeGraphHRuler::Tick> TvaEnvelopeGraphHRuler::ticks(int scrollOffset, uint pixelsPerSecond,
                                                                   int width)
{
    // Straight to the first tick at or right of the reach, however far the
    // scroll position is.
    const qint64 zeroX = -qint64(scrollOffset);
    qint64 skipped = 0;
    if (zeroX < -kTimeRulerLeftReach)
        skipped = (-kTimeRulerLeftReach - zeroX + TickSpacing - 1) / TickSpacing;
    const double perSecond = qMax(pixelsPerSecond, 1u);
    QList<Tick> ticks;
    for (qint64 distance = skipped * TickSpacing; zeroX + distance <= width; distance += TickSpacing)
        ticks.append({int(zeroX + distance), QString::number(distance / perSecond, 'f', 3)});
    return ticks;
}

void TvaEnvelopeGraphHRuler::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::darkGray);
    if (!m_graph)
        return;
    painter.setPen(QPen(Qt::white, 2));
    for (const Tick &tick : ticks(m_graph->scrollOffset(), m_graph->pixelsPerSecond(), width())) {
        painter.drawLine(tick.x, 0, tick.x, 5);
        painter.drawText(QRect(tick.x + 4, 0, width(), height()), tick.label);
    }
}

} // namespace kez::ted::gui
