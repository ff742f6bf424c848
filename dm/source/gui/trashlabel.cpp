#include "trashlabel.h"

#include "basetreeview.h"
#include "mimedata.h"

#include <QDragEnterEvent>

namespace kez::dman::gui {

TrashLabel::TrashLabel(QWidget *parent)
    : QLabel(parent),
      m_normalPixmap(QStringLiteral(":/images/trash.png")),
      m_hoverPixmap(QStringLiteral(":/images/trash2.png"))
{
    setPixmap(m_normalPixmap);
}

void TrashLabel::trashDraggedItems(const QMimeData *data)
{
    const auto *payload = qobject_cast<const data::MimeData *>(data);
    if (!payload)
        return;
    // The source deletes what is selected in it: the items being dragged.
    if (auto *view = qobject_cast<BaseTreeView *>(payload->source))
        view->sendToTrash();
}

// Files from outside the program and payloads that may not be deleted
// (whole-instrument data, settings) are refused.
void TrashLabel::dragEnterEvent(QDragEnterEvent *event)
{
    const auto *payload = qobject_cast<const data::MimeData *>(event->mimeData());
    if (!payload || !payload->trashable) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setPixmap(m_hoverPixmap);
}

void TrashLabel::dragLeaveEvent(QDragLeaveEvent *event)
{
    event->accept();
    setPixmap(m_normalPixmap);
}

void TrashLabel::dropEvent(QDropEvent *event)
{
    event->acceptProposedAction();
    setPixmap(m_normalPixmap);
    trashDraggedItems(event->mimeData());
}

} // namespace kez::dman::gui
