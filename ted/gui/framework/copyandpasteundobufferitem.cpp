/*
 * Undoes or redoes a paste by writing one side of each entry into the editor's container, then
 * showing the result.
 */
#include "copyandpasteundobufferitem.h"

#include "editorwidgetbase.h"
#include "psdatacontainer.h"
#include "undobuffer.h"

namespace kez::ted::gui {

std::unique_ptr<UndoBufferItem> CopyAndPasteUndoBufferItem::clone() const
{
    return std::make_unique<CopyAndPasteUndoBufferItem>(*this);
}

void CopyAndPasteUndoBufferItem::apply(bool redo)
{
    if (!editor)
        return;
    // Lives until the function returns, so it spans the reload of the parts as well as the writes.
    UndoBuffer::SuspendScope suspended(buffer());
    if (data::PsDataContainer *container = editor->psDataContainer()) {
        for (const Entry &entry : std::as_const(entries)) {
            const QString &text = redo ? entry.newValue : entry.oldValue;
            // A path the set did not hold before the paste is taken away again.
            if (text.isNull())
                container->removeValueText(entry.key);
            else
                container->setValueText(entry.key, text);
        }
    }
    editor->loadAllPartValues();
}

} // namespace kez::ted::gui
