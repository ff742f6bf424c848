/*
 * Replays a recorded set of lamp states, choosing the earlier or later set by direction.
 */
#include "synchronizerundobufferitem.h"

#include "illuminatedswitchbutton.h"
#include "undobuffer.h"

namespace kez::ted::gui {

std::unique_ptr<UndoBufferItem> SynchronizerUndoBufferItem::clone() const
{
    return std::make_unique<SynchronizerUndoBufferItem>(*this);
}

void SynchronizerUndoBufferItem::apply(bool redo)
{
    const QHash<IlluminatedSwitchButton *, bool> &states = redo ? statesAfter : statesBefore;
    // Without this, changes that setState() sets off could be appended to the same buffer as new
    // steps.
    UndoBuffer::SuspendScope suspended(buffer());
    for (auto it = states.cbegin(); it != states.cend(); ++it)
        it.key()->setState(it.value());
}

} // namespace kez::ted::gui
