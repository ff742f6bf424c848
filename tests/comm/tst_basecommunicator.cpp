/*
 * Checks the communicator's own thread: how it finds the instrument, runs its queues, cancels a
 * batch, drops queued commands and sleeps when idle. Where the order matters, a StepHold keeps the
 * thread inside one command while the test fills or empties the queues behind it, and is then
 * released. Results come back through Outcome, whose queued connections need the test's event
 * loop, which is why the tests wait with qWaitFor.
 */
#include "basekeyboardcommunicator.h"
#include "devicehandler.h"
#include "deviceinfolist.h"
#include "iprexecutecommand.h"
#include "loopbackinstrument.h"
#include "pstypes.h"
#include "scriptedcommand.h"
#include "waitcommand.h"

#include <QTest>

#include <atomic>
#include <memory>

using namespace kez::dman;
using namespace kez::dman::comm;

namespace {

// Makes enqueue() public, so that a test can place a command at a level of its choice.
class BaseTestCommunicator : public BaseKeyboardCommunicator
{
public:
    BaseTestCommunicator() : BaseKeyboardCommunicator(QCoreApplication::instance()) {}
    using BaseKeyboardCommunicator::enqueue;
};

} // namespace

class TestBaseCommunicator : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Must come before any communicator is built: a real instrument on the machine could otherwise
    // be found, and withoutInstrumentStaysIdle expects none.
    void initTestCase() { midi::setSystemPortsEnabled(false); }
    void withoutInstrumentStaysIdle();
    void findsInstrumentBySearch();
    void failingCommandCancelsWiredBatchOnly();
    void openDropsQueuedCommandsSilently();
    void idleThreadSleepsUntilACommandArrives();
};

void TestBaseCommunicator::withoutInstrumentStaysIdle()
{
    BaseTestCommunicator communicator;
    QVERIFY(!communicator.isOpened());
    auto wait = QSharedPointer<kez::ted::comm::WaitCommand>::create(0);
    Outcome outcome;
    outcome.watch(wait.data());
    // The thread serves its queues even with no port open, so a command that needs no instrument
    // still ends without an error.
    communicator.enqueue(3, wait);
    QVERIFY(QTest::qWaitFor([&outcome] { return outcome.finished; }));
    QCOMPARE(wait->errorCode(), CommandErrorCode::NoError);
}

void TestBaseCommunicator::findsInstrumentBySearch()
{
    // Declared before the communicator, which searches as it is constructed; no test code calls
    // open() here.
    qztest::LoopbackInstrument instrument;
    BaseTestCommunicator communicator;
    QVERIFY(communicator.isOpened());
    QVERIFY(communicator.deviceHandler()->isOpen());
    communicator.close();
    QVERIFY(!communicator.isOpened());
    QVERIFY(!communicator.deviceHandler()->isOpen());
}

void TestBaseCommunicator::failingCommandCancelsWiredBatchOnly()
{
    qztest::LoopbackInstrument instrument;
    BaseTestCommunicator communicator;
    QVERIFY(communicator.isOpened());

    auto sibling = QSharedPointer<ScriptedCommand>::create(nullptr);
    sysex::IPREncoder ipr(sysex::PS::System, sysex::PS::User);
    ipr.setLength(7);
    // Not passed to connectCancel(), so it stays outside the batch: it waits at the same level as
    // the sibling and yet has to run normally.
    auto parameterRead = QSharedPointer<kez::ted::comm::IprExecuteCommand>::create(
        communicator.deviceHandler(), ipr);
    Outcome siblingOutcome;
    siblingOutcome.watch(sibling.data());
    Outcome readOutcome;
    readOutcome.watch(parameterRead.data());
    // Shared with the communication thread, which may still finish the
    // failing command after a failed check ends this function.
    const auto failingOutcome = std::make_shared<std::atomic<int>>(-1);

    StepHold failing;
    failing.command->onStep = [](ScriptedCommand &c) { c.finishWith(CommandErrorCode::Rejected); };
    communicator.connectCancel(failing.command.data());
    communicator.connectCancel(sibling.data());
    // The direct connection notes the code in the communication thread at the moment finished is
    // emitted. The lambda holds a plain pointer, since a shared one stored in the command's own
    // connection would keep the command alive; the connection ends with the command, so the
    // pointer stays valid.
    connect(failing.command.data(), qOverload<const QVariant &>(&AbstractCommand::finished),
            failing.command.data(), [failingOutcome, command = failing.command.data()] {
                *failingOutcome = command->errorCode();
            }, Qt::DirectConnection);

    // Held in its step before the others are queued. Otherwise the failure could be over before
    // the sibling was there to be cancelled.
    communicator.enqueue(4, failing.command);
    failing.waitUntilHeld();
    communicator.enqueue(4, sibling);
    communicator.enqueue(4, parameterRead);
    failing.release();

    QVERIFY(QTest::qWaitFor([&] { return siblingOutcome.finished && readOutcome.finished; }));
    // A cancelled command is still taken from the queue and reports started and finished; only its
    // step is left out.
    QVERIFY(siblingOutcome.started);
    QCOMPARE(failingOutcome->load(), int(CommandErrorCode::Rejected)); // its own code in its result
    QCOMPARE(sibling->errorCode(), CommandErrorCode::Cancelled);
    QVERIFY(!sibling->calls.contains("step"));
    QCOMPARE(parameterRead->errorCode(), CommandErrorCode::NoError);
}

void TestBaseCommunicator::openDropsQueuedCommandsSilently()
{
    qztest::LoopbackInstrument instrument;
    BaseTestCommunicator communicator;
    auto queued = QSharedPointer<ScriptedCommand>::create(nullptr);
    Outcome outcome;
    outcome.watch(queued.data());
    auto marker = QSharedPointer<ScriptedCommand>::create(nullptr);
    Outcome markerOutcome;
    markerOutcome.watch(marker.data());

    StepHold blocker;
    Outcome blockerOutcome;
    blockerOutcome.watch(blocker.command.data());
    communicator.enqueue(4, blocker.command);
    blocker.waitUntilHeld();
    communicator.enqueue(3, queued);
    QVERIFY(communicator.open()); // the running command needs no port
    // Checked while the blocker still holds the thread, so the queue can be empty only because
    // open() dropped the command, not because it ran.
    QVERIFY(communicator.isQueueEmpty(3));
    blocker.release();
    QVERIFY(QTest::qWaitFor([&blockerOutcome] { return blockerOutcome.finished; }));

    // Queued last at the last level, the marker runs after anything still queued.
    communicator.enqueue(4, marker);
    QVERIFY(QTest::qWaitFor([&markerOutcome] { return markerOutcome.finished; }));
    // Dropping gives no signal at all, unlike a cancel, so code that waits for finished on a
    // dropped command would not be woken.
    QVERIFY(!outcome.started);
    QVERIFY(!outcome.finished);
    QVERIFY(queued->calls.isEmpty());
}

void TestBaseCommunicator::idleThreadSleepsUntilACommandArrives()
{
    qztest::LoopbackInstrument instrument;
    BaseTestCommunicator communicator;
    QVERIFY(communicator.isOpened());
    // The first turn begins as the thread starts and finds the queue empty.
    QVERIFY(QTest::qWaitFor([&communicator] { return communicator.communicationTurnCount() >= 1; }));
    const quint64 idleStart = communicator.communicationTurnCount();
    // The absence of wake-ups can only be seen over a stretch of time; a
    // thread that polled every few milliseconds would turn hundreds of times.
    QTest::qWait(1000);
    const quint64 afterIdle = communicator.communicationTurnCount();
    // The count need not stand still: from 1 to 3 over the second passes, from 1 to 4 fails.
    QVERIFY2(afterIdle - idleStart <= 2, qPrintable(QString::number(afterIdle - idleStart)));

    // A command queued to the sleeping thread runs in the turn that slept
    // (or, at the latest, the next one), not after some later idle wake-up.
    auto command = QSharedPointer<ScriptedCommand>::create(nullptr);
    const auto turnAtRun = std::make_shared<std::atomic<quint64>>(0);
    command->onStep = [&communicator, turnAtRun](ScriptedCommand &c) {
        *turnAtRun = communicator.communicationTurnCount();
        c.finishWith();
    };
    Outcome outcome;
    outcome.watch(command.data());
    communicator.enqueue(3, command);
    QVERIFY(QTest::qWaitFor([&outcome] { return outcome.finished; }));
    // With afterIdle at 3, a run in turn 3 or 4 passes and one in turn 5 fails.
    QVERIFY2(*turnAtRun <= afterIdle + 1, qPrintable(QString::number(*turnAtRun - afterIdle)));
}

QTEST_GUILESS_MAIN(TestBaseCommunicator)
#include "tst_basecommunicator.moc"
