#include "bulkdumpcommand.h"
#include "bulkfixture.h"
#include "individualparametercommand.h"
#include "encodedmessage.h"
#include "heardmessages.h"
#include "iprencoder.h"
#include "keyboardcommunicatorted.h"
#include "loopbackinstrument.h"
#include "pstypes.h"
#include "sentlog.h"
#include "sysexmessage.h"
#include "systemparametercommand.h"

#include <QScopeGuard>
#include <QTest>


using namespace kez::dman;
using kez::ted::comm::KeyboardCommunicatorTed;

namespace {

} // namespace

class TestKeyboardCommunicatorTed : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void busyGateHoldsReadsBack();
    void controllerMessagesClampTheChannel();
    void requestCarriesFourBlockNumbers_data();
    void requestCarriesFourBlockNumbers();
    void shortReadAddressesSystemParameter();
    void writesAreQueuedInOrder();
    void synchronousSendInListOrderThenSessionEnd();
    void synchronousReceiveInListOrder();
    void failingReceiveStillEndsSession();
    void receiveWholeBeforeASilenceKeepsItsData();
    void unansweredReadStopsTheScopesTalk_data();
    void unansweredReadStopsTheScopesTalk();
    void vanishedPortsStopTheScopesTalk();
    void lostReplyIsAskedOnceMore_data();
    void lostReplyIsAskedOnceMore();
    void earlierSilenceLeavesOneLostReplyNoFailure_data();
    void earlierSilenceLeavesOneLostReplyNoFailure();
    void hungInstrumentEndsTheWorkAtItsFirstSilence_data();
    void hungInstrumentEndsTheWorkAtItsFirstSilence();
    void lateReplyIsNoLaterReadsAnswer();

private:
    qztest::VirtualInstrument &instrument() { return m_instrument->instrument(); }
    // Reads a parameter the instrument answers, so that the ports have
    // answered before what follows, and forgets what the instrument heard.
    void answeredReadFirst();
    // Leaves the instrument's next `times` requests of parameter `id`
    // unanswered, and the status reads' `statusTimes` ones.
    void leaveUnanswered(int id, int times, int statusTimes = 0);
    // The raw messages the instrument heard since the last clear.
    QList<QByteArray> heard() const;

    std::unique_ptr<qztest::LoopbackInstrument> m_instrument;
    KeyboardCommunicatorTed *m_communicator = nullptr;
};

void TestKeyboardCommunicatorTed::initTestCase()
{
    comm::AbstractCommand::setDefaultParameterReplyTimeout(500);
    m_instrument = std::make_unique<qztest::LoopbackInstrument>();
    m_communicator = KeyboardCommunicatorTed::instance();
    QVERIFY(m_communicator);
    QCOMPARE(KeyboardCommunicatorTed::instance(), m_communicator);
    QCOMPARE(m_communicator->parent(), QCoreApplication::instance());
    QVERIFY(m_communicator->isOpened());
}

void TestKeyboardCommunicatorTed::cleanupTestCase()
{
    delete m_communicator;
    m_instrument.reset();
}

void TestKeyboardCommunicatorTed::init()
{
    // What the last test queued, the session end that a synchronous receive
    // queues as it returns included, has reached the instrument before its
    // transcript is emptied: this test hears only its own messages.
    QVERIFY(qztest::heardBeforeMarker(*m_communicator, instrument()) != QList<QByteArray>{"marker missing"});
}

QList<QByteArray> TestKeyboardCommunicatorTed::heard() const
{
    QList<QByteArray> messages;
    for (const qztest::TranscriptEntry &entry : m_instrument->instrument().transcript())
        messages.append(entry.msg);
    return messages;
}

void TestKeyboardCommunicatorTed::answeredReadFirst()
{
    bool ok = false;
    m_communicator->getParameterValue(&ok, sysex::PS::System, comm::IndividualParameterCommand::DataManagerStatusId);
    QVERIFY(ok);
    QVERIFY(instrument().waitIdle(2000));
    instrument().clearTranscript();
}

void TestKeyboardCommunicatorTed::leaveUnanswered(int id, int times, int statusTimes)
{
    qztest::InstrumentFaults faults;
    if (times > 0)
        faults.unansweredRequests.insert(id, times);
    if (statusTimes > 0)
        faults.unansweredRequests.insert(comm::IndividualParameterCommand::DataManagerStatusId, statusTimes);
    instrument().setFaults(faults);
}

void TestKeyboardCommunicatorTed::busyGateHoldsReadsBack()
{
    m_communicator->incrementBusy();
    bool ok = true;
    QCOMPARE(m_communicator->getParameterValue(&ok, sysex::PS::System, 24), 0);
    QVERIFY(!ok);

    m_communicator->setForceSync(true);
    m_communicator->getParameterValue(&ok, sysex::PS::System, 24);
    QVERIFY(ok);
    m_communicator->setForceSync(false);
    QCOMPARE(instrument().received(sysex::MsgKind::IPR).size(), 1);

    m_communicator->decrementBusy();
    m_communicator->decrementBusy();
    QVERIFY(!m_communicator->isBusy());
    m_communicator->incrementBusy();
    QVERIFY(m_communicator->isBusy()); // one raise closes the gate again: the count stayed at 0
    m_communicator->decrementBusy();
}

void TestKeyboardCommunicatorTed::controllerMessagesClampTheChannel()
{
    m_communicator->sendResetAllControllers(-3);
    m_communicator->sendAllSoundOff(20);
    QVERIFY(instrument().waitForReceived(-2, 2, 2000));
    QCOMPARE(heard(), (QList<QByteArray>{QByteArray::fromHex("b07900"), QByteArray::fromHex("bf7800")}));
}

void TestKeyboardCommunicatorTed::requestCarriesFourBlockNumbers_data()
{
    QTest::addColumn<QVector<ushort>>("blocks");
    QTest::addColumn<QVector<ushort>>("sent");
    QTest::newRow("five") << QVector<ushort>{1, 2, 3, 4, 5} << QVector<ushort>{1, 2, 3, 4};
    QTest::newRow("one") << QVector<ushort>{6} << QVector<ushort>{6, 0, 0, 0};
    QTest::newRow("none") << QVector<ushort>{} << QVector<ushort>{0, 0, 0, 0};
}

void TestKeyboardCommunicatorTed::requestCarriesFourBlockNumbers()
{
    QFETCH(QVector<ushort>, blocks);
    QFETCH(QVector<ushort>, sent);
    m_communicator->getParameterValues(sysex::PS::Drum, 8, 0, 0, 3, blocks, sysex::PS::User);
    sysex::IPREncoder expected(sysex::PS::Drum, sysex::PS::User);
    expected.setId(8);
    expected.setNumber(3);
    expected.setBlockNumbers(sent[0], sent[1], sent[2], sent[3]);
    QCOMPARE(instrument().received(sysex::MsgKind::IPR), QList<QByteArray>{qztest::encodedMessage(expected)});
}

void TestKeyboardCommunicatorTed::shortReadAddressesSystemParameter()
{
    bool ok = false;
    m_communicator->getParameterValue(&ok, sysex::PS::System, 24);
    QVERIFY(ok);
    sysex::IPREncoder expected(sysex::PS::System, sysex::PS::User);
    expected.setId(24);
    QCOMPARE(instrument().received(sysex::MsgKind::IPR), QList<QByteArray>{qztest::encodedMessage(expected)});
}

void TestKeyboardCommunicatorTed::writesAreQueuedInOrder()
{
    qztest::SentLog sent(m_communicator->deviceHandler());
    m_communicator->sendParameterValue(sysex::PS::Tone, 8, 90, 0, 0, {}, sysex::PS::User);
    m_communicator->registerWait(20, 3);
    m_communicator->sendParameterValues(sysex::PS::Tone, 7, {65, 66}, 2, 0, {}, sysex::PS::User);
    QVERIFY(instrument().waitForReceived(sysex::MsgKind::IPS, 2, 2000));
    QVERIFY(instrument().waitIdle(2000));
    QCOMPARE(instrument().parameter(sysex::PS::Tone, 8), 90u);
    QCOMPARE(instrument().parameter(sysex::PS::Tone, 7, 2), 65u);
    QCOMPARE(instrument().parameter(sysex::PS::Tone, 7, 3), 66u);
    QCOMPARE(instrument().transcript().size(), 2);
    // The pause between them, as the program made it (each is logged just
    // after it went out, so the log may trail the instrument briefly).
    QTRY_COMPARE(sent.messages().size(), 2);
    const QList<QPair<qint64, QByteArray>> out = sent.messages();
    QVERIFY(out[1].first - out[0].first >= 20);
}

namespace {

QByteArray sample(int size, int seed)
{
    QByteArray data;
    for (int i = 0; i < size; ++i)
        data.append(char((i * 7 + seed) & 0xFF));
    return data;
}

const QList<comm::BulkDataItem> ThreeSets = {
    {sysex::PS::Synth, sysex::PS::Store, 3, sample(200, 1)},
    {sysex::PS::Dsp, sysex::PS::Store, 8, sample(38, 2)},
    {sysex::PS::Melody, sysex::PS::Store, 1, sample(76, 3)},
};

// The HBS lines of the transcript, and whether the last line is the session end.
QStringList dataPackets(const QStringList &lines)
{
    QStringList packets;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("HBS ")) && !line.startsWith(QLatin1String("HBS 48/")))
            packets.append(line);
    }
    return packets;
}

} // namespace

void TestKeyboardCommunicatorTed::synchronousSendInListOrderThenSessionEnd()
{
    QVERIFY(m_communicator->sendBulkDataListSync(ThreeSets));
    QVERIFY(instrument().waitForReceived(sysex::MsgKind::EBS, 1, 2000));
    QVERIFY(instrument().waitIdle(2000));
    const QStringList lines = bulktest::transcriptLines(instrument());
    QCOMPARE(dataPackets(lines), (QStringList{"HBS 9/2/3 152", "HBS 9/2/3 48", "HBS 19/2/8 38", "HBS 5/2/1 76"}));
    QVERIFY2(lines.last().startsWith(QLatin1String("EBS 9/")), qPrintable(lines.join('\n')));
    for (const comm::BulkDataItem &item : ThreeSets)
        QCOMPARE(instrument().area(item.category, item.memType, item.number).data, item.data);
}

void TestKeyboardCommunicatorTed::synchronousReceiveInListOrder()
{
    for (const comm::BulkDataItem &item : ThreeSets)
        instrument().setArea(item.category, item.memType, item.number, item.data);
    QList<comm::BulkDataItem> request = ThreeSets;
    for (comm::BulkDataItem &item : request)
        item.data.clear();
    const QList<comm::BulkDataItem> received = m_communicator->receiveBulkDataListSync(request);
    QCOMPARE(received, ThreeSets);
    QVERIFY(instrument().waitForReceived(sysex::MsgKind::EBS, 1, 2000));
    QCOMPARE(m_communicator->receiveBulkDataSync(sysex::PS::Dsp, 8, sysex::PS::Store), ThreeSets[1].data);
}

void TestKeyboardCommunicatorTed::failingReceiveStillEndsSession()
{
    // Each of the three attempts asks for the silent reply again and again,
    // each time waiting out a reply time-out: short ones keep the test quick.
    // No reply the instrument does send is judged by them (the session
    // state is a parameter read, and the session's end only has to be
    // heard). The other tests keep the default, so that a busy machine's
    // late reply starts no second attempt there.
    comm::BulkDumpCommand::setDefaultReplyTimeout(250);
    const auto defaultTimeout = qScopeGuard(
            [] { comm::BulkDumpCommand::setDefaultReplyTimeout(comm::BulkDumpCommand::DefaultReplyTimeout); });
    qztest::InstrumentFaults faults;
    faults.silentKinds = {sysex::MsgKind::HBR};
    instrument().setFaults(faults);
    instrument().setArea(sysex::PS::Dsp, sysex::PS::Store, 8, ThreeSets[1].data);
    QVERIFY(m_communicator->receiveBulkDataListSync({{sysex::PS::Dsp, sysex::PS::Store, 8, {}}}).isEmpty());
    QVERIFY(instrument().waitForReceived(sysex::MsgKind::EBS, 1, 2000));
    instrument().setFaults({});
}

// The data came whole before the instrument left the read of its name
// unanswered: the receive hands it over, and the silence stops the scope's
// talk as any unanswered read does.
void TestKeyboardCommunicatorTed::receiveWholeBeforeASilenceKeepsItsData()
{
    qztest::InstrumentFaults faults;
    faults.silentParameters = {comm::SystemParameterCommand::CurrentPsName};
    instrument().setFaults(faults);
    const auto answering = qScopeGuard([this] { instrument().setFaults({}); });
    const comm::BulkDataItem dsp = ThreeSets[1];
    instrument().setArea(dsp.category, dsp.memType, dsp.number, dsp.data);
    const KeyboardCommunicatorTed::StopOnSilenceScope scope(m_communicator);
    QCOMPARE(m_communicator->receiveBulkDataListSync({{dsp.category, dsp.memType, dsp.number, {}}}),
             QList<comm::BulkDataItem>{dsp});
    QVERIFY(m_communicator->lastRequestUnanswered());
    QVERIFY(m_communicator->stoppedAnswering());
    QVERIFY(instrument().waitForReceived(sysex::MsgKind::EBS, 1, 2000));
}

void TestKeyboardCommunicatorTed::unansweredReadStopsTheScopesTalk_data()
{
    QTest::addColumn<bool>("bulkFails"); // a refused bulk read fails, else a parameter read goes unanswered
    QTest::addColumn<bool>("scoped");
    QTest::addColumn<bool>("reopened");
    QTest::addColumn<bool>("stopped"); // whether what follows stays unsent
    QTest::newRow("within a scope") << false << true << false << true;
    QTest::newRow("without a scope") << false << false << false << false;
    QTest::newRow("ports opened anew") << false << true << true << false;
    QTest::newRow("failed bulk read within a scope") << true << true << false << true;
    QTest::newRow("failed bulk read without a scope") << true << false << false << false;
}

// Within a scope, a read left unanswered, or a failed bulk transfer, keeps
// every later read, write and bulk transfer through the same ports from
// being sent, and from counting as written; ports opened anew, and
// everything after the scope, are asked again.
void TestKeyboardCommunicatorTed::unansweredReadStopsTheScopesTalk()
{
    QFETCH(bool, bulkFails);
    QFETCH(bool, scoped);
    QFETCH(bool, reopened);
    QFETCH(bool, stopped);
    qztest::InstrumentFaults faults;
    faults.silentKeys = {{sysex::PS::Tone, 4}};
    instrument().setFaults(faults);
    const auto answering = qScopeGuard([this] {
        instrument().setFaults({});
        instrument().setBulkSessionState(1);
    });
    std::optional<KeyboardCommunicatorTed::StopOnSilenceScope> scope;
    if (scoped)
        scope.emplace(m_communicator);
    bool ok = true;
    if (bulkFails) {
        instrument().setBulkSessionState(0);
        QVERIFY(m_communicator->receiveBulkDataListSync(ThreeSets.mid(0, 1)).isEmpty());
        // The session's end is queued after the failed read and may reach
        // the instrument only later: it belongs to the read, not to what follows.
        QVERIFY(instrument().waitForReceived(sysex::MsgKind::EBS, 1, 2000));
        instrument().setBulkSessionState(1);
    } else {
        m_communicator->getParameterValue(&ok, sysex::PS::Tone, 4);
        QVERIFY(!ok);
    }
    if (reopened)
        QVERIFY(m_communicator->open(m_instrument->portName(), m_instrument->portName()));
    QCOMPARE(m_communicator->stoppedAnswering(), stopped);

    QVERIFY(m_instrument->settle(2000));
    instrument().clearTranscript();
    m_communicator->getParameterValue(&ok, sysex::PS::System, 24);
    QCOMPARE(ok, !stopped);
    const quint64 writesBefore = m_communicator->writeCount();
    m_communicator->sendParameterValue(sysex::PS::Tone, 1, 5, 0, 0, {}, sysex::PS::User);
    QCOMPARE(m_communicator->sendBulkDataListSync(ThreeSets.mid(0, 1)), !stopped);
    QCOMPARE(m_communicator->writeCount() - writesBefore, stopped ? 0u : 2u);
    QCOMPARE(m_communicator->receiveBulkDataListSync(ThreeSets.mid(0, 1)).isEmpty(), stopped);
    QVERIFY(m_instrument->settle(2000));
    QVERIFY2(heard().isEmpty() == stopped, qPrintable(bulktest::transcriptLines(instrument()).join(QLatin1Char('\n'))));

    scope.reset();
    QVERIFY(!m_communicator->stoppedAnswering());
    m_communicator->getParameterValue(&ok, sysex::PS::System, 24);
    QVERIFY(ok);
}

// The ports a scope began with vanishing stop its talk as silence does, at
// once and without a request; ports opened since are asked as usual.
void TestKeyboardCommunicatorTed::vanishedPortsStopTheScopesTalk()
{
    auto reconnect = qScopeGuard([this] {
        m_instrument = std::make_unique<qztest::LoopbackInstrument>();
        m_communicator->open(m_instrument->portName(), m_instrument->portName());
    });
    std::optional<KeyboardCommunicatorTed::StopOnSilenceScope> scope(m_communicator);
    qztest::SentLog sent(m_communicator->deviceHandler());
    m_instrument->vanish();
    QTRY_VERIFY(m_communicator->stoppedAnswering());
    bool ok = true;
    m_communicator->getParameterValue(&ok, sysex::PS::System, 24);
    QVERIFY(!ok);
    QVERIFY(!m_communicator->sendBulkDataListSync(ThreeSets.mid(0, 1)));
    QVERIFY(sent.messages().isEmpty());

    reconnect.dismiss();
    m_instrument = std::make_unique<qztest::LoopbackInstrument>();
    QVERIFY(m_communicator->open(m_instrument->portName(), m_instrument->portName()));
    QVERIFY(!m_communicator->stoppedAnswering());
    m_communicator->getParameterValue(&ok, sysex::PS::System, 24);
    QVERIFY(ok);
}

void TestKeyboardCommunicatorTed::lostReplyIsAskedOnceMore_data()
{
    constexpr int id = 4;
    constexpr int status = comm::IndividualParameterCommand::DataManagerStatusId;
    QTest::addColumn<int>("lostReplies");       // replies of the read lost before the instrument answers again
    QTest::addColumn<int>("lostStatusReplies"); // and of the status read asked before its second ask
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QList<int>>("heard"); // the parameters the instrument was asked, in order
    QTest::newRow("one reply lost") << 1 << 0 << true << QList<int>{id, status, id};
    QTest::newRow("two replies lost") << 2 << 0 << false << QList<int>{id, status, id};
    QTest::newRow("the status read's reply lost too") << 1 << 1 << false << QList<int>{id, status};
}

// A read whose reply is lost is asked once more, after the instrument's
// status has shown that no late answer is still on its way: answered then,
// it neither counts as unanswered nor stops a scope's talk. A second reply
// of it lost, the status read's included, makes a silence, named by the
// read, which does both.
void TestKeyboardCommunicatorTed::lostReplyIsAskedOnceMore()
{
    QFETCH(int, lostReplies);
    QFETCH(int, lostStatusReplies);
    QFETCH(bool, answered);
    QFETCH(QList<int>, heard);
    constexpr int id = 4;
    answeredReadFirst();
    leaveUnanswered(id, lostReplies, lostStatusReplies);
    const auto answering = qScopeGuard([this] { instrument().setFaults({}); });
    const KeyboardCommunicatorTed::StopOnSilenceScope scope(m_communicator);
    const quint64 unansweredBefore = m_communicator->unansweredCount();

    bool ok = false;
    m_communicator->getParameterValue(sysex::PS::Tone, id, 0, 0, {}, sysex::PS::User, &ok);
    QCOMPARE(ok, answered);
    QCOMPARE(instrument().requestedIds(), heard);
    QCOMPARE(m_communicator->unansweredCount() - unansweredBefore, answered ? 0u : 1u);
    QCOMPARE(m_communicator->lastRequestUnanswered(), !answered);
    QCOMPARE(m_communicator->stoppedAnswering(), !answered);
    const auto silence = m_communicator->lastSilence();
    QCOMPARE(silence.has_value(), !answered);
    if (silence) {
        QCOMPARE(silence->category, int(sysex::PS::Tone));
        QCOMPARE(silence->id, id);
        QVERIFY(silence->requestLeft);
    }
}

void TestKeyboardCommunicatorTed::earlierSilenceLeavesOneLostReplyNoFailure_data()
{
    constexpr int id = 4;
    constexpr int status = comm::IndividualParameterCommand::DataManagerStatusId;
    // Whether the silent read and the next one are two works (each in a
    // scope of its own), or reads of one work that goes on past a silence.
    QTest::addColumn<bool>("twoWorks");
    QTest::addColumn<int>("lostId"); // the parameter whose next reply the next read loses
    // What the next read asked: the status first, as a late answer of the
    // silent read may still come.
    QTest::addColumn<QList<int>>("heard");
    QTest::newRow("next work, the status read's reply lost") << true << status << QList<int>{status, status, id};
    QTest::newRow("next work, the read's reply lost") << true << id << QList<int>{status, id, status, id};
    QTest::newRow("same work, the status read's reply lost") << false << status << QList<int>{status, status, id};
}

// A read goes unanswered twice: a silence, which stops a scope's talk. The
// next work starts afresh, and so does the next read of a work that talks
// on: the one reply it loses, whatever message of its ask that is, the
// status read asked first included, is asked again, and the read is
// answered.
void TestKeyboardCommunicatorTed::earlierSilenceLeavesOneLostReplyNoFailure()
{
    QFETCH(bool, twoWorks);
    QFETCH(int, lostId);
    QFETCH(QList<int>, heard);
    constexpr int id = 4;
    answeredReadFirst();
    const auto answering = qScopeGuard([this] { instrument().setFaults({}); });
    bool ok = true;
    {
        leaveUnanswered(id, 2);
        std::optional<KeyboardCommunicatorTed::StopOnSilenceScope> silentWork;
        if (twoWorks)
            silentWork.emplace(m_communicator);
        m_communicator->getParameterValue(sysex::PS::Tone, id, 0, 0, {}, sysex::PS::User, &ok);
        QVERIFY(!ok);
        QCOMPARE(m_communicator->stoppedAnswering(), twoWorks);
    }
    QVERIFY(instrument().waitIdle(2000));
    instrument().clearTranscript();
    leaveUnanswered(lostId, 1);
    const quint64 unansweredBefore = m_communicator->unansweredCount();
    std::optional<KeyboardCommunicatorTed::StopOnSilenceScope> nextWork;
    if (twoWorks)
        nextWork.emplace(m_communicator);
    m_communicator->getParameterValue(sysex::PS::Tone, id, 0, 0, {}, sysex::PS::User, &ok);
    QVERIFY(ok);
    QCOMPARE(instrument().requestedIds(), heard);
    QCOMPARE(m_communicator->unansweredCount(), unansweredBefore);
    QVERIFY(!m_communicator->lastRequestUnanswered());
    QVERIFY(!m_communicator->stoppedAnswering());
}

void TestKeyboardCommunicatorTed::hungInstrumentEndsTheWorkAtItsFirstSilence_data()
{
    constexpr int status = comm::IndividualParameterCommand::DataManagerStatusId;
    QTest::addColumn<bool>("afterASilence"); // a late answer of an earlier work's read may still come
    QTest::addColumn<QList<int>>("heard");   // what the work asked before it stopped
    QTest::addColumn<bool>("requestLeft");   // whether the silent read itself went out
    QTest::newRow("at its fourth read") << false << QList<int>{1, 2, 3, 4, status} << true;
    QTest::newRow("at the status read of its first read, after a silence")
        << true << QList<int>{status, status} << false;
}

// The instrument hangs in a work of many reads, its ports kept: the read it
// leaves unanswered (and the status read asked before it is asked again) is
// the work's one failure,
// named by that read, and no later read, write or transfer of the work goes
// out; after the work, the instrument is asked again.
void TestKeyboardCommunicatorTed::hungInstrumentEndsTheWorkAtItsFirstSilence()
{
    QFETCH(bool, afterASilence);
    QFETCH(QList<int>, heard);
    QFETCH(bool, requestLeft);
    constexpr int hungAt = 4;
    answeredReadFirst();
    const auto answering = qScopeGuard([this] { instrument().setFaults({}); });
    if (afterASilence) {
        leaveUnanswered(5, 2);
        bool ok = true;
        m_communicator->getParameterValue(sysex::PS::Tone, 5, 0, 0, {}, sysex::PS::User, &ok);
        QVERIFY(!ok);
        QVERIFY(instrument().waitIdle(2000));
        instrument().clearTranscript();
    }
    qztest::InstrumentFaults hanging;
    if (afterASilence)
        hanging.silent = true;
    else
        hanging.answersBeforeHang.insert(hungAt, 0);
    instrument().setFaults(hanging);
    const quint64 unansweredBefore = m_communicator->unansweredCount();
    const quint64 writesBefore = m_communicator->writeCount();
    {
        const KeyboardCommunicatorTed::StopOnSilenceScope work(m_communicator);
        int answered = 0;
        for (int id = 1; id <= 8; ++id) {
            bool ok = false;
            m_communicator->getParameterValue(sysex::PS::Tone, ushort(id), 0, 0, {}, sysex::PS::User, &ok);
            answered += ok ? 1 : 0;
        }
        m_communicator->sendParameterValue(sysex::PS::Tone, 1, 5, 0, 0, {}, sysex::PS::User);
        QVERIFY(!m_communicator->sendBulkDataListSync(ThreeSets.mid(0, 1)));
        QCOMPARE(answered, afterASilence ? 0 : hungAt - 1);
        QVERIFY(m_instrument->settle(2000));
        QCOMPARE(instrument().requestedIds(), heard);
        QCOMPARE(instrument().transcript().size(), heard.size());
        QCOMPARE(m_communicator->unansweredCount() - unansweredBefore, 1u);
        QCOMPARE(m_communicator->writeCount(), writesBefore);
        const auto silence = m_communicator->lastSilence();
        QVERIFY(silence);
        QCOMPARE(silence->id, afterASilence ? 1 : hungAt);
        QCOMPARE(silence->requestLeft, requestLeft);
        QVERIFY(!m_communicator->lastRequestLeft());
    }
    instrument().setFaults({});
    QVERIFY(m_instrument->settle(2000));
    bool ok = false;
    m_communicator->getParameterValue(sysex::PS::Tone, hungAt, 0, 0, {}, sysex::PS::User, &ok);
    QVERIFY(ok);
}

// The reply to a read comes later than the reply time-out allows: half a
// reply time-out after the read's own wait ended, well inside the wait of
// the status read that follows. It carries a stale value, so that it cannot
// pass for the answer to the read asked once more, which gets what the
// instrument holds; nor is it taken for a later read's answer after a write.
// The wider reply time-out keeps both edges far from what a loaded machine
// can shift.
void TestKeyboardCommunicatorTed::lateReplyIsNoLaterReadsAnswer()
{
    constexpr int id = 6; // the tone's timbre type
    constexpr int replyTimeoutMs = 1600;
    const int usualTimeoutMs = comm::AbstractCommand::defaultParameterReplyTimeout();
    comm::AbstractCommand::setDefaultParameterReplyTimeout(replyTimeoutMs);
    instrument().setParameter(sysex::PS::Tone, id, 0, 3);
    qztest::InstrumentFaults late;
    late.lateAnswers.insert(id, 1);
    late.lateAnswerDelayMs = replyTimeoutMs + replyTimeoutMs / 2;
    late.lateAnswerValue = 9;
    instrument().setFaults(late);
    const auto restore = qScopeGuard([this, usualTimeoutMs] {
        instrument().setFaults({});
        comm::AbstractCommand::setDefaultParameterReplyTimeout(usualTimeoutMs);
    });
    constexpr int status = comm::IndividualParameterCommand::DataManagerStatusId;

    bool ok = false;
    QCOMPARE(m_communicator->getParameterValue(sysex::PS::Tone, id, 0, 0, {}, sysex::PS::User, &ok), 3);
    QVERIFY(ok);
    const QList<int> asked = instrument().requestedIds();
    QCOMPARE(asked.mid(asked.indexOf(id)), (QList<int>{id, status, id}));
    m_communicator->sendParameterValue(sysex::PS::Tone, id, 5, 0, 0, {}, sysex::PS::User);
    QCOMPARE(m_communicator->getParameterValue(sysex::PS::Tone, id, 0, 0, {}, sysex::PS::User, &ok), 5);
    QVERIFY(ok);
    QCOMPARE(instrument().parameter(sysex::PS::Tone, id), 5u);
}

QTEST_GUILESS_MAIN(TestKeyboardCommunicatorTed)
#include "tst_keyboardcommunicatorted.moc"
