/*
 * Hands commands from the threads that queue them to the one that takes them, lowest level number
 * first and oldest first within a level. One mutex guards the lists and the end flag, and
 * enqueue() and endWaits() wake waiting threads under it. Commands dropped by a clear are notified
 * only after the lock is released.
 */
#include "commandqueue.h"

#include "abstractcommand.h"
#include "commlogging.h"

namespace kez::dman::comm {

namespace {

// Called outside the lock: whoever waits for a dropped command wakes up; the
// commands are released when the caller's list goes.
void releaseDropped(const QList<QSharedPointer<AbstractCommand>> &dropped)
{
    for (const QSharedPointer<AbstractCommand> &command : dropped)
        command->notifyDropped();
}

} // namespace

void CommandQueue::enqueue(int level, const QSharedPointer<AbstractCommand> &command)
{
    if (level < 0 || level >= LevelCount) {
        qCWarning(lcComm) << "command queued at invalid level" << level << "dropped";
        return;
    }
    QMutexLocker locker(&m_mutex);
    m_levels[level].append(command);
    m_commandQueued.wakeAll();
}

// The caller must hold m_mutex; it is not recursive, so methods that already hold it call this and
// not firstNonEmptyLevel().
int CommandQueue::firstNonEmptyLevelLocked() const
{
    for (int level = 0; level < LevelCount; ++level) {
        if (!m_levels[level].isEmpty())
            return level;
    }
    return -1;
}

int CommandQueue::firstNonEmptyLevel() const
{
    QMutexLocker locker(&m_mutex);
    return firstNonEmptyLevelLocked();
}

QSharedPointer<AbstractCommand> CommandQueue::takeFirst()
{
    QMutexLocker locker(&m_mutex);
    const int level = firstNonEmptyLevelLocked();
    return level < 0 ? QSharedPointer<AbstractCommand>() : m_levels[level].takeFirst();
}

void CommandQueue::clear()
{
    std::array<QList<QSharedPointer<AbstractCommand>>, LevelCount> dropped;
    {
        QMutexLocker locker(&m_mutex);
        // Swapping empties all levels in one move under the lock, so a command queued afterwards
        // is kept.
        dropped.swap(m_levels);
    }
    for (const auto &level : dropped)
        releaseDropped(level);
}

void CommandQueue::clear(int level)
{
    if (level < 0 || level >= LevelCount)
        return;
    QList<QSharedPointer<AbstractCommand>> dropped;
    {
        QMutexLocker locker(&m_mutex);
        dropped.swap(m_levels[level]);
    }
    releaseDropped(dropped);
}

bool CommandQueue::isEmpty(int level) const
{
    QMutexLocker locker(&m_mutex);
    return level < 0 || level >= LevelCount || m_levels[level].isEmpty();
}

bool CommandQueue::waitForCommand(QDeadlineTimer deadline)
{
    QMutexLocker locker(&m_mutex);
    // Tested again after each wake-up, which may be spurious or come after another thread took the
    // command.
    while (firstNonEmptyLevelLocked() < 0 && !m_waitsEnded) {
        if (!m_commandQueued.wait(&m_mutex, deadline))
            break; // the deadline passed
    }
    return firstNonEmptyLevelLocked() >= 0;
}

void CommandQueue::endWaits()
{
    QMutexLocker locker(&m_mutex);
    // Set under the lock, so a thread between its test and its sleep cannot miss it.
    m_waitsEnded = true;
    m_commandQueued.wakeAll();
}

} // namespace kez::dman::comm
