#pragma once

#include <QDial>

namespace kez {

// A dial turned by dragging the mouse up and down rather than by following
// the pointer around it; a click never makes it jump to the clicked angle.
// Moving up raises the value by the drag factor per pixel, measured from an
// anchor taken at the press. A drag beyond either end moves the anchor to
// the end, so that turning back changes the value at once. Each wheel event
// moves the value by the wheel step.
class UpDownDial : public QDial
{
    Q_OBJECT
public:
    explicit UpDownDial(QWidget *parent = nullptr);

    int wheelStep() const { return m_wheelStep; }
    void setWheelStep(int step) { m_wheelStep = step; }
    // Value units per pixel of vertical travel.
    double dragFactor() const { return m_dragFactor; }
    void setDragFactor(double factor) { m_dragFactor = factor; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void setAnchor(int y);

    int m_wheelStep = 1;
    double m_dragFactor = 1.0;
    int m_anchorY = 0;
    int m_anchorValue = 0;
};

} // namespace kez
