/*
 * Hands out the configured delays in order, then stays on the last one.
 */
#include "reconnectschedule.h"

namespace kez::dman::gui {

const QList<int> ReconnectSchedule::DefaultDelaysMs = {1000, 2000, 4000, 10000};

// An empty list takes the defaults, since next() needs at least one entry to index.
ReconnectSchedule::ReconnectSchedule(const QList<int> &delaysMs)
    : m_delaysMs(delaysMs.isEmpty() ? DefaultDelaysMs : delaysMs)
{
}

int ReconnectSchedule::next()
{
    const int delay = m_delaysMs.at(qMin(m_step, int(m_delaysMs.size()) - 1));
    if (m_step < m_delaysMs.size())
        ++m_step;
    return delay;
}

} // namespace kez::dman::gui
