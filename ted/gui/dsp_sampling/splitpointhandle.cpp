/*
 * Lays three draggable markers over one strip and keeps their ranges consistent with each other
 * and with the neighbouring splits. A marker that moves calls refreshPositionInfo(), which derives
 * the ranges again and emits positionInfoUpdated(); the editor answers by handing each strip new
 * outer limits through setPositionInfo(). Those limits have no field of their own here: they live
 * in the start marker's minimum and the end marker's maximum. Marker signals are passed on with
 * the point's kind added where the receiver needs it.
 */
#include "splitpointhandle.h"

#include "dspsamplingresources.h"
#include "splitpointbar.h"
#include "splitpointeditor.h"
#include "splitpointpainting.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace kez::ted::gui {

namespace {

struct SplitStripColours
{
    QColor background;
    QColor beyondCapacity;
    QColor pointLine;
};

constexpr int kSplitStripLineWidth = 2;

// Disabled strips use lighter greys throughout, so the shading and the line keep their contrast.
SplitStripColours splitStripColours(bool enabled)
{
    if (enabled)
        return {QColor(64, 64, 64), QColor(138, 138, 138), QColor(160, 160, 160)};
    return {QColor(128, 128, 128), QColor(200, 200, 200), QColor(224, 224, 224)};
}

} // namespace

SplitPointHandle::SplitPointHandle(SplitPointEditor *editor) : QWidget(editor), m_editor(editor)
{
    initDspSamplingResources();
    setFocusPolicy(Qt::WheelFocus);
    setFixedHeight(StripHeight);
    // Created start, end, loop: where they overlap the loop marker lies on top.
    m_startBar = new SplitPointBar(QStringLiteral(":/images/splitbar1.png"), this);
    m_endBar = new SplitPointBar(QStringLiteral(":/images/splitbar3.png"), this);
    m_loopBar = new SplitPointBar(QStringLiteral(":/images/splitbar2.png"), this);
    // placeByPosition() changes only x, so the heights given here last.
    m_startBar->move(0, 1);
    m_loopBar->move(0, (StripHeight - m_loopBar->height()) / 2);
    m_endBar->move(0, StripHeight - m_endBar->height() - 1);
    // Needs all three markers, since each range depends on the other points.
    setPositionInfo(0.0, 1.0);

    connect(m_startBar, &SplitPointBar::pointChanged, this, &SplitPointHandle::onStartPointChanged);
    connect(m_loopBar, &SplitPointBar::pointChanged, this, &SplitPointHandle::onLoopPointChanged);
    connect(m_endBar, &SplitPointBar::pointChanged, this, &SplitPointHandle::onEndPointChanged);
    for (SplitPointBar *marker : {m_startBar, m_loopBar, m_endBar}) {
        connect(marker, &SplitPointBar::toolTipRequired, this, &SplitPointHandle::toolTipRequired);
        connect(marker, &SplitPointBar::mouseButtonStateChanged, this,
                &SplitPointHandle::onBarMouseButtonStateChanged);
    }
}

SplitPointBar *SplitPointHandle::bar(SplitPointType::E type) const
{
    switch (type) {
    case SplitPointType::Start:
        return m_startBar;
    case SplitPointType::Loop:
        return m_loopBar;
    case SplitPointType::End:
        return m_endBar;
    }
    return nullptr;
}

double SplitPointHandle::startPosition() const
{
    return m_startBar->position();
}

double SplitPointHandle::loopPosition() const
{
    return m_loopBar->position();
}

double SplitPointHandle::endPosition() const
{
    return m_endBar->position();
}

double SplitPointHandle::shiftedByUnits(double position, qint64 units) const
{
    return m_editor ? m_editor->shiftedByUnits(position, units) : position;
}

void SplitPointHandle::setPositionInfo(double lower, double upper)
{
    const double start = startPosition();
    const double loop = loopPosition();
    const double end = endPosition();
    // With 1000 units and the end at 0.5, the start may go up to 0.499.
    m_startBar->setRange(lower, shiftedByUnits(end, -1));
    // The loop is bounded by the split's lower limit, not by its start.
    m_loopBar->setRange(lower, end);
    // Whichever lies further right limits the end: start 0.2 and loop 0.3 give 0.3, but with the
    // loop at 0.1 it is 0.201.
    m_endBar->setRange(std::max(loop, shiftedByUnits(start, 1)), upper);
    emit positionInfoUpdated(lower, upper);
}

void SplitPointHandle::refreshPositionInfo()
{
    // These two values pass through setPositionInfo() unchanged, so reading them back loses
    // nothing.
    setPositionInfo(m_startBar->minimum(), m_endBar->maximum());
}

void SplitPointHandle::setPoint(SplitPointType::E type, double position)
{
    if (SplitPointBar *marker = bar(type))
        marker->setPosition(position);
}

void SplitPointHandle::setCapacityFraction(double fraction)
{
    // Stored unclamped: 1.2 is kept as it is, and capacityEdgeX() limits it when painting.
    m_capacityFraction = fraction;
    update();
}

void SplitPointHandle::onStartPointChanged(double position)
{
    emit pointChanged(SplitPointType::Start, position);
}

void SplitPointHandle::onLoopPointChanged(double position)
{
    emit pointChanged(SplitPointType::Loop, position);
}

void SplitPointHandle::onEndPointChanged(double position)
{
    emit pointChanged(SplitPointType::End, position);
}

void SplitPointHandle::onBarMouseButtonStateChanged(bool pressed)
{
    // sender() is set only while a marker's signal is being delivered; a direct call would emit
    // nothing.
    const QObject *from = sender();
    if (from == m_startBar)
        emit mouseButtonStateChanged(SplitPointType::Start, pressed);
    else if (from == m_loopBar)
        emit mouseButtonStateChanged(SplitPointType::Loop, pressed);
    else if (from == m_endBar)
        emit mouseButtonStateChanged(SplitPointType::End, pressed);
}

void SplitPointHandle::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The positions stay the same but their pixels depend on the strip's width. Nothing is
    // announced.
    m_startBar->placeByPosition();
    m_loopBar->placeByPosition();
    m_endBar->placeByPosition();
}

void SplitPointHandle::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    const SplitStripColours colours = splitStripColours(isEnabled());
    QPainter painter(this);
    painter.fillRect(rect(), colours.background);
    const int capX = capacityEdgeX(width(), m_capacityFraction);
    // The rectangle may run past the right edge, where the painter clips it. At width 400 and
    // fraction 0.75 shading starts at 300; at 1.0 none is visible.
    painter.fillRect(QRect(capX, 0, width(), height()), QBrush(colours.beyondCapacity, Qt::Dense5Pattern));
    painter.setPen(QPen(colours.pointLine, kSplitStripLineWidth));
    const int y = height() / 2;
    // The loop may lie before the start, so the line begins at the leftmost of the two: x 40 and
    // 25 give 27.
    painter.drawLine(std::min(m_startBar->x(), m_loopBar->x()) + 2, y, m_endBar->x() + 2, y);
}

} // namespace kez::ted::gui
