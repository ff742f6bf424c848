#pragma once

#include <QLabel>
#include <QPixmap>

class QMimeData;

namespace kez::dman::gui {

// A trash can beside the data views: items of a view dropped on it are
// deleted by that view (its sendToTrash()). Only payloads marked trashable
// are taken; the can lights up while one is over it.
class TrashLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TrashLabel(QWidget *parent = nullptr);

    // Asks the view that started the drag of `data` to delete its selected
    // items; nothing for a payload of another source.
    static void trashDraggedItems(const QMimeData *data);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QPixmap m_normalPixmap;
    QPixmap m_hoverPixmap;
};

} // namespace kez::dman::gui
