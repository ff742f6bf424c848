#pragma once

#include <QDateTime>
#include <QSharedPointer>

#include <memory>

namespace kez::ted::gui {

class UndoBuffer;

// One undoable change. A buffer holds clones of the items it is given; a
// clone carries the item's own fields but no time stamp and no buffer.
class UndoBufferItem
{
public:
    UndoBufferItem() = default;
    virtual ~UndoBufferItem();
    UndoBufferItem &operator=(const UndoBufferItem &) = delete;

    virtual std::unique_ptr<UndoBufferItem> clone() const = 0;
    // Puts the state after the change back (redo) or the state before it.
    virtual void apply(bool redo) = 0;
    // Whether a buffer keeps the item when it is appended.
    virtual bool isValid() const;

    // Null until the item is recorded.
    QDateTime timeStamp() const { return m_timeStamp; }
    void setTimeStamp(const QDateTime &stamp) { m_timeStamp = stamp; }
    // Where the item stands among every item recorded by any buffer: a later
    // recording has a greater number, also within the same millisecond. 0
    // until the item is recorded.
    quint64 sequence() const { return m_sequence; }
    void setSequence(quint64 sequence) { m_sequence = sequence; }
    // The buffer that holds the item (not owned); null until recorded.
    UndoBuffer *buffer() const { return m_buffer; }
    void setBuffer(UndoBuffer *buffer) { m_buffer = buffer; }

protected:
    // A copy is an unrecorded item: no time stamp, no buffer.
    UndoBufferItem(const UndoBufferItem &) {}

private:
    QDateTime m_timeStamp;
    quint64 m_sequence = 0;
    UndoBuffer *m_buffer = nullptr;
};

// The item at position 0 of every buffer: nothing to undo. Undo and redo
// never apply it.
class NullUndoBufferItem : public UndoBufferItem
{
public:
    NullUndoBufferItem() = default;

    std::unique_ptr<UndoBufferItem> clone() const override;
    void apply(bool redo) override;

    // The one shared null item.
    static const QSharedPointer<UndoBufferItem> &nullItem();
};

} // namespace kez::ted::gui
