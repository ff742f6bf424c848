#include "communicationthread.h"

#include "abstractcommand.h"

namespace kez::dman::comm {

CommunicationThread::CommunicationThread()
    : m_ownerThread(QThread::currentThread())
{
    moveToThread(this);
    connect(this, &CommunicationThread::proceed, this, &CommunicationThread::executeCommand,
            Qt::QueuedConnection);
}

void CommunicationThread::stop()
{
    quit(); // first, so that the woken turn finds the loop ending
    m_queue.endWaits();
}

void CommunicationThread::run()
{
    Q_EMIT proceed();
    QThread::run();
    moveToThread(m_ownerThread);
}

void CommunicationThread::executeCommand()
{
    ++m_turns;
    QSharedPointer<AbstractCommand> command = m_queue.takeFirst();
    if (!command && m_queue.waitForCommand())
        command = m_queue.takeFirst();
    if (command)
        command->execute(); // released here unless a synchronous caller still holds it
    Q_EMIT proceed();
}

} // namespace kez::dman::comm
