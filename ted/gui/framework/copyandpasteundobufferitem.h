#pragma once

#include "undobufferitem.h"

#include <QList>
#include <QPointer>
#include <QString>

namespace kez::ted::gui {

class EditorWidgetBase;

// A paste as one step: the texts before and after under each parameter path
// of the editor's container, a null text for a path the set did not hold.
// Applying writes them (stored and sent; a null text drops the path) and
// reloads the editor's parts. Kept also without entries.
class CopyAndPasteUndoBufferItem : public UndoBufferItem
{
public:
    struct Entry
    {
        QString key;
        QString oldValue;
        QString newValue;
    };

    CopyAndPasteUndoBufferItem() = default;
    CopyAndPasteUndoBufferItem(const CopyAndPasteUndoBufferItem &) = default;

    std::unique_ptr<UndoBufferItem> clone() const override;
    void apply(bool redo) override;

    QPointer<EditorWidgetBase> editor;
    QList<Entry> entries;
};

} // namespace kez::ted::gui
