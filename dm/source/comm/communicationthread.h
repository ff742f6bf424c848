#pragma once

#include "commandqueue.h"

#include <QThread>

namespace kez::dman::comm {

// Runs queued commands one per turn of its own event loop, most urgent level
// first, so that a quit() is seen between commands. The object lives in its own
// thread while it runs and returns to its creator's thread when it ends, so the
// owner (which holds it without a QObject parent) can delete it after quit() and wait().
class CommunicationThread : public QThread
{
    Q_OBJECT
public:
    // How long an idle turn waits for a command before it turns again.
    static constexpr int IdleWaitMilliseconds = 5;

    CommunicationThread();

    CommandQueue &queue() { return m_queue; }

Q_SIGNALS:
    void proceed();

protected:
    void run() override;

private Q_SLOTS:
    void executeCommand();

private:
    QThread *const m_ownerThread;
    CommandQueue m_queue;
};

} // namespace kez::dman::comm
