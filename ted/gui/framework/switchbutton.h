#pragma once

#include <QPixmap>
#include <QWidget>

namespace kez {

// A two-sided switch drawn from two pictures, one per side, scaled to the
// widget. State 0 is side 1, state 1 side 2. A press on the right half
// (horizontal) or the upper half (vertical) selects side 2.
class SwitchButton : public QWidget
{
    Q_OBJECT
public:
    explicit SwitchButton(QWidget *parent = nullptr);

    // Selects a side; the current side and states other than 0 and 1 do nothing.
    void setState(int state);
    int state() const { return m_state; }
    Qt::Orientation orientation() const { return m_orientation; }
    // Both repaint and emit nothing.
    void setPictures(const QPixmap &side1, const QPixmap &side2);
    void setOrientation(Qt::Orientation orientation);

signals:
    void side1Pushed();
    void side2Pushed();
    void stateChanged(int state);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Orientation m_orientation = Qt::Horizontal;
    QPixmap m_side1Picture;
    QPixmap m_side2Picture;
    int m_state = 0;
};

} // namespace kez
