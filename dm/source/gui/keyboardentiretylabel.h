#pragma once

#include <QLabel>
#include <QPoint>

class QDrag;
class QMimeData;

namespace kez::dman::gui {

// The picture of the instrument that stands for its whole user memory. With
// dragging on it can be dragged onto a PC folder (a backup of everything); a
// backup or package file dropped on it is reported for sending.
class KeyboardEntiretyLabel : public QLabel
{
    Q_OBJECT
public:
    explicit KeyboardEntiretyLabel(QWidget *parent = nullptr);

    void setDragEnabled(bool enabled) { m_dragEnabled = enabled; }
    bool dragEnabled() const { return m_dragEnabled; }

Q_SIGNALS:
    // Absolute paths of a dropped backup or package file.
    void backupFileDropped(const QString &path);
    void packageFileDropped(const QString &path);

protected:
    // Runs the drag (blocking until it ends); replaced by tests.
    virtual Qt::DropAction execDrag(QDrag *drag);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Only one file dragged from a PC folder list is taken.
    static bool isSingleFile(const QMimeData *data);
    void startDrag();

    QPoint m_pressPoint;
    bool m_dragEnabled = false;
};

} // namespace kez::dman::gui
