/*
 * Undoes or redoes a combo box selection by setting one of two stored indexes, with the undo
 * buffer suspended meanwhile.
 */
#include "drumassignkeyundobufferitem.h"

#include "undobuffer.h"

namespace kez::ted::gui {

std::unique_ptr<UndoBufferItem> DrumAssignKeyUndoBufferItem::clone() const
{
    return std::make_unique<DrumAssignKeyUndoBufferItem>(*this);
}

void DrumAssignKeyUndoBufferItem::apply(bool redo)
{
    if (!comboBox)
        return;
    UndoBuffer::SuspendScope suspended(buffer());
    comboBox->setCurrentIndex(redo ? indexAfter : indexBefore);
}

} // namespace kez::ted::gui
