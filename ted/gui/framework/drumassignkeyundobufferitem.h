#pragma once

#include "undobufferitem.h"

#include <QComboBox>
#include <QPointer>

namespace kez::ted::gui {

// A change of a selector combo box as one step (the drum editor's key
// assignment): applying selects the index before or after again, which runs
// the box's own handler.
class DrumAssignKeyUndoBufferItem : public UndoBufferItem
{
public:
    DrumAssignKeyUndoBufferItem() = default;
    DrumAssignKeyUndoBufferItem(const DrumAssignKeyUndoBufferItem &) = default;

    std::unique_ptr<UndoBufferItem> clone() const override;
    void apply(bool redo) override;

    QPointer<QComboBox> comboBox;
    int indexBefore = -1;
    int indexAfter = -1;
};

} // namespace kez::ted::gui
