#include "basekeyboardcommunicator.h"
#include "devicehandler.h"
#include "deviceinfolist.h"
#include "iprexecutecommand.h"
#include "loopbackinstrument.h"
#include "pstypes.h"
#include "scriptedcommand.h"
#include "waitcommand.h"

#include <QTest>

using namespace kez::dman;
using namespace kez::dman::comm;

namespace {

class TestCommunicator : public BaseKeyboardCommunicator
{
public:
    TestCommunicator() : BaseKeyboardCommunicator(QCoreApplication::instance()) {}
    using BaseKeyboardCommunicator::enqueue;
};

// Collects a command's outcome in the test thread.
struct Outcome
{
    bool started = false;
    bool finished = false;
    void watch(AbstractCommand *command, QObject *context)
    {
        QObject::connect(command, &AbstractCommand::started, context, [this] { started = true; });
        QObject::connect(command, qOverload<const QVariant &>(&AbstractCommand::finished), context,
                         [this] { finished = true; });
    }
};

} // namespace

class TestBaseCommunicator : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { midi::setSystemPortsEnabled(false); }
    void withoutInstrumentStaysIdle();
    void findsInstrumentBySearch();
    void failingCommandCancelsWiredBatchOnly();
    void openDropsQueuedCommandsSilently();
};

void TestBaseCommunicator::withoutInstrumentStaysIdle()
{
    TestCommunicator communicator;
    QVERIFY(!communicator.isOpened());
    auto wait = QSharedPointer<kez::ted::comm::WaitCommand>::create(0);
    Outcome outcome;
    outcome.watch(wait.data(), this);
    communicator.enqueue(3, wait);
    QTRY_VERIFY(outcome.finished);
    QCOMPARE(wait->errorCode(), CommandErrorCode::NoError);
}

void TestBaseCommunicator::findsInstrumentBySearch()
{
    qztest::LoopbackInstrument instrument;
    TestCommunicator communicator;
    QVERIFY(communicator.isOpened());
    QVERIFY(communicator.deviceHandler()->isOpen());
    communicator.close();
    QVERIFY(!communicator.isOpened());
    QVERIFY(!communicator.deviceHandler()->isOpen());
}

void TestBaseCommunicator::failingCommandCancelsWiredBatchOnly()
{
    qztest::LoopbackInstrument instrument;
    TestCommunicator communicator;
    QVERIFY(communicator.isOpened());

    QSemaphore gate;
    QSemaphore entered;
    auto failing = QSharedPointer<ScriptedCommand>::create(nullptr);
    failing->gate = &gate;
    failing->entered = &entered;
    failing->onStep = [](ScriptedCommand &c) { c.finishWith(CommandErrorCode::Rejected); };
    auto sibling = QSharedPointer<ScriptedCommand>::create(nullptr);
    sysex::IPREncoder ipr(sysex::PS::System, sysex::PS::User);
    ipr.setLength(7);
    auto parameterRead = QSharedPointer<kez::ted::comm::IprExecuteCommand>::create(
        communicator.deviceHandler(), ipr);

    communicator.connectCancel(failing.data());
    communicator.connectCancel(sibling.data());
    std::atomic<int> failingOutcome{-1};
    connect(failing.data(), qOverload<const QVariant &>(&AbstractCommand::finished),
            failing.data(), [&failingOutcome, command = failing.data()] {
                failingOutcome = command->errorCode();
            }, Qt::DirectConnection);
    Outcome siblingOutcome;
    siblingOutcome.watch(sibling.data(), this);
    Outcome readOutcome;
    readOutcome.watch(parameterRead.data(), this);

    communicator.enqueue(4, failing);
    entered.acquire();
    communicator.enqueue(4, sibling);
    communicator.enqueue(4, parameterRead);
    gate.release();

    QTRY_VERIFY(siblingOutcome.finished && readOutcome.finished);
    QVERIFY(siblingOutcome.started);
    QCOMPARE(failingOutcome.load(), int(CommandErrorCode::Rejected)); // its own code in its result
    QCOMPARE(sibling->errorCode(), CommandErrorCode::Cancelled);
    QVERIFY(!sibling->calls.contains("step"));
    QCOMPARE(parameterRead->errorCode(), CommandErrorCode::NoError);
}

void TestBaseCommunicator::openDropsQueuedCommandsSilently()
{
    qztest::LoopbackInstrument instrument;
    TestCommunicator communicator;
    QSemaphore gate;
    QSemaphore entered;
    auto blocker = QSharedPointer<ScriptedCommand>::create(nullptr);
    blocker->gate = &gate;
    blocker->entered = &entered;
    communicator.enqueue(4, blocker);
    entered.acquire();

    auto queued = QSharedPointer<ScriptedCommand>::create(nullptr);
    Outcome outcome;
    outcome.watch(queued.data(), this);
    communicator.enqueue(3, queued);
    QVERIFY(communicator.open()); // the running command needs no port
    QVERIFY(communicator.isQueueEmpty(3));
    bool blockerFinished = false;
    connect(blocker.data(), qOverload<const QVariant &>(&AbstractCommand::finished), this,
            [&blockerFinished] { blockerFinished = true; });
    gate.release();
    QTRY_VERIFY(blockerFinished);
    QTest::qWait(50);
    QVERIFY(!outcome.started);
    QVERIFY(!outcome.finished);
    QVERIFY(queued->calls.isEmpty());
}

QTEST_GUILESS_MAIN(TestBaseCommunicator)
#include "tst_basecommunicator.moc"
