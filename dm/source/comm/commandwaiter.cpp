/*
 * Carries a command's outcome from the thread that runs or drops it to the thread that waits. Both
 * endings meet in end(), which sets two flags under the mutex, emits ended() and wakes the
 * condition.
 */
#include "commandwaiter.h"

#include "abstractcommand.h"

#include <QEventLoop>

namespace kez::dman::comm {

CommandWaiter::CommandWaiter(QObject *parent)
    : QObject(parent)
{
}

void CommandWaiter::watch(AbstractCommand *command)
{
    // Direct, because a queued slot would need the event loop of a thread that may be blocked in
    // wait().
    connect(command, &AbstractCommand::dropped, this, &CommandWaiter::commandDropped, Qt::DirectConnection);
}

bool CommandWaiter::wait()
{
    QMutexLocker locker(&m_mutex);
    while (!m_isEnded)
        m_ended.wait(&m_mutex);
    return m_answered;
}

bool CommandWaiter::waitProcessingEvents()
{
    QEventLoop loop;
    // Connected before the flag is read, so an ending between that check and exec() still posts a
    // quit to the loop.
    connect(this, &CommandWaiter::ended, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    {
        QMutexLocker locker(&m_mutex);
        if (m_isEnded)
            return m_answered;
    }
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Should the loop have been left for another reason, this blocks until the real ending.
    return wait();
}

bool CommandWaiter::isAnswered() const
{
    QMutexLocker locker(&m_mutex);
    return m_answered;
}

void CommandWaiter::markAnswered()
{
    end(true);
}

void CommandWaiter::commandDropped()
{
    end(false);
}

void CommandWaiter::end(bool answered)
{
    QMutexLocker locker(&m_mutex);
    // The first ending counts: a drop reported after an answer changes nothing.
    if (m_isEnded)
        return;
    m_isEnded = true;
    m_answered = answered;
    // Under the lock: once it is released the waiter may return and be gone.
    Q_EMIT ended();
    m_ended.wakeAll();
}

} // namespace kez::dman::comm
