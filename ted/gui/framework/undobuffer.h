#pragma once

#include <QList>
#include <QObject>
#include <QSharedPointer>

namespace kez::ted::gui {

class UndoBufferItem;

// The undo history of one parameter set: a list of items with a cursor on the
// item the next undo reverts; the items after it are the redo steps. Position
// 0 holds the null item, so the cursor is 0 when nothing can be undone. No
// limit on the number of steps, no merging. While the buffer, or all buffers,
// are suspended, appended items are ignored. GUI thread only.
class UndoBuffer : public QObject
{
    Q_OBJECT
public:
    // Suspends a buffer for the life of the scope (a null buffer is ignored),
    // also when an exception leaves it.
    class SuspendScope
    {
    public:
        explicit SuspendScope(UndoBuffer *buffer);
        ~SuspendScope();
        SuspendScope(const SuspendScope &) = delete;
        SuspendScope &operator=(const SuspendScope &) = delete;

    private:
        UndoBuffer *m_buffer;
    };

    explicit UndoBuffer(QObject *parent = nullptr);
    ~UndoBuffer() override;

    // Only the null item remains.
    void clear();
    // Records a clone of a valid item, stamped now and numbered after every
    // item recorded before by any buffer, in place of the redo steps.
    void append(const UndoBufferItem &item);
    void removeAfterCurrent();
    // Deletes the item; the cursor follows when the item was at or before it.
    void remove(int index);
    // Puts a clone of the item in the place, keeping the old time stamp and number.
    void replace(int index, const UndoBufferItem &item);

    // The item at the cursor; a cursor out of range is brought back into it
    // and the null item is answered.
    UndoBufferItem *current();
    // The item at the position (the null item out of range); the cursor stays.
    UndoBufferItem *itemAt(int index);
    UndoBufferItem *previous();
    UndoBufferItem *next();
    UndoBufferItem *setCursor(int index);
    // The item to revert, the cursor moved back before it (never below 0).
    UndoBufferItem *undoStep();
    // The cursor moved forward, the item to apply there.
    UndoBufferItem *redoStep();
    bool isCursorAtFirst() const { return m_cursor == 0; }
    bool isCursorAtLast() const { return m_cursor == m_items.size() - 1; }
    int count() const { return int(m_items.size()); }
    int cursor() const { return m_cursor; }

    void suspend();
    void resume();
    bool isSuspended() const { return m_suspendCount > 0; }
    static void suspendAll();
    static void resumeAll();
    static bool isAllSuspended();

Q_SIGNALS:
    void appended();
    void changed();

protected:
    void removeItemsAfterCursor();

private:
    QList<QSharedPointer<UndoBufferItem>> m_items;
    int m_cursor = 0;
    int m_suspendCount = 0;
};

} // namespace kez::ted::gui
