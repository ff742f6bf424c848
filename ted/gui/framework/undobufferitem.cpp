/*
 * Supplies the default behaviour of undo items: valid unless overridden, with a null item that
 * does nothing when applied.
 */
#include "undobufferitem.h"

namespace kez::ted::gui {

UndoBufferItem::~UndoBufferItem() = default;

bool UndoBufferItem::isValid() const
{
    return true;
}

std::unique_ptr<UndoBufferItem> NullUndoBufferItem::clone() const
{
    return std::make_unique<NullUndoBufferItem>();
}

void NullUndoBufferItem::apply(bool)
{
}

const QSharedPointer<UndoBufferItem> &NullUndoBufferItem::nullItem()
{
    // Created on the first call, then shared by the buffers.
    static const QSharedPointer<UndoBufferItem> item(new NullUndoBufferItem);
    return item;
}

} // namespace kez::ted::gui
