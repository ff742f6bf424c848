/*
 * Lets the base view handle a drop first, then passes the view's own drags on to the derived list.
 */
#include "remotetreeview.h"

#include <QDropEvent>

namespace kez::dman::gui {

RemoteTreeView::RemoteTreeView(QWidget *parent) : BaseTreeView(parent) {}

bool RemoteTreeView::acceptsUrlDrops() const
{
    return false;
}

void RemoteTreeView::dropEvent(QDropEvent *event)
{
    BaseTreeView::dropEvent(event);
    if (!isOwnDrag(event))
        return;
    const QModelIndex target = indexAt(event->position().toPoint());
    // A drop on empty space has no row to act on.
    if (!target.isValid())
        return;
    processInternalDrop(target, event->mimeData());
    event->accept();
}

} // namespace kez::dman::gui
