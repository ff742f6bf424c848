/*
 * Keeps an atomic cancel flag; cancel() sets it before emitting, so directly connected slots
 * already see it.
 */
#include "heavyprocessmessenger.h"

namespace kez::ted::data {

HeavyProcessMessenger::HeavyProcessMessenger(QObject *parent)
    : QObject(parent)
{
}

void HeavyProcessMessenger::clearCancelled()
{
    m_cancelled = false;
}

void HeavyProcessMessenger::cancel()
{
    m_cancelled = true;
    Q_EMIT cancelSignal();
}

} // namespace kez::ted::data
