#pragma once

#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QWidget>

namespace kez::ted::gui {

class SplitPointHandle;

// One draggable sample-point marker on a split's strip. It holds a position
// (0.0 = left end of the strip, 1.0 = right end) and keeps user moves (drag,
// wheel, "Default") inside its range; programmatic sets are used unchanged.
// User moves are announced at most once per 150 ms while they go on, a
// release or a programmatic set at once.
class SplitPointBar : public QWidget
{
    Q_OBJECT
public:
    // The dynamic property of the debounce timer that holds the position it
    // announced last; absent after an immediate set.
    static constexpr const char *LastAnnouncedProperty = "LASTXPOS";
    static constexpr int AnnounceIntervalMs = 150;

    SplitPointBar(const QString &imagePath, SplitPointHandle *handle);

    double position() const { return m_position; }
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    bool isPressed() const { return m_pressed; }
    // The debounce timer, for the strip's owner and tests to observe.
    const QTimer &announceTimer() const { return m_timer; }

    // Stores the range user moves are clamped into; the marker stays where it is.
    void setRange(double minimum, double maximum);
    // Immediate set: placed, announced at once, any pending announcement dropped.
    void setPosition(double position);
    // Delayed set of a user move: clamped into the range, announced by the timer.
    void setPositionByUser(double position);
    void setPositionWithinRange(double position);
    void setPressed(bool pressed);
    // Moves the marker to the pixel its position gives; the strip repaints
    // only when that pixel changes.
    void placeByPosition();

public Q_SLOTS:
    // The lower end of the range, at once.
    void goToMin();
    // Announces the position when it changed since the last timer announcement.
    void onTimer();

Q_SIGNALS:
    void pointChanged(double position);
    void toolTipRequired(const QPoint &globalPosition, double position);
    void mouseButtonStateChanged(bool pressed);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The marker's left edge for its position, inside the strip whatever the position.
    int pixelX() const;

    double m_position = 0.0;
    double m_minimum = 0.0;
    double m_maximum = 1.0;
    SplitPointHandle *m_handle;
    QImage m_image;
    QTimer m_timer;
    QPoint m_pressOffset;
    bool m_pressed = false;
};

} // namespace kez::ted::gui
