#pragma once

#include "commandqueue.h"

#include <QThread>

#include <atomic>

namespace kez::dman::comm {

// Runs queued commands one per turn of its own event loop, most urgent level
// first, so that a quit is seen between commands. An idle turn sleeps on the
// queue until a command arrives, so the idle thread costs no processor time;
// each command keeps its own reply time-outs while it runs. The object lives
// in its own thread while it runs and returns to its creator's thread when it
// ends, so the owner (which holds it without a QObject parent) can delete it
// after stop() and wait().
class CommunicationThread : public QThread
{
    Q_OBJECT
public:
    CommunicationThread();

    CommandQueue &queue() { return m_queue; }

    // Ends the event loop after the running command (if any) and wakes an idle
    // turn; wait() then returns once the thread has ended. Use this, not
    // quit(), which cannot reach a turn asleep on the queue.
    void stop();

    // How many turns the loop has begun, for tests and benchmarks: an idle
    // thread begins no new turn until a command arrives or it stops.
    quint64 turnCount() const { return m_turns; }

Q_SIGNALS:
    void proceed();

protected:
    void run() override;

private Q_SLOTS:
    void executeCommand();

private:
    QThread *const m_ownerThread;
    CommandQueue m_queue;
    std::atomic<quint64> m_turns{0};
};

} // namespace kez::dman::comm
