#include "tvaenvelopesimplegraph.h"

#include <QLineF>
#include <QPainter>
#include <QPen>

namespace kez::ted::gui {

namespace {

// The plateau's start is the third drawing point; its end is inserted after it.
constexpr int PlateauStart = 2;
constexpr double DotDiameter = 12.0;
constexpr qreal CurveWidth = 4.0;

} // namespace

TvaEnvelopeSimpleGraph::TvaEnvelopeSimpleGraph(QWidget *parent)
    : TvaEnvelopeGraphBase(parent)
{
}

void TvaEnvelopeSimpleGraph::setSteps(const QList<Step> &steps)
{
    m_steps = steps;
    update();
}

void TvaEnvelopeSimpleGraph::setPixelsPerSecond(uint)
{
}

void TvaEnvelopeSimpleGraph::setScrollOffset(int)
{
}

const QList<TvaEnvelopeGraphBase::Step> &TvaEnvelopeSimpleGraph::steps() const
{
    return m_steps;
}

void TvaEnvelopeSimpleGraph::resizeEvent(QResizeEvent *event)
{
    TvaEnvelopeGraphBase::resizeEvent(event);
    update();
}

void TvaEnvelopeSimpleGraph::showEvent(QShowEvent *event)
{
    TvaEnvelopeGraphBase::showEvent(event);
    update();
}

// The points in widget coordinates, the plateau's end included. Levels and
// rates out of range are clamped first, so that every point stays within
// the widget.
QList<QPointF> TvaEnvelopeSimpleGraph::drawingPoints() const
{
    const double fifth = width() / 5.0;
    QList<QPointF> points;
    points.reserve(m_steps.size() + 1);
    for (const Step &step : m_steps) {
        const qint32 level = qBound(0, step.level, MaxLevel);
        const qint32 rate = qBound(0, step.rate, MaxRate);
        const double x = (MaxRate - rate) * fifth / MaxRate;
        const double y = double(MaxLevel - level) * height() / MaxLevel;
        // Segment lengths are summed up below; the first point stays where it is.
        const double left = points.isEmpty() ? x : points.last().x() + x;
        points.append(QPointF(left, y));
        if (points.size() == PlateauStart + 1)
            points.append(QPointF(left + fifth, y));
    }
    return points;
}

void TvaEnvelopeSimpleGraph::paintEvent(QPaintEvent *event)
{
    TvaEnvelopeGraphBase::paintEvent(event);
    if (m_steps.size() < MinSteps)
        return;
    const QList<QPointF> points = drawingPoints();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(backgroundColor));
    if (pitchMode) {
        painter.setPen(QPen(QColor(centerLineColor), 1));
        painter.drawLine(0, height() / 2, width(), height() / 2);
    }

    QPen curvePen(QColor(curveColor), CurveWidth);
    for (int i = 0; i + 1 < points.size(); ++i) {
        curvePen.setStyle(i == PlateauStart ? Qt::DotLine : Qt::SolidLine);
        painter.setPen(curvePen);
        painter.drawLine(QLineF(points.at(i), points.at(i + 1)));
    }

    painter.setPen(QColor(curveColor));
    painter.setBrush(QColor(curveColor));
    const double radius = DotDiameter / 2;
    for (const QPointF &point : points)
        painter.drawEllipse(QRectF(point.x() - radius, point.y() - radius, DotDiameter, DotDiameter));
}

} // namespace kez::ted::gui
