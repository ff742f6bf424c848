/*
 * Shows a hovering drag as a pressed button and hands a drop's payload to
 * TrashLabel::trashDraggedItems(), which finds the source view.
 */
#include "trashbutton.h"

#include "trashlabel.h"

#include <QDragEnterEvent>
#include <QMessageBox>

namespace kez::dman::gui {

TrashButton::TrashButton(QWidget *parent) : QPushButton(parent) {}

void TrashButton::showButtonMessage()
{
    QMessageBox::about(this, QString(), tr("If you drop item to this button, delete items."));
}

void TrashButton::dragEnterEvent(QDragEnterEvent *event)
{
    event->acceptProposedAction();
    // Must come before setChecked(), which does nothing on a button that is not checkable.
    setCheckable(true);
    setChecked(true);
}

void TrashButton::dragLeaveEvent(QDragLeaveEvent *event)
{
    event->accept();
    release();
}

void TrashButton::dropEvent(QDropEvent *event)
{
    event->acceptProposedAction();
    release();
    TrashLabel::trashDraggedItems(event->mimeData());
}

void TrashButton::release()
{
    setChecked(false);
    setCheckable(false);
}

} // namespace kez::dman::gui
