#include "splitpointscale.h"

#include "splitpointpainting.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace kez::ted::gui {

namespace {

// A regular label is drawn only while more than this many pixels remain to the right edge.
constexpr int kScaleLabelRoom = 29;
constexpr int kScaleTickLength = 6;

} // namespace

SplitPointScale::SplitPointScale(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(ScaleHeight);
}

void SplitPointScale::setResolution(uint resolution)
{
    m_resolution = resolution;
    update();
}

void SplitPointScale::setCapacityFraction(double fraction)
{
    m_capacityFraction = fraction;
    update();
}

QList<SplitPointScale::Tick> SplitPointScale::ticks(int width, uint resolution, int fromX, int toX)
{
    QList<Tick> list;
    const int span = width - 2 * EdgeInset;
    if (span <= 0)
        return list;
    const double unitsPerPixel = double(resolution) / span;
    // Regular labels k = 0, 1, ... at pos = 50 k while width − pos > 29; only
    // those whose tick lies in fromX..toX are listed.
    const qint64 room = qint64(width) - kScaleLabelRoom - 1;
    const qint64 lastRegular = room < 0 ? -1 : room / TickSpacing;
    const qint64 first = (std::max<qint64>(qint64(fromX) - EdgeInset, 0) + TickSpacing - 1) / TickSpacing;
    const qint64 last = toX < EdgeInset ? -1 : std::min<qint64>(lastRegular, (qint64(toX) - EdgeInset) / TickSpacing);
    for (qint64 k = first; k <= last; ++k)
        list.append({int(k * TickSpacing), qint64(unitsPerPixel * TickSpacing * k), 1});
    const int lastPos = span;
    if (lastPos + EdgeInset >= fromX && lastPos + EdgeInset <= toX)
        list.append({lastPos, qint64(resolution), 2});
    return list;
}

void SplitPointScale::paintEvent(QPaintEvent *event)
{
    const int w = width();
    const int h = height();
    const QRect exposed = event->rect();
    QPainter painter(this);
    const bool enabled = isEnabled();
    painter.fillRect(exposed, enabled ? QColor(Qt::white) : QColor(234, 234, 234));
    const int capX = capacityEdgeX(w, m_capacityFraction);
    const QColor shade = enabled ? QColor(200, 200, 200) : QColor(220, 220, 220);
    painter.fillRect(QRect(capX, 0, w, h).intersected(exposed), QBrush(shade, Qt::Dense5Pattern));

    // Labels whose text may reach into the exposed part: a rotated text
    // stands within one font height of its tick.
    const int fontHeight = painter.fontMetrics().height();
    const QList<Tick> visible = ticks(w, m_resolution, exposed.left() - fontHeight - 2,
                                      exposed.right() + fontHeight + 2);
    if (visible.isEmpty())
        return;

    painter.save();
    painter.setPen(Qt::darkGray);
    // Text runs upward from the bottom edge: painter x is the height above
    // the bottom, painter y the widget x.
    painter.rotate(-90);
    painter.translate(-h, 0);
    const int halfFont = fontHeight / 2;
    for (const Tick &tick : visible) {
        const int tickX = tick.pos + EdgeInset;
        painter.drawLine(0, tickX, kScaleTickLength, tickX);
        painter.drawText(QPoint(EdgeInset, tickX - tick.shift + halfFont), QString::number(tick.value));
    }
    painter.restore();
}

} // namespace kez::ted::gui
