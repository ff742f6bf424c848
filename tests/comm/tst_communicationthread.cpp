/*
 * Checks how CommunicationThread works through its CommandQueue: the order across levels, what
 * clearing drops, rejected levels, waking from idle, and stopping. Where the queue must be
 * arranged undisturbed, BusyThread parks the thread inside a blocker command, the test fills or
 * clears the queue, then releases the blocker and reads the names that the commands wrote to a
 * RunLog. Two tests use a bare CommandQueue, since what they check needs no thread.
 */
#include "commandwaiter.h"
#include "communicationthread.h"
#include "scriptedcommand.h"

#include <QMutex>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace kez::dman::comm;

namespace {

// Shared record of which commands ran, in order, across threads.
struct RunLog
{
    // Guards names: add() is called from the running command's step while the test calls
    // snapshot() from its own thread.
    QMutex mutex;
    QStringList names;
    void add(const QString &name)
    {
        QMutexLocker locker(&mutex);
        names << name;
    }
    // Returns a copy made under the lock, so a comparison works on a list that cannot change
    // halfway.
    QStringList snapshot()
    {
        QMutexLocker locker(&mutex);
        return names;
    }
};

// The step keeps the bare log pointer, so the log must stay alive for as long as the command can
// still run. The step finishes the command itself, which lets the thread go on to the next one.
QSharedPointer<ScriptedCommand> loggingCommand(const QString &name, RunLog *log)
{
    auto command = QSharedPointer<ScriptedCommand>::create(nullptr);
    command->onStep = [name, log](ScriptedCommand &c) {
        log->add(name);
        c.finishWith();
    };
    return command;
}

// A running thread whose first command blocks in its step until released.
struct BusyThread
{
    std::unique_ptr<CommunicationThread> thread = std::make_unique<CommunicationThread>();
    StepHold hold;
    // Refers into hold, so it has to be declared after it: members are initialised in declaration
    // order.
    const QSharedPointer<ScriptedCommand> &blocker = hold.command;

    // Once waitUntilHeld() returns, the blocker has been taken from level 4 and occupies the
    // thread. Commands queued from then on stay queued until the release.
    BusyThread()
    {
        thread->queue().enqueue(4, blocker);
        thread->start();
        hold.waitUntilHeld();
    }
    // The release has to come first, because stop() does not interrupt a running command and
    // wait() would then block. A test may have released the hold already, so release() must bear a
    // second call.
    ~BusyThread()
    {
        hold.release();
        thread->stop();
        thread->wait();
    }
};

} // namespace

class TestCommunicationThread : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void urgentLevelFirstAndFifoWithinLevel();
    void clearDropsQueuedSilently();
    void clearingOneLevelKeepsTheOthers();
    void clearEndsTheWaitOnADroppedCommand_data();
    void clearEndsTheWaitOnADroppedCommand();
    void invalidLevelQueuesNothing_data();
    void invalidLevelQueuesNothing();
    void idleThreadStartsNewCommand();
    void stopWaitsForRunningCommand();
};

void TestCommunicationThread::urgentLevelFirstAndFifoWithinLevel()
{
    RunLog log; // outlives the thread, which may still run the queued commands
    BusyThread busy;
    CommandQueue &queue = busy.thread->queue();
    queue.enqueue(3, loggingCommand("level3-a", &log));
    queue.enqueue(3, loggingCommand("level3-b", &log));
    queue.enqueue(0, loggingCommand("level0", &log));
    // Lower numbers are more urgent: level 0 was queued last, yet it is reported and run ahead of
    // the two level 3 commands.
    QCOMPARE(queue.firstNonEmptyLevel(), 0);
    busy.hold.release();
    QTRY_COMPARE(log.snapshot(), (QStringList{"level0", "level3-a", "level3-b"}));
}

void TestCommunicationThread::clearDropsQueuedSilently()
{
    RunLog log; // outlives the thread, which may still run the queued commands
    BusyThread busy;
    auto dropped = loggingCommand("dropped", &log);
    bool announced = false;
    connect(dropped.data(), &AbstractCommand::started, [&announced] { announced = true; });
    QPointer<ScriptedCommand> watcher(dropped.data());
    busy.thread->queue().enqueue(3, dropped);
    // Leaves the queue as the only owner, so the QPointer turning null shows that clear() let go
    // of the command.
    dropped.reset();
    busy.thread->queue().clear();
    QVERIFY(watcher.isNull()); // released by the clear
    QVERIFY(busy.thread->queue().isEmpty(3));
    Outcome blocker;
    // Watching starts before the release, so the end of the blocker cannot be missed.
    blocker.watch(busy.blocker.data());
    busy.hold.release();
    QTRY_VERIFY(blocker.finished);
    // Clearing touches queued commands only; the one already running still ends without an error.
    QCOMPARE(busy.blocker->errorCode(), CommandErrorCode::NoError);
    QVERIFY(!announced);
    QVERIFY(log.snapshot().isEmpty());
}

void TestCommunicationThread::clearingOneLevelKeepsTheOthers()
{
    BusyThread busy;
    RunLog log;
    CommandQueue &queue = busy.thread->queue();
    auto dropped = loggingCommand("level3", &log);
    QPointer<ScriptedCommand> watcher(dropped.data());
    queue.enqueue(3, dropped);
    dropped.reset();
    queue.enqueue(2, loggingCommand("level2", &log));
    queue.enqueue(4, loggingCommand("level4", &log));
    queue.clear(3);
    queue.clear(-1); // no such level: nothing happens
    queue.clear(5);
    QVERIFY(watcher.isNull());
    QVERIFY(queue.isEmpty(3));
    busy.hold.release();
    QTRY_COMPARE(log.snapshot(), (QStringList{"level2", "level4"}));
}

void TestCommunicationThread::clearEndsTheWaitOnADroppedCommand_data()
{
    QTest::addColumn<bool>("wholeQueue");
    QTest::newRow("clear()") << true;
    QTest::newRow("clear(level)") << false;
}

// The waiter must be told when the queue destroys the command it watches; otherwise its wait would
// stay open although nothing can finish that command any more.
void TestCommunicationThread::clearEndsTheWaitOnADroppedCommand()
{
    QFETCH(bool, wholeQueue);
    CommandQueue queue;
    auto command = QSharedPointer<ScriptedCommand>::create(nullptr);
    CommandWaiter waiter;
    waiter.watch(command.data());
    QSignalSpy ended(&waiter, &CommandWaiter::ended);
    queue.enqueue(3, command);
    command.reset();
    if (wholeQueue)
        queue.clear();
    else
        queue.clear(3);
    // Checked before wait(), which would block for good on a wait left open.
    QCOMPARE(ended.count(), 1);
    // A false result tells a dropped command from a finished one.
    QVERIFY(!waiter.wait());
}

void TestCommunicationThread::invalidLevelQueuesNothing_data()
{
    QTest::addColumn<int>("level");
    // The two values lie just outside the range 0 to 4.
    QTest::newRow("-1") << -1;
    QTest::newRow("5") << 5;
}

void TestCommunicationThread::invalidLevelQueuesNothing()
{
    QFETCH(int, level);
    CommandQueue queue;
    // Also makes the test fail if the warning is not issued.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("invalid level"));
    queue.enqueue(level, QSharedPointer<ScriptedCommand>::create(nullptr));
    // An empty queue answers -1 here and a null pointer from takeFirst().
    QCOMPARE(queue.firstNonEmptyLevel(), -1);
    QVERIFY(queue.takeFirst().isNull());
}

void TestCommunicationThread::idleThreadStartsNewCommand()
{
    RunLog log;
    CommunicationThread thread;
    // Stops the thread however the check below ends.
    const auto stop = qScopeGuard([&thread] {
        thread.stop();
        thread.wait();
    });
    // Started with nothing queued, so the enqueue() that follows has to get the thread working.
    thread.start();
    thread.queue().enqueue(3, loggingCommand("late", &log));
    QTRY_COMPARE(log.snapshot(), QStringList{"late"});
}

void TestCommunicationThread::stopWaitsForRunningCommand()
{
    auto busy = std::make_unique<BusyThread>();
    busy->thread->stop();
    // Gives up after 50 ms and returns false, as the thread is still inside the blocker's step.
    QVERIFY(!busy->thread->wait(50)); // the running command holds the thread
    busy->hold.release();
    QVERIFY(busy->thread->wait());
    // The last recorded call shows that the blocker ran to its end and was not cut off by stop().
    QCOMPARE(busy->blocker->calls.last(), QStringLiteral("end"));
}

QTEST_GUILESS_MAIN(TestCommunicationThread)
#include "tst_communicationthread.moc"
