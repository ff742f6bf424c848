/*
 * Sleeps on the thread that runs the command, then finishes.
 */
#include "waitcommand.h"

#include <QThread>

namespace kez::ted::comm {

WaitCommand::WaitCommand(int milliseconds, QObject *parent)
    : AbstractCommand(nullptr, parent)
    , m_milliseconds(milliseconds)
{
}

void WaitCommand::step()
{
    // A negative time would turn into a huge unsigned one, so it counts as 0.
    QThread::msleep(ulong(qMax(m_milliseconds, 0)));
    finish();
}

} // namespace kez::ted::comm
