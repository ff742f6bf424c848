/*
 * Keeps itself going through a queued signal: each pass of loop() sleeps for a slice or emits
 * timeout(), then queues the next pass.
 */
#include "timerthread.h"

#include <algorithm>

namespace kez::dman::etc {

TimerThread::TimerThread(int intervalMilliseconds)
    : m_interval(intervalMilliseconds)
    , m_ownerThread(QThread::currentThread())
{
    // Without this move loop() would run in the creating thread, as a QThread object lives there.
    moveToThread(this);
    connect(this, &TimerThread::proceed, this, &TimerThread::loop, Qt::QueuedConnection);
}

void TimerThread::run()
{
    m_clock.start();
    Q_EMIT proceed();
    QThread::run();
    // Has to happen here, since an object can only be moved out of a thread by that thread.
    moveToThread(m_ownerThread);
}

void TimerThread::loop()
{
    const qint64 remaining = m_interval - m_clock.elapsed();
    if (remaining > 0) {
        QThread::msleep(ulong(std::min<qint64>(remaining, MaxWaitSlice)));
    } else {
        Q_EMIT timeout();
        m_clock.restart();
    }
    Q_EMIT proceed();
}

} // namespace kez::dman::etc
