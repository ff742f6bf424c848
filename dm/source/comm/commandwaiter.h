#pragma once

#include <QMutex>
#include <QObject>
#include <QWaitCondition>

namespace kez::dman::comm {

class AbstractCommand;

// Lets a caller block until one queued command has given its answer, or was
// dropped from the queue without running (then no answer ever comes).
// Subclasses offer the slots that take the answer: connect the command to one
// of them directly, so it runs in the communication thread; they store the
// answer and call markAnswered(). watch() the command before queueing it.
class CommandWaiter : public QObject
{
    Q_OBJECT
public:
    explicit CommandWaiter(QObject *parent = nullptr);

    // Ends the wait also when the queue drops `command`.
    void watch(AbstractCommand *command);
    // Blocks the calling thread until the answer came (true) or the command
    // was dropped (false).
    bool wait();
    // As wait(), but the calling thread's event loop goes on meanwhile (a
    // window keeps painting, timers fire); user input is held back until the
    // wait has ended.
    bool waitProcessingEvents();
    bool isAnswered() const;

Q_SIGNALS:
    // The wait has ended; emitted in the thread that ended it, for queued
    // connections only (the waiter may be gone once the emission is over).
    void ended();

protected:
    // Called once the answer is stored.
    void markAnswered();

private Q_SLOTS:
    void commandDropped();

private:
    void end(bool answered);

    mutable QMutex m_mutex;
    QWaitCondition m_ended;
    bool m_isEnded = false;
    bool m_answered = false;
};

} // namespace kez::dman::comm
