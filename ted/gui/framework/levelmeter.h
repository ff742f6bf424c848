#pragma once

#include <QWidget>

#include <memory>
#include <vector>

class QTimer;

namespace kez::ted::gui {

// A row of vertical level bars (0 to 127) edited with the left mouse button.
// Each column reports its value through valueChanged() on a 50 ms timer of its
// own, and only when the value differs from the one it reported last, so a
// fast drag gives a bounded stream of changes per column.
class LevelMeter : public QWidget
{
    Q_OBJECT
public:
    explicit LevelMeter(QWidget *parent = nullptr);
    ~LevelMeter() override;

    void setColumnCount(int count);
    int columnCount() const;
    // Stores the value and starts the column's report timer; emits nothing.
    void setValue(int column, int value);
    // Sets the column under x to the level at y.
    void setValueAt(int x, int y);
    // Stores the value and reports it at once.
    void setValueAndNotify(int column, int value);
    void startSendTimer(int column);
    int value(int column) const;
    // Reports 0 for every column at once and stops the timers.
    void reset();

    int columnAt(int x) const;
    int columnLeft(int column) const;
    int columnTop() const;
    int columnWidth() const;
    int columnHeight() const;

Q_SIGNALS:
    void valueChanged(int column, int value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void drawColumn(QPainter *painter, int column) const;

private Q_SLOTS:
    void sendTimerSlot();

private:
    struct Column
    {
        int value = 0;
        std::unique_ptr<QTimer> sendTimer;
    };

    bool isColumn(int column) const;
    int clamped(int value) const;
    void reported(int column, int value);

    std::vector<Column> m_columns;
    int m_maximum = 127;
    int m_hoverColumn = -1;
};

} // namespace kez::ted::gui
