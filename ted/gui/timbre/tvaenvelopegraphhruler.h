#pragma once

#include <QList>
#include <QString>
#include <QWidget>

namespace kez::ted::gui {

class TvaEnvelopeGraph;

// The time ruler under the curve area: a tick and its time every 50 pixels.
class TvaEnvelopeGraphHRuler : public QWidget
{
    Q_OBJECT
public:
    static constexpr int TickSpacing = 50;

    struct Tick
    {
        int x;
        QString label;
        bool operator==(const Tick &other) const { return x == other.x && label == other.label; }
    };

    // The graph is the parent; made by the graph's form only.
    explicit TvaEnvelopeGraphHRuler(QWidget *parent = nullptr);

    // The ticks of a ruler `width` pixels wide: every 50 pixels from time 0,
    // whose pixel is -scrollOffset, starting at the first at or right of
    // -100 and ending at the last at or left of `width`; each labelled with
    // its time in seconds to three decimals.
    static QList<Tick> ticks(int scrollOffset, uint pixelsPerSecond, int width);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TvaEnvelopeGraph *m_graph = nullptr;
};

} // namespace kez::ted::gui
