/*
 * Draws level bars and turns mouse drags into a limited stream of valueChanged() signals. A press
 * or move goes through setValueAt() to setValue(), which stores the level and starts the column's
 * timer; the tick compares it with the timer's "prev" property and emits if they differ. A started
 * timer keeps ticking until reset() or the removal of its column. setValue() does not repaint, so
 * the mouse handlers call update() themselves.
 */
#include "levelmeter.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace kez::ted::gui {

namespace {

constexpr int DefaultColumnCount = 16;
constexpr int ColumnWidth = 24;
constexpr int MinimumHeight = 50;
constexpr int SendIntervalMs = 50;
constexpr int HoverAlpha = 48;
const char ColumnProperty[] = "column";
const char PreviousProperty[] = "prev";

} // namespace

LevelMeter::LevelMeter(QWidget *parent)
    : QWidget(parent)
{
    setMinimumHeight(MinimumHeight);
    // Without tracking, moves arrive only while a button is held, and the hover highlight would
    // not follow the pointer.
    setMouseTracking(true);
    setColumnCount(DefaultColumnCount);
}

// Defined here because deleting the timers needs the complete QTimer type. The columns go before
// the QWidget base does, and a dying timer leaves its parent's child list, so none is deleted
// twice.
LevelMeter::~LevelMeter() = default;

void LevelMeter::setColumnCount(int count)
{
    count = qMax(count, 0);
    while (columnCount() < count) {
        Column column;
        // A child of the meter, deleted with its column.
        column.sendTimer = std::make_unique<QTimer>(this);
        column.sendTimer->setInterval(SendIntervalMs);
        // The index stays right because columns are added and removed at the end alone.
        column.sendTimer->setProperty(ColumnProperty, columnCount());
        connect(column.sendTimer.get(), &QTimer::timeout, this, &LevelMeter::sendTimerSlot);
        m_columns.push_back(std::move(column));
    }
    while (columnCount() > count)
        m_columns.pop_back();
    if (m_hoverColumn >= count)
        m_hoverColumn = -1;
}

int LevelMeter::columnCount() const
{
    return int(m_columns.size());
}

bool LevelMeter::isColumn(int column) const
{
    return column >= 0 && column < columnCount();
}

int LevelMeter::clamped(int value) const
{
    return qBound(0, value, m_maximum);
}

void LevelMeter::setValue(int column, int value)
{
    if (!isColumn(column))
        return;
    m_columns[column].value = clamped(value);
    startSendTimer(column);
}

// The top edge means the maximum and the bottom edge 0; a drag beyond either is clamped. At height
// 100, y = 50 gives 0.5 * 127 = 63.5, stored as 63.
void LevelMeter::setValueAt(int x, int y)
{
    double level = 1.0 - double(y) / height();
    if (level <= 0)
        level = 0;
    else if (level > 1)
        level = 1;
    const int column = columnAt(x);
    if (column >= 0)
        setValue(column, int(level * m_maximum));
}

// Emits even if the value is unchanged and leaves "prev" alone, so reset() and sendTimerSlot()
// call reported() afterwards.
void LevelMeter::setValueAndNotify(int column, int value)
{
    if (!isColumn(column))
        return;
    m_columns[column].value = clamped(value);
    emit valueChanged(column, m_columns[column].value);
}

void LevelMeter::startSendTimer(int column)
{
    // A running timer is left alone: a restart at each mouse move would push the tick back, and a
    // fast drag would report nothing until it paused.
    if (isColumn(column) && !m_columns[column].sendTimer->isActive())
        m_columns[column].sendTimer->start();
}

int LevelMeter::value(int column) const
{
    return isColumn(column) ? m_columns[column].value : 0;
}

// What the receiver now holds, so that only a different value is reported next.
void LevelMeter::reported(int column, int value)
{
    m_columns[column].sendTimer->setProperty(PreviousProperty, value);
}

void LevelMeter::reset()
{
    for (int column = 0; column < columnCount(); ++column) {
        m_columns[column].sendTimer->stop();
        setValueAndNotify(column, 0);
        reported(column, 0);
    }
    update();
}

void LevelMeter::sendTimerSlot()
{
    auto *timer = qobject_cast<QTimer *>(sender());
    if (!timer)
        return;
    const int column = timer->property(ColumnProperty).toInt();
    if (!isColumn(column))
        return;
    // Copied before the signal goes out: if a receiver sets another value, "prev" still records
    // the one sent, and the next tick reports the newer.
    const int current = m_columns[column].value;
    const QVariant previous = timer->property(PreviousProperty);
    // A timer without "prev" has recorded no report yet, so its first tick sends even 0.
    if (!previous.isValid() || previous.toInt() != current)
        setValueAndNotify(column, current);
    reported(column, current);
}

int LevelMeter::columnAt(int x) const
{
    const int column = x / ColumnWidth; // truncates toward zero
    return isColumn(column) ? column : -1;
}

int LevelMeter::columnLeft(int column) const
{
    return ColumnWidth * column;
}

int LevelMeter::columnTop() const
{
    return 0;
}

int LevelMeter::columnWidth() const
{
    return ColumnWidth;
}

int LevelMeter::columnHeight() const
{
    return height();
}

void LevelMeter::mousePressEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = event->position().toPoint();
    setValueAt(at.x(), at.y());
    update();
}

void LevelMeter::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    const bool editing = event->buttons() & Qt::LeftButton;
    if (editing)
        setValueAt(at.x(), at.y());
    const int column = columnAt(at.x());
    // A drag repaints even within one column, as the bar may have changed.
    if (!editing && column == m_hoverColumn)
        return;
    m_hoverColumn = column;
    update();
}

void LevelMeter::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hoverColumn = -1;
    update();
}

void LevelMeter::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    for (int column = 0; column < columnCount(); ++column)
        drawColumn(&painter, column);
    if (m_hoverColumn >= 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, HoverAlpha));
        const int left = columnLeft(m_hoverColumn);
        painter.drawRect(QRect(QPoint(left, 0), QPoint(left + ColumnWidth - 1, height() - 1)));
    }
}

void LevelMeter::drawColumn(QPainter *painter, int column) const
{
    const int left = columnLeft(column);
    const int h = height();
    painter->setPen(Qt::NoPen);
    QLinearGradient gradient(left, 0, left + ColumnWidth, 0);
    gradient.setColorAt(0, Qt::black);
    gradient.setColorAt(1, Qt::darkGray);
    painter->fillRect(QRect(QPoint(left, 0), QPoint(left + ColumnWidth - 1, h - 1)), gradient);

    gradient.setColorAt(0, QColor(0, 255, 0));
    gradient.setColorAt(1, QColor(0, 160, 0));
    // At height 100 the value 64 gives int(0.496 * 100) = 49. The bar keeps the full height h from
    // there and is clipped at the widget's bottom, so 0 shows nothing.
    const int top = int((1.0 - double(value(column)) / m_maximum) * h);
    painter->fillRect(QRect(QPoint(left, top), QPoint(left + ColumnWidth - 1, top + h - 1)), gradient);
}

} // namespace kez::ted::gui
