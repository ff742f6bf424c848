#include "finishwaiter.h"

namespace kez::ted::comm {

FinishWaiter::FinishWaiter(QObject *parent)
    : QObject(parent)
{
}

void FinishWaiter::finishSlot(const QVariant &value)
{
    QMutexLocker locker(&m_mutex);
    m_value = value;
    m_finished = true;
    m_finishedCondition.wakeAll();
}

void FinishWaiter::wait()
{
    QMutexLocker locker(&m_mutex);
    while (!m_finished)
        m_finishedCondition.wait(&m_mutex);
}

QVariant FinishWaiter::value() const
{
    QMutexLocker locker(&m_mutex);
    return m_value;
}

} // namespace kez::ted::comm
