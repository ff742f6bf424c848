/*
 * Keeps the announced value for the waiting thread; storing it before markAnswered() lets value()
 * read it without a lock of its own.
 */
#include "finishwaiter.h"

namespace kez::ted::comm {

FinishWaiter::FinishWaiter(QObject *parent)
    : CommandWaiter(parent)
{
}

void FinishWaiter::finishSlot(const QVariant &value)
{
    m_value = value;
    markAnswered();
}

QVariant FinishWaiter::value() const
{
    return isAnswered() ? m_value : QVariant();
}

} // namespace kez::ted::comm
