/*
 * Runs a keyboard communicator against a virtual instrument and checks how commands are queued,
 * announced, dropped and answered. One rig serves the whole class and is reset before each test,
 * and m_recorder collects what the commands announce through the slots named in wiring(). Commands
 * run on a communication thread, so a test either polls the recorder until a result arrives, or
 * holds that thread while it looks at the queue and releases it afterwards. Several tests also
 * read the instrument's areas or transcript, which show what really went over the line.
 */
#include "areadatacommand.h"
#include "bulkfixture.h"
#include "bulkreceivecommandresult.h"
#include "bulksendcommandresult.h"
#include "communicatorfixture.h"
#include "genericchecker.h"
#include "keyboardcommunicator.h"
#include "keyboardinfo.h"
#include "scriptedcommand.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTest>

#include <atomic>
#include <memory>
#include <optional>

using namespace kez::dman;
using namespace kez::dman::comm;

namespace {

// Builds a repeatable pattern: sample(38, 1) starts 1, 14, 27. Since 13 is odd, the bytes repeat
// only after 256, and two seeds below 256 differ at each position, so data from the wrong item
// shows up in a comparison.
QByteArray sample(int size, int seed)
{
    QByteArray data;
    for (int i = 0; i < size; ++i)
        data.append(char((i * 13 + seed) & 0xFF));
    return data;
}

} // namespace

// Receives what the registered commands announce, in the GUI thread.
class Recorder : public QObject
{
    Q_OBJECT
public:
    QList<QVariant> started;
    // Takes results of different types, plain text included, so a test can wait on its size
    // whichever command it registered.
    QList<QVariant> finished;

public Q_SLOTS:
    void onStarted(const QVariant &info) { started.append(info); }
    void onFinished(const QVariant &result) { finished.append(result); }
    void onText(const QString &text) { finished.append(text); }
};

class TestKeyboardCommunicatorRegistrations : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void heavyRegistrationsAnnounceOnceEach();
    void threeItemSendIsOneCommandForTheLastItem();
    void queriesSurviveAFailingTransfer();
    void failureCallsOffTheRestOfItsBatch_data();
    void failureCallsOffTheRestOfItsBatch();
    void sessionEndOnlyWhenIdle();
    void synchronousReads();
    void droppedSynchronousReadFails_data();
    void droppedSynchronousReadFails();
    void backupCarriesTheModelsLayoutAndFrames();

private:
    qztest::VirtualInstrument &instrument() { return m_rig.instrument(); }
    CommandSignalConnections wiring() const;

    // The communicator's queue is reachable, so a test can hold the thread.
    communicatortest::CommunicatorRig m_rig;
    // Borrowed from the rig and set once in initTestCase(); the tests must not delete it.
    communicatortest::TestKeyboardCommunicator *m_communicator = nullptr;
    Recorder m_recorder;
};

void TestKeyboardCommunicatorRegistrations::initTestCase()
{
    // QVERIFY leaves the function on failure, so the pointer below is taken only from a rig that
    // started.
    QVERIFY(m_rig.start(1000, 500));
    m_communicator = m_rig.communicator;
}

void TestKeyboardCommunicatorRegistrations::cleanupTestCase()
{
    m_rig.stop();
}

void TestKeyboardCommunicatorRegistrations::init()
{
    // The lists are emptied after the reset, so a result delivered while it runs is not counted in
    // the next test.
    QVERIFY(m_rig.reset());
    m_recorder.started.clear();
    m_recorder.finished.clear();
}

CommandSignalConnections TestKeyboardCommunicatorRegistrations::wiring() const
{
    CommandSignalConnections c;
    // In a const method m_recorder is const, while the receiver has to be a plain pointer because
    // its slots change it.
    c.receiver = const_cast<Recorder *>(&m_recorder);
    c.startedSlot = SLOT(onStarted(QVariant));
    c.finishedSlot = SLOT(onFinished(QVariant));
    return c;
}

void TestKeyboardCommunicatorRegistrations::heavyRegistrationsAnnounceOnceEach()
{
    StepHold hold;
    // With the thread held, nothing can take a command off the queue between its registration and
    // the check in the lambda below.
    holdCommunicationThread(*m_communicator, hold);
    QList<bool> queuedWhenAnnounced;
    // Ends the connection when the test returns. It is declared after the list the lambda writes
    // to, so it is destroyed first and the lambda cannot run on a dead list.
    QObject context;
    connect(m_communicator, &BaseKeyboardCommunicator::newHeavyCommandRegistered, &context,
            [&] { queuedWhenAnnounced.append(!m_communicator->isQueueEmpty(BaseKeyboardCommunicator::HeavyLevel)); });
    const BulkDataItem item{sysex::PS::Dsp, sysex::PS::Store, 1, sample(38, 1)};
    m_communicator->registerBulkSend(item, "one", nullptr, {}, {}, wiring());
    m_communicator->registerBulkReceive(item, "one", {}, wiring());
    m_communicator->registerAllDataBulkSend(sample(64, 2), "Sending Backup Data", wiring());
    m_communicator->registerAllDataBulkReceive(wiring());
    // No events are processed since the first registration, so the four entries prove that the
    // signal came during each call, with the command already queued.
    QCOMPARE(queuedWhenAnnounced, QList<bool>(4, true));

    // These four are not heavy commands: the count of announcements has to stay at 4 after them.
    m_communicator->registerModelNameCommand(&m_recorder, SLOT(onText(QString)), Qt::AutoConnection);
    m_communicator->registerAreaDataCommand(sysex::PS::Dsp, 1, sysex::PS::Store, &m_recorder,
                                            SLOT(onFinished(QVariant)), 3, Qt::AutoConnection);
    m_communicator->registerCategoryMemoryCommand(sysex::PS::PhraseDir, {}, &m_recorder, SLOT(onFinished(QVariant)));
    QVERIFY(m_communicator->registerDataSizesGetCommand(sysex::PS::Dsp, &m_recorder, SLOT(onFinished(QVariant)),
                                                        Qt::AutoConnection));
    QCOMPARE(queuedWhenAnnounced.size(), 4);
    // Cleared before the release, so the freed thread does not start on the commands registered
    // here.
    m_communicator->clearQueue();
    hold.release();
}

void TestKeyboardCommunicatorRegistrations::threeItemSendIsOneCommandForTheLastItem()
{
    const QList<BulkDataItem> items = {
        {sysex::PS::Dsp, sysex::PS::Store, 1, sample(38, 1)},
        {sysex::PS::Dsp, sysex::PS::Store, 2, sample(38, 2)},
        {sysex::PS::Dsp, sysex::PS::Store, 3, sample(38, 3)},
    };
    // Passed by address and living on the stack, so the wait for the result below has to come
    // before the test returns.
    etc::AlwaysYesChecker checker;
    m_communicator->registerBulkSend(items, "Third", &checker, {}, {}, wiring());
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder.finished.size(), 1, 10000);
    QCOMPARE(m_recorder.started.size(), 1);
    // One start is announced for all three items; it carries the given name and the number of the
    // last item, 3.
    const auto info = m_recorder.started.first().value<BulkSendCommandInfo>();
    QCOMPARE(info.name, QStringLiteral("Third"));
    QCOMPARE(info.category, int(sysex::PS::Dsp));
    QCOMPARE(info.number, 3);
    QCOMPARE(m_recorder.finished.first().value<BulkSendCommandResult>().error, CommandErrorCode::NoError);
    for (const BulkDataItem &item : items)
        QCOMPARE(instrument().area(item.category, item.memType, item.number).data, item.data);
    // Keeps just the data transfers: "HBS 19/2/1 38" is the line for item 1 with its 38 bytes.
    // Three such lines in order show that the single command sent each item once.
    QStringList stored;
    for (const QString &line : bulktest::transcriptLines(instrument())) {
        if (line.startsWith(QLatin1String("HBS 19/")))
            stored.append(line);
    }
    QCOMPARE(stored, (QStringList{"HBS 19/2/1 38", "HBS 19/2/2 38", "HBS 19/2/3 38"}));
}

void TestKeyboardCommunicatorRegistrations::queriesSurviveAFailingTransfer()
{
    instrument().setBulkSessionState(0); // the transfer is refused
    const BulkDataItem item{sysex::PS::Dsp, sysex::PS::Store, 1, sample(38, 1)};
    m_communicator->registerBulkSend(item, "refused", nullptr, {}, {}, wiring());
    // Registered right after the send that will be refused; it must still be carried out and not
    // fall with it.
    m_communicator->registerAreaDataCommand(sysex::PS::Dsp, 1, sysex::PS::Store, &m_recorder,
                                            SLOT(onFinished(QVariant)), 3, Qt::AutoConnection);
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder.finished.size(), 2, 10000);
    // Put back before the comparisons, since a failing one leaves the function at once.
    instrument().setBulkSessionState(1);
    // The results are told apart by type and not by position, so the test does not depend on which
    // command finishes first.
    for (const QVariant &result : m_recorder.finished) {
        if (result.canConvert<AreaData>())
            QCOMPARE(result.value<AreaData>().error, CommandErrorCode::NoError);
        else
            QCOMPARE(result.value<BulkSendCommandResult>().error, CommandErrorCode::CommunicationError);
    }
}

void TestKeyboardCommunicatorRegistrations::failureCallsOffTheRestOfItsBatch_data()
{
    QTest::addColumn<bool>("sameBatch");
    // This row has to run first: it expects area 2 not to hold the new data, which the other row
    // writes there.
    QTest::newRow("registered later in the same batch") << true;
    QTest::newRow("registered in a batch of its own") << false;
}

// A send that fails calls off the sends its batch registers after it failed,
// however soon the failure came; a batch opened after it is not called off.
void TestKeyboardCommunicatorRegistrations::failureCallsOffTheRestOfItsBatch()
{
    QFETCH(bool, sameBatch);
    const BulkDataItem refused{sysex::PS::Dsp, sysex::PS::Store, 1, sample(38, 1)};
    const BulkDataItem later{sysex::PS::Dsp, sysex::PS::Store, 2, sample(38, 9)}; // data no test wrote before
    // The optional lets the test end one batch and open another in the same scope: emplace()
    // destroys the old batch before it builds the new one.
    std::optional<BaseKeyboardCommunicator::Batch> batch(std::in_place, m_communicator);
    instrument().setBulkSessionState(0); // the first transfer is refused
    m_communicator->registerBulkSend(refused, "refused", nullptr, {}, {}, wiring());
    // Waiting here makes sure that the second send is registered after the failure is known, not
    // merely after the first send.
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder.finished.size(), 1, 10000);
    // The instrument accepts transfers again, so only the batch can still stop the second send.
    instrument().setBulkSessionState(1);
    if (!sameBatch)
        batch.emplace(m_communicator);

    etc::AlwaysYesChecker replace; // the area holds an earlier test's data
    m_communicator->registerBulkSend(later, "later", &replace, {}, {}, wiring());
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder.finished.size(), 2, 10000);
    QCOMPARE(m_recorder.finished.first().value<BulkSendCommandResult>().error, CommandErrorCode::CommunicationError);
    QCOMPARE(m_recorder.finished.last().value<BulkSendCommandResult>().error,
             sameBatch ? CommandErrorCode::Cancelled : CommandErrorCode::NoError);
    // Checks the instrument as well as the error code: a cancelled send must leave area 2 without
    // the new data, a completed one must have written it.
    QCOMPARE(instrument().area(later.category, later.memType, later.number).data == later.data, !sameBatch);
}

void TestKeyboardCommunicatorRegistrations::sessionEndOnlyWhenIdle()
{
    StepHold hold;
    // Keeps the receive below in the queue, so the first attempt to end the session meets a queue
    // that is not empty.
    holdCommunicationThread(*m_communicator, hold);
    const BulkDataItem item{sysex::PS::Dsp, sysex::PS::Store, 1, sample(38, 1)};
    m_communicator->registerBulkReceive(item, "queued", {}, wiring());
    QVERIFY(!m_communicator->registerMultipleBulkSendEndIfIdle(sysex::PS::Dsp, 1));
    m_communicator->clearQueue();
    // The same call succeeds once the queue is empty, even though the thread is still held.
    QVERIFY(m_communicator->registerMultipleBulkSendEndIfIdle(sysex::PS::Dsp, 1));
    // The session end was given no receiver, so this read, queued behind it, supplies the result
    // to wait for.
    m_communicator->registerAreaDataCommand(sysex::PS::Dsp, 1, sysex::PS::Store, &m_recorder,
                                            SLOT(onFinished(QVariant)), 3, Qt::AutoConnection);
    hold.release();
    QTRY_COMPARE(m_recorder.finished.size(), 1);
    const QStringList lines = bulktest::transcriptLines(instrument());
    // The session end must be the very first line: neither the dropped receive nor the later read
    // may come before it.
    QVERIFY2(lines.first().startsWith(QLatin1String("EBS 19/")), qPrintable(lines.join('\n')));
}

void TestKeyboardCommunicatorRegistrations::synchronousReads()
{
    QCOMPARE(m_communicator->readRevision(), 2474u);
    QCOMPARE(m_communicator->readModelNameSync(), QStringLiteral("QZ-N5   "));

    QElapsedTimer clock;
    clock.start();
    QVERIFY(m_communicator->readDataSizesSync(1000).isEmpty());
    // The empty list has to come back sooner than a reply timeout, so it cannot be the outcome of
    // waiting for an answer in vain.
    QVERIFY(clock.elapsed() < AbstractCommand::defaultParameterReplyTimeout());

    qztest::InstrumentFaults silent;
    silent.silent = true;
    instrument().setFaults(silent);
    // A revision that cannot be read is reported as 0.
    QCOMPARE(m_communicator->readRevision(), 0u);

    m_communicator->close();
    clock.restart();
    // With the ports closed the read must give an empty text at once and not wait for the timeout.
    QCOMPARE(m_communicator->readModelNameSync(), QString());
    QVERIFY(clock.elapsed() < AbstractCommand::defaultParameterReplyTimeout());
    // The rig is opened only in initTestCase(), so the ports must be open again for the tests that
    // follow.
    QVERIFY(m_communicator->open(m_rig.loopback->portName(), m_rig.loopback->portName()));
}

void TestKeyboardCommunicatorRegistrations::droppedSynchronousReadFails_data()
{
    QTest::addColumn<int>("read");
    // Names the queue level on which the read's command waits. The test polls that level, so a
    // wrong one would make it time out.
    QTest::addColumn<int>("level");
    QTest::newRow("model name") << 0 << int(KeyboardCommunicator::ModelNameLevel);
    QTest::newRow("data sizes") << 1 << int(KeyboardCommunicator::QueryLevel);
    QTest::newRow("parameter values") << 2 << int(KeyboardCommunicator::ParameterLevel);
    QTest::newRow("whole set") << 3 << int(KeyboardCommunicator::ParameterLevel);
}

// A synchronous read whose command the queue drops returns, failed, as soon
// as the queue is cleared, while the communication thread is still busy.
void TestKeyboardCommunicatorRegistrations::droppedSynchronousReadFails()
{
    QFETCH(int, read);
    QFETCH(int, level);
    StepHold hold;
    holdCommunicationThread(*m_communicator, hold);
    // Reduces the four reads to one answer: true if anything came back, false if the read failed.
    const auto answer = [this, read]() -> bool {
        switch (read) {
        case 0: return !m_communicator->readModelNameSync().isEmpty();
        case 1: return !m_communicator->readDataSizesSync(sysex::PS::Dsp).isEmpty();
        case 2: return !m_communicator->getParameterValues(0, 24, 0, 0, 0, {}, 0).isEmpty();
        default: return !m_communicator->receiveBulkDataSync(sysex::PS::Dsp, 1, sysex::PS::Store).isEmpty();
        }
    };
    // Stays -1 until the read returns, then becomes 0 for a failed read or 1 for an answered one.
    std::atomic<int> outcome{-1};
    // A synchronous read blocks its caller, so it runs on a thread of its own and leaves this one
    // free to clear the queue.
    std::unique_ptr<QThread> caller(QThread::create([&] { outcome = answer() ? 1 : 0; }));
    caller->start();
    // Clearing before the command is queued would drop nothing, and the read would then wait
    // behind the hold.
    QTRY_VERIFY(!m_communicator->isQueueEmpty(level));

    m_communicator->clearQueue();
    // The hold is still in place, so the caller can only have been let go by the clearing.
    QVERIFY(caller->wait(5000));
    QCOMPARE(outcome.load(), 0);
    hold.release();
    // The thread runs on; the dropped read asked the instrument nothing.
    QCOMPARE(m_communicator->readModelNameSync(), QStringLiteral("QZ-N5   "));
    // The list is compared as a whole, so an additional parameter request from the dropped read
    // would make it differ.
    QCOMPARE(bulktest::matching(bulktest::transcriptLines(instrument()), QStringLiteral("IPR ")),
             QStringList({QStringLiteral("IPR 42/63"), QStringLiteral("IPR 0/0")}));
}

void TestKeyboardCommunicatorRegistrations::backupCarriesTheModelsLayoutAndFrames()
{
    const QList<int> sizes = data::currentKeyboardInfo()->allDataBlockSizes();
    QCOMPARE(sizes.size(), 7);
    QCOMPARE(data::currentKeyboardInfo()->lcdAnimation(1).size(), 8);
    QByteArray image;
    for (int block = 0; block < sizes.size(); ++block) {
        // The block number is the seed, so blocks swapped or repeated in the received image do not
        // match.
        const QByteArray data = sample(sizes.at(block), block);
        instrument().setArea(sysex::PS::All, sysex::PS::Store, block, data);
        image.append(data);
    }
    instrument().setBlockSizes(sizes);
    // Leaves only the lines of the backup itself for the order check at the end.
    instrument().clearTranscript();
    m_communicator->registerAllDataBulkReceive(wiring());
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder.finished.size(), 1, 120000);
    // A backup announces its start as plain text, not as an info structure like the single
    // transfers.
    QCOMPARE(m_recorder.started.first().toString(), QStringLiteral("Receiving Backup Data"));
    const auto result = m_recorder.finished.first().value<BulkReceiveCommandResult>();
    QCOMPARE(result.error, CommandErrorCode::NoError);
    QCOMPARE(result.data, image);
    // A frame goes to the display before each block is requested.
    QStringList order;
    // Reduces the transcript to B for a block request and F for a frame; other lines are ignored.
    // Seven blocks must give exactly seven FB pairs.
    for (const QString &line : bulktest::transcriptLines(instrument())) {
        if (line.startsWith(QLatin1String("HBR 31/")))
            order.append(QStringLiteral("B"));
        else if (line.startsWith(QLatin1String("ESS 48/")))
            order.append(QStringLiteral("F"));
    }
    QCOMPARE(order.join(QString()), QStringLiteral("FBFBFBFBFBFBFB"));
}

// Runs the tests with an event loop but without a GUI; the polling waits need it to deliver
// signals from other threads. The moc include below is needed because the Q_OBJECT classes are
// declared in this source file.
QTEST_GUILESS_MAIN(TestKeyboardCommunicatorRegistrations)
#include "tst_keyboardcommunicator.moc"
