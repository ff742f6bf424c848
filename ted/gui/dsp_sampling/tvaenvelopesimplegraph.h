#pragma once

#include "tvaenvelopegraphbase.h"

#include <QColor>
#include <QPointF>

namespace kez::ted::gui {

// A small read-only drawing of a five-step envelope: initial level, attack,
// decay, a sustain plateau of one fifth of the width, and two release stages.
// A step's level sets the height of its point (full scale at the top edge);
// its rate sets the length of the segment ending at it: (1023 - rate) / 1023
// of one fifth of the width. The synthesizer envelope windows embed one.
class TvaEnvelopeSimpleGraph : public TvaEnvelopeGraphBase
{
    Q_OBJECT
public:
    static constexpr qint32 MaxLevel = 12287;
    static constexpr qint32 MaxRate = 1023;
    // Fewer steps than this draw nothing at all.
    static constexpr int MinSteps = 5;

    static constexpr QRgb backgroundColor = qRgb(32, 32, 48);
    static constexpr QRgb curveColor = qRgb(128, 128, 255);
    static constexpr QRgb centerLineColor = qRgb(96, 96, 208);

    explicit TvaEnvelopeSimpleGraph(QWidget *parent = nullptr);

    // Keeps a copy of the steps, as given, and schedules a repaint.
    void setSteps(const QList<Step> &steps) override;
    // The drawing always spans the widget: scale and scroll position are unused.
    void setPixelsPerSecond(uint pixelsPerSecond) override;
    void setScrollOffset(int offset) override;

    const QList<Step> &steps() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QPointF> drawingPoints() const;

    QList<Step> m_steps;
};

} // namespace kez::ted::gui
