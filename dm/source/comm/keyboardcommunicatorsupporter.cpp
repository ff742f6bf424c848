/*
 * Passes one answer between threads: a slot stores it and sets the flag, and wait() sleeps until
 * then.
 */
#include "keyboardcommunicatorsupporter.h"

namespace kez::dman::comm {

KeyboardCommunicatorSupporter::KeyboardCommunicatorSupporter(QObject *parent)
    : QObject(parent)
{
}

void KeyboardCommunicatorSupporter::stringSlot(const QString &text)
{
    m_text = text;
    markAnswered();
}

void KeyboardCommunicatorSupporter::IntListSlot(const QVariant &value)
{
    // A value of another type becomes an empty list but still counts as an answer, so the caller
    // is released.
    m_list = value.canConvert<QList<unsigned>>() ? value.value<QList<unsigned>>() : QList<unsigned>();
    markAnswered();
}

void KeyboardCommunicatorSupporter::markAnswered()
{
    // Setting the flag under the mutex keeps the wake-up from falling between a waiter's test and
    // its sleep.
    QMutexLocker locker(&m_mutex);
    m_answered.store(true, std::memory_order_release);
    m_answeredCondition.wakeAll();
}

void KeyboardCommunicatorSupporter::wait()
{
    QMutexLocker locker(&m_mutex);
    while (!isAnswered())
        m_answeredCondition.wait(&m_mutex);
}

} // namespace kez::dman::comm
