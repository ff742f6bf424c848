/*
 * Feeds commands to the communication thread, keeps the ports' open state and spreads one
 * command's failure to the others. Commands come in through connectCancel() and enqueue(); a
 * failing one emits cancelRequested(), which relayCancel() passes on to the wired commands. While
 * a Batch is open, that failure also reaches commands wired later.
 */
#include "basekeyboardcommunicator.h"

#include "abstractcommand.h"
#include "communicationthread.h"
#include "devicehandler.h"

#include <atomic>

namespace kez::dman::comm {

QRecursiveMutex BaseKeyboardCommunicator::s_instanceMutex;
// Turns null by itself when the communicator is destroyed.
QPointer<BaseKeyboardCommunicator> BaseKeyboardCommunicator::s_instance;

namespace {
std::atomic<bool> g_searchOnCreation{true};
}

void BaseKeyboardCommunicator::setSearchOnCreation(bool search)
{
    g_searchOnCreation = search;
}

BaseKeyboardCommunicator::BaseKeyboardCommunicator(QObject *parent)
    : QObject(parent)
    , m_handler(std::make_unique<midi::DeviceHandler>())
{
    if (g_searchOnCreation)
        m_opened = m_handler->openBySearch();
    m_thread = std::make_unique<CommunicationThread>();
    m_thread->start(QThread::InheritPriority);
}

BaseKeyboardCommunicator::~BaseKeyboardCommunicator()
{
    // The thread must have ended before the handler closes its ports, since the commands it runs
    // use them.
    m_thread->stop();
    m_thread->wait();
    clearQueue(); // wakes whoever waits for a command still queued
    m_thread.reset();
    m_handler->close();
}

bool BaseKeyboardCommunicator::open()
{
    clearQueue();
    const bool opened = m_handler->openBySearch();
    m_opened = opened;
    return opened;
}

bool BaseKeyboardCommunicator::open(const QString &inName, const QString &outName)
{
    clearQueue();
    const bool opened = m_handler->open(inName, outName);
    m_opened = opened;
    return opened;
}

void BaseKeyboardCommunicator::close()
{
    m_handler->close();
    m_opened = false;
}

BaseKeyboardCommunicator::Batch::Batch(BaseKeyboardCommunicator *communicator)
    : m_communicator(communicator)
{
    // Only the outermost batch clears the mark: an inner one takes the count from 1 to 2 and keeps
    // a failure already met.
    if (m_communicator && m_communicator->m_openBatches++ == 0)
        m_communicator->m_batchCalledOff = false;
}

BaseKeyboardCommunicator::Batch::~Batch()
{
    if (m_communicator)
        --m_communicator->m_openBatches;
}

void BaseKeyboardCommunicator::connectCancel(AbstractCommand *command)
{
    // Direct connections set the cancel flags at once, in the thread that met the failure, without
    // waiting for an event loop. AbstractCommand::cancel() writes only atomics, so this works
    // across threads.
    connect(command, &AbstractCommand::cancelRequested, this, &BaseKeyboardCommunicator::relayCancel,
            Qt::DirectConnection);
    connect(this, &BaseKeyboardCommunicator::cancelRequestedFromCommand, command,
            &AbstractCommand::cancel, Qt::DirectConnection);
    // Registered by an open batch after a failure: called off as if it had
    // been queued when the failure came.
    if (m_openBatches > 0 && m_batchCalledOff)
        command->cancel();
}

void BaseKeyboardCommunicator::relayCancel()
{
    // Marked before the signal goes out, while connectCancel() connects before it reads the mark:
    // a command wired to an open batch at that very moment is cancelled one way or the other.
    m_batchCalledOff = true;
    Q_EMIT cancelRequestedFromCommand();
}

void BaseKeyboardCommunicator::clearQueue()
{
    m_thread->queue().clear();
}

void BaseKeyboardCommunicator::clearQueueLevel(int level)
{
    m_thread->queue().clear(level);
}

bool BaseKeyboardCommunicator::isQueueEmpty(int level) const
{
    return m_thread->queue().isEmpty(level);
}

quint64 BaseKeyboardCommunicator::communicationTurnCount() const
{
    return m_thread->turnCount();
}

void BaseKeyboardCommunicator::enqueue(int level, const QSharedPointer<AbstractCommand> &command)
{
    m_thread->queue().enqueue(level, command);
    // Announced after queueing, so a listener never hears of a heavy command before it was queued.
    if (level == HeavyLevel)
        Q_EMIT newHeavyCommandRegistered();
}

} // namespace kez::dman::comm
