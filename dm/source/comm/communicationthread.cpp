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

void CommunicationThread::run()
{
    Q_EMIT proceed();
    QThread::run();
    moveToThread(m_ownerThread);
}

void CommunicationThread::executeCommand()
{
    if (QSharedPointer<AbstractCommand> command = m_queue.takeFirst())
        command->execute(); // released here unless a synchronous caller still holds it
    else
        m_queue.waitForCommand(IdleWaitMilliseconds);
    Q_EMIT proceed();
}

} // namespace kez::dman::comm
