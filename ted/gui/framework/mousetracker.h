#pragma once

#include <QFrame>

namespace kez::ted::gui {

// A drag strip: while any mouse button is held on it, each move reports how
// far the pointer went sideways since the last report (right is positive).
// It looks sunken while held and raised otherwise.
class MouseTracker : public QFrame
{
    Q_OBJECT
public:
    explicit MouseTracker(QWidget *parent = nullptr);

    bool isPressed() const { return m_pressed; }

Q_SIGNALS:
    void tracking(int dx);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_lastX = 0;
    bool m_pressed = false;
};

} // namespace kez::ted::gui
