#pragma once

#include <QList>
#include <QPointF>
#include <QWidget>

namespace kez::ted::gui {

class PitchEnvelopeEditorWidget;

// The small shape of a pitch envelope: one point per step as (level, rate),
// set by the owning window. Each segment runs to the right by the share of
// the width its rate leaves (rate 0 the longest, the top rate none); the top
// edge is the highest level. Segments are black, red (the held attack level),
// black. Nothing is drawn, not even the background, until points are set.
class PitchEnvelopeGraph : public QWidget
{
    Q_OBJECT
public:
    // The owner is the parent when it is a pitch-envelope window.
    explicit PitchEnvelopeGraph(QWidget *parent = nullptr);

    const QList<QPointF> &points() const { return m_points; }
    // Keeps the points; the owner calls update() to repaint.
    void setPoints(const QList<QPointF> &points) { m_points = points; }
    PitchEnvelopeEditorWidget *owner() const { return m_owner; }

    // Where the points are drawn on an area of the size; empty when there is
    // nothing to draw (fewer than two points, no owner or no level or rate
    // range). A rate beyond the top rate runs its segment to the left.
    QList<QPointF> pixelPoints(const QSizeF &size) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PitchEnvelopeEditorWidget *m_owner;
    QList<QPointF> m_points;
};

} // namespace kez::ted::gui
