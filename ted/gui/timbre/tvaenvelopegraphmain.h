#pragma once

#include <QColor>
#include <QWidget>

#include <array>

namespace kez::ted::gui {

class TvaEnvelopeGraph;

// The curve area of TvaEnvelopeGraph: one straight segment per pair of
// neighbouring steps, each lasting as long as the instrument takes for it,
// on white, in the colours of segmentPalette() in turn. An empty step list
// paints nothing at all.
class TvaEnvelopeGraphMain : public QWidget
{
    Q_OBJECT
public:
    // The graph is the parent; made by the graph's form only.
    explicit TvaEnvelopeGraphMain(QWidget *parent = nullptr);

    // End time of the curve painted last; -1 before the first painting.
    double totalSeconds() const { return m_totalSeconds; }

    // Colours of segments 0 to 6; segment i takes colour i mod 7.
    static const std::array<QColor, 7> &segmentPalette();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TvaEnvelopeGraph *m_graph = nullptr;
    double m_totalSeconds = -1.0;
};

} // namespace kez::ted::gui
