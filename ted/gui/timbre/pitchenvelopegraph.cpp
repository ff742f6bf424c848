/*
 * Turns a list of (level, rate) points into a line and paints it on white. The points come from
 * outside through the setter, while the owner supplies the category and item ids that give the
 * level and rate ranges. Each repaint calculates the pixel positions afresh from the current size,
 * so a resize leaves no stale geometry behind.
 */
#include "pitchenvelopegraph.h"

#include "pitchenvelopeeditorwidget.h"
#include "psparameterattrib.h"

#include <QPainter>

namespace kez::ted::gui {

namespace {

constexpr int kPitchGraphMinimumSide = 100;
constexpr qreal kPitchGraphPenWidth = 4.0;

// Segment colours in turn: the attack, the held level, the release.
const QList<QColor> &pitchGraphPalette()
{
    static const QList<QColor> palette{Qt::black, Qt::red, Qt::black};
    return palette;
}

} // namespace

PitchEnvelopeGraph::PitchEnvelopeGraph(QWidget *parent)
    : QWidget(parent)
    , m_owner(qobject_cast<PitchEnvelopeEditorWidget *>(parent))
{
    setMinimumSize(kPitchGraphMinimumSide, kPitchGraphMinimumSide);
}

QList<QPointF> PitchEnvelopeGraph::pixelPoints(const QSizeF &size) const
{
    // Two points are the least that make a segment, which also keeps the segment count used as a
    // divisor above zero.
    if (!m_owner || m_points.size() < 2)
        return {};
    const double levelMax = PsGetParameterAttrib(m_owner->psCategory(), int(m_owner->levelItemId())).max;
    const double rateMax = PsGetParameterAttrib(m_owner->psCategory(), int(m_owner->rateItemId())).max;
    if (levelMax <= 0 || rateMax <= 0)
        return {};
    const double segments = double(m_points.size() - 1);
    QList<QPointF> pixels;
    double along = 0.0;
    for (qsizetype i = 0; i < m_points.size(); ++i) {
        const QPointF &point = m_points.at(i);
        // The first point's rate is ignored, as its x is 0. With three points, a top rate of 100
        // and a width of 200, rate 25 adds 0.75 / 2 = 0.375, or 75 pixels.
        if (i > 0)
            along += (1.0 - point.y() / rateMax) / segments;
        pixels.append(QPointF(along * size.width(), (1.0 - point.x() / levelMax) * size.height()));
    }
    return pixels;
}

void PitchEnvelopeGraph::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_points.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1)), Qt::white);
    const QList<QPointF> pixels = pixelPoints(size());
    const QList<QColor> &palette = pitchGraphPalette();
    // An empty pixel list runs no pass, leaving just the white background.
    for (qsizetype i = 0; i + 1 < pixels.size(); ++i) {
        painter.setPen(QPen(palette.at(i % palette.size()), kPitchGraphPenWidth));
        painter.drawLine(QLineF(pixels.at(i), pixels.at(i + 1)));
    }
}

} // namespace kez::ted::gui
