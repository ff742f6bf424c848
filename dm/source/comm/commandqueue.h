#pragma once

#include <QDeadlineTimer>
#include <QList>
#include <QMutex>
#include <QSharedPointer>
#include <QWaitCondition>

#include <array>

namespace kez::dman::comm {

class AbstractCommand;

// Five FIFO levels of commands, level 0 most urgent. Safe from any thread: the
// GUI thread enqueues and clears, the communication thread takes.
class CommandQueue
{
public:
    static constexpr int LevelCount = 5;

    // Queues nothing for a level outside 0..4.
    void enqueue(int level, const QSharedPointer<AbstractCommand> &command);
    int firstNonEmptyLevel() const;           // -1 when all levels are empty
    QSharedPointer<AbstractCommand> takeFirst(); // null when empty
    // Drops every queued command; each emits only dropped(), which ends the
    // wait of a synchronous caller. A running command is not affected.
    void clear();
    // The same for one level; nothing for a level outside 0..4.
    void clear(int level);
    bool isEmpty(int level) const;

    // Blocks until a command is queued, the deadline passes or endWaits() was
    // called; returns at once when one of them holds already. True when a
    // command is queued.
    bool waitForCommand(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    // Ends the wait in progress and every later one: a thread that stops must
    // not stay asleep in an idle wait.
    void endWaits();

private:
    int firstNonEmptyLevelLocked() const;

    mutable QMutex m_mutex;
    QWaitCondition m_commandQueued;
    bool m_waitsEnded = false;
    std::array<QList<QSharedPointer<AbstractCommand>>, LevelCount> m_levels;
};

} // namespace kez::dman::comm
