#pragma once

#include "undobufferitem.h"

#include <QHash>

namespace kez {
class IlluminatedSwitchButton;
}

namespace kez::ted::gui {

// A change of sync lamps as one step: applying sets each lamp to its state
// before or after the change, which for a sync button switches its group.
class SynchronizerUndoBufferItem : public UndoBufferItem
{
public:
    SynchronizerUndoBufferItem() = default;
    SynchronizerUndoBufferItem(const SynchronizerUndoBufferItem &) = default;

    std::unique_ptr<UndoBufferItem> clone() const override;
    void apply(bool redo) override;

    QHash<IlluminatedSwitchButton *, bool> statesBefore;
    QHash<IlluminatedSwitchButton *, bool> statesAfter;
};

} // namespace kez::ted::gui
