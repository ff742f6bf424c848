#pragma once

#include <QList>

namespace kez::dman::gui {

// The delays between connection attempts while the instrument's ports are
// offered but no connection is made: short at first, for an instrument that
// missed one answer, then a steady pace that costs little.
class ReconnectSchedule
{
public:
    static const QList<int> DefaultDelaysMs;

    explicit ReconnectSchedule(const QList<int> &delaysMs = DefaultDelaysMs);

    // The delay before the next attempt; the last one repeats for good.
    int next();
    // Back to the first delay.
    void restart() { m_step = 0; }

private:
    QList<int> m_delaysMs;
    int m_step = 0;
};

} // namespace kez::dman::gui
