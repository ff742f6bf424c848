/*
 * Undoes or redoes an edit by writing the before or after text of its entries back through their
 * parts. While apply() runs, a flag shared by all such items is up and the buffer is suspended, so
 * that these writes add no step of their own.
 */
#include "editorpartsundobufferitem.h"

#include "editorpartsmixin.h"
#include "editorwidgetbase.h"
#include "psdatacontainer.h"
#include "undobuffer.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace kez::ted::gui {

namespace {

bool g_applying = false;
quint64 g_applicationNumber = 0;

bool isStoredAs(const data::PsDataContainer *container, const EditorPartsMixin *part, const QString &text)
{
    return container && part->psDataValue(container) == text;
}

} // namespace

std::unique_ptr<UndoBufferItem> EditorPartsUndoBufferItem::clone() const
{
    return std::make_unique<EditorPartsUndoBufferItem>(*this);
}

void EditorPartsUndoBufferItem::apply(bool redo)
{
    ++g_applicationNumber;
    // The rollback restores the former value, so a nested application leaves the flag up for the
    // outer one, and an exception does not leave it stuck.
    QScopedValueRollback<bool> applying(g_applying, true);
    UndoBuffer::SuspendScope suspended(buffer());
    for (const Entry &entry : std::as_const(entries)) {
        // A part without an editor has no container to write to and is passed over, while the
        // other entries are still applied.
        EditorWidgetBase *editor = entry.part->editor();
        if (!editor)
            continue;
        // A part the step leaves as it is stored is neither written nor sent again.
        data::PsDataContainer *container = editor->psDataContainer();
        const QString &text = redo ? entry.newValue : entry.oldValue;
        if (!isStoredAs(container, entry.part, text))
            entry.part->setPsDataValue(container, text);
        editor->reloadPartValue(entry.part);
    }
}

bool EditorPartsUndoBufferItem::isValid() const
{
    if (entries.isEmpty())
        return false;
    if (std::any_of(entries.cbegin(), entries.cend(), [](const Entry &e) { return !e.part->isEditFinished(); }))
        return false;
    return std::any_of(entries.cbegin(), entries.cend(), [](const Entry &e) { return e.oldValue != e.newValue; });
}

bool EditorPartsUndoBufferItem::isApplying()
{
    return g_applying;
}

quint64 EditorPartsUndoBufferItem::applicationNumber()
{
    return g_applicationNumber;
}

} // namespace kez::ted::gui
