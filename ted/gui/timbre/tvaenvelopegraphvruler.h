#pragma once

#include <QList>
#include <QWidget>

namespace kez::ted::gui {

// The level ruler left of the curve area: ten ticks on its right edge, the
// first at the top (full scale), none at the bottom.
class TvaEnvelopeGraphVRuler : public QWidget
{
    Q_OBJECT
public:
    static constexpr int TickCount = 10;

    // Made by the graph's form only, with the graph as parent.
    explicit TvaEnvelopeGraphVRuler(QWidget *parent = nullptr);

    // The tick heights of a ruler `height` pixels high.
    static QList<int> ticks(int height);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kez::ted::gui
