#include "conversioncontrol.h"

namespace kez::dman::audio {

void ConversionControl::setSuspended(bool suspended)
{
    QMutexLocker locker(&m_mutex);
    m_suspended = suspended;
    if (!suspended)
        m_resumed.wakeAll();
}

void ConversionControl::waitWhileSuspended()
{
    if (!m_suspended)
        return;
    QMutexLocker locker(&m_mutex);
    while (m_suspended)
        m_resumed.wait(&m_mutex);
}

} // namespace kez::dman::audio
