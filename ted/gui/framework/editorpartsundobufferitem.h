#pragma once

#include "undobufferitem.h"

#include <QList>
#include <QString>

namespace kez::ted::gui {

class EditorPartsMixin;

// The edit of one or more parts as one step: per part the text before and
// after. Applying writes the texts back through the parts (stored and sent),
// except those already stored, and shows them again.
class EditorPartsUndoBufferItem : public UndoBufferItem
{
public:
    struct Entry
    {
        EditorPartsMixin *part = nullptr;
        QString oldValue;
        QString newValue;
    };

    EditorPartsUndoBufferItem() = default;
    EditorPartsUndoBufferItem(const EditorPartsUndoBufferItem &) = default;

    std::unique_ptr<UndoBufferItem> clone() const override;
    void apply(bool redo) override;
    // Some entry changes its text and every part has finished its edit.
    bool isValid() const override;

    // True while such an item applies itself, so that editors can tell undo
    // and redo from a user's edit.
    static bool isApplying();
    // Counts the applications of such items, so that editors can tell one
    // undo or redo from the next; 0 before the first.
    static quint64 applicationNumber();

    QList<Entry> entries;
};

} // namespace kez::ted::gui
