/*
 * Stores recorded changes in a list and moves a cursor through it for undo and redo. append()
 * drops the items after the cursor, then adds a stamped clone and points the cursor at it. The
 * stepping methods return an item but do not apply it; that is up to the caller. Suspension is
 * counted per buffer and for all buffers together, so nested suspensions need as many resumes.
 */
#include "undobuffer.h"

#include "undobufferitem.h"

#include <algorithm>

namespace kez::ted::gui {

namespace {

int g_undoSuspendCount = 0;
// The sequence number of the last item recorded by any buffer.
quint64 g_lastSequence = 0;

} // namespace

UndoBuffer::SuspendScope::SuspendScope(UndoBuffer *buffer)
    : m_buffer(buffer)
{
    if (m_buffer)
        m_buffer->suspend();
}

UndoBuffer::SuspendScope::~SuspendScope()
{
    if (m_buffer)
        m_buffer->resume();
}

UndoBuffer::UndoBuffer(QObject *parent)
    : QObject(parent)
{
    clear();
}

UndoBuffer::~UndoBuffer() = default;

void UndoBuffer::clear()
{
    m_items.clear();
    m_cursor = 0;
    m_items.append(NullUndoBufferItem::nullItem());
    Q_EMIT changed();
}

void UndoBuffer::append(const UndoBufferItem &item)
{
    if (isSuspended() || isAllSuspended() || !item.isValid())
        return;
    removeItemsAfterCursor();
    QSharedPointer<UndoBufferItem> copy(item.clone().release());
    copy->setTimeStamp(QDateTime::currentDateTime());
    // Incremented first, so recorded items start at 1 and 0 keeps meaning unrecorded.
    copy->setSequence(++g_lastSequence);
    copy->setBuffer(this);
    m_items.append(copy);
    m_cursor = int(m_items.size()) - 1;
    Q_EMIT appended();
}

void UndoBuffer::removeAfterCurrent()
{
    removeItemsAfterCursor();
    Q_EMIT changed();
}

void UndoBuffer::remove(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    m_items.removeAt(index);
    // With the cursor at 3, removing item 1 shifts the current item to position 2.
    if (index <= m_cursor)
        --m_cursor;
    Q_EMIT changed();
}

void UndoBuffer::replace(int index, const UndoBufferItem &item)
{
    if (index < 0 || index >= m_items.size())
        return;
    QSharedPointer<UndoBufferItem> copy(item.clone().release());
    copy->setTimeStamp(m_items.at(index)->timeStamp());
    copy->setSequence(m_items.at(index)->sequence());
    copy->setBuffer(this);
    m_items[index] = copy;
    Q_EMIT changed();
}

UndoBufferItem *UndoBuffer::current()
{
    if (m_cursor < 0) {
        m_cursor = 0;
    } else if (m_cursor >= m_items.size()) {
        m_cursor = int(m_items.size()) - 1;
    } else {
        return m_items.at(m_cursor).data();
    }
    // The cursor is repaired but the null item is returned, which redoStep() relies on at the end
    // of the list: with 4 items the cursor goes from 3 to 4, is set back to 3, and nothing is
    // redone.
    return NullUndoBufferItem::nullItem().data();
}

UndoBufferItem *UndoBuffer::itemAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return NullUndoBufferItem::nullItem().data();
    return m_items.at(index).data();
}

UndoBufferItem *UndoBuffer::previous()
{
    return itemAt(m_cursor - 1);
}

UndoBufferItem *UndoBuffer::next()
{
    return itemAt(m_cursor + 1);
}

UndoBufferItem *UndoBuffer::setCursor(int index)
{
    m_cursor = index;
    return current();
}

UndoBufferItem *UndoBuffer::undoStep()
{
    // Fetched before the cursor moves, as this is the item to revert; at position 0 the cursor
    // stays.
    UndoBufferItem *item = current();
    if (m_cursor > 0)
        --m_cursor;
    return item;
}

UndoBufferItem *UndoBuffer::redoStep()
{
    ++m_cursor;
    return current();
}

void UndoBuffer::suspend()
{
    ++m_suspendCount;
}

void UndoBuffer::resume()
{
    // Stopping at 0 keeps a surplus resume from cancelling a later suspend.
    m_suspendCount = std::max(m_suspendCount - 1, 0);
}

void UndoBuffer::suspendAll()
{
    ++g_undoSuspendCount;
}

void UndoBuffer::resumeAll()
{
    g_undoSuspendCount = std::max(g_undoSuspendCount - 1, 0);
}

bool UndoBuffer::isAllSuspended()
{
    return g_undoSuspendCount > 0;
}

void UndoBuffer::removeItemsAfterCursor()
{
    while (m_cursor + 1 < m_items.size() && !m_items.isEmpty())
        m_items.removeLast();
}

} // namespace kez::ted::gui
