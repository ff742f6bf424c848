#include "areadatacommand.h"
#include "devicehandler.h"
#include "encodedmessage.h"
#include "individualparametercommand.h"
#include "iprexecutecommand.h"
#include "ipsencoder.h"
#include "ipsexecutecommand.h"
#include "loopbackinstrument.h"
#include "pstypes.h"
#include "sysexmessage.h"
#include "systemparametercommand.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTest>

#include <atomic>
#include <functional>
#include <thread>

using namespace kez::dman;
using namespace kez::dman::comm;
using kez::ted::comm::IprExecuteCommand;
using kez::ted::comm::IprExecuteCommandResult;

namespace {

// Reply time-outs of these tests: one that an answering instrument always
// meets, and a short one for waits that are meant to run out.
constexpr int AnswerTimeout = 1500;
constexpr int ShortTimeout = 100;
// A reply time-out far longer than any wait of a test: a wait that ends
// before it was ended by something else.
constexpr int EndlessTimeout = 120000;
// How much later than its reader's time-out a late answer comes: long after
// the reader and the status read behind it have given up, even where a loaded
// machine wakes them late, and well inside the next reader's first wait.
constexpr int LateAnswerMargin = 1000;
constexpr int CurrentPsNameId = 33;

sysex::IPREncoder modelNameRequest()
{
    sysex::IPREncoder ipr(sysex::PS::System, sysex::PS::User);
    ipr.setLength(7);
    return ipr;
}

QVector<int> modelNameValues()
{
    QVector<int> values;
    for (char c : qztest::VirtualInstrument::modelName())
        values.append(c);
    return values;
}

// Runs a system-parameter operation inside a command's step, as the query and
// bulk commands do.
class SystemProbe : public SystemParameterCommand
{
public:
    using Script = std::function<void(SystemProbe &)>;
    SystemProbe(midi::DeviceHandler *handler, Script script)
        : SystemParameterCommand(handler), m_script(std::move(script)) {}

    using SystemParameterCommand::readAreaName;
    using SystemParameterCommand::readAreaStatus;
    using SystemParameterCommand::readDataSizeList;

protected:
    void step() override
    {
        m_script(*this);
        finish();
    }
    QVariant result() const override { return {}; }

private:
    Script m_script;
};

} // namespace

class TestParameterCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void newCommandsWaitTheDefaultTime();
    void replyWaitLastsUntilTheTimeout_data();
    void replyWaitLastsUntilTheTimeout();
    void manyImmediateAnswers();
    void unrelatedTrafficIsSkipped();
    void closedPortsFailAtOnce();
    void reopenedPortsEndTheWait();
    void writeReachesInstrument();
    void valuesToString_data();
    void valuesToString();
    void areaNameNeedsTwoFullReads();
    void emptyDataSizeListStopsAfterCount();
    void areaStatusReadsTheRightParameter_data();
    void areaStatusReadsTheRightParameter();
    void lateAnswerIsNotTakenForTheNextArea_data();
    void lateAnswerIsNotTakenForTheNextArea();
    void cancelEndsASilentRead();

private:
    QVector<int> read(const sysex::IPREncoder &ipr, int timeout, CommandErrorCode::T *code = nullptr);

    std::unique_ptr<qztest::LoopbackInstrument> m_instrument;
    std::unique_ptr<midi::DeviceHandler> m_handler;
};

void TestParameterCommands::init()
{
    m_instrument = std::make_unique<qztest::LoopbackInstrument>();
    m_handler = std::make_unique<midi::DeviceHandler>();
    QVERIFY(m_handler->open(m_instrument->portName(), m_instrument->portName()));
    (*m_instrument)->clearTranscript();
}

void TestParameterCommands::cleanup()
{
    m_handler.reset();
    m_instrument.reset();
}

QVector<int> TestParameterCommands::read(const sysex::IPREncoder &ipr, int timeout,
                                         CommandErrorCode::T *code)
{
    IprExecuteCommand command(m_handler.get(), ipr);
    command.setParameterReplyTimeout(timeout);
    QVariant result;
    connect(&command, qOverload<const QVariant &>(&AbstractCommand::finished),
            [&result](const QVariant &value) { result = value; });
    command.execute();
    if (code)
        *code = command.errorCode();
    return result.value<IprExecuteCommandResult>();
}

void TestParameterCommands::newCommandsWaitTheDefaultTime()
{
    QCOMPARE(AbstractCommand::DefaultParameterReplyTimeout, 4000);
    QCOMPARE(AbstractCommand::defaultParameterReplyTimeout(), 4000);
    IprExecuteCommand command(m_handler.get(), modelNameRequest());
    QCOMPARE(command.parameterReplyTimeout(), 4000);
}

void TestParameterCommands::replyWaitLastsUntilTheTimeout_data()
{
    QTest::addColumn<int>("answerDelay"); // -1: no answer at all
    QTest::addColumn<int>("timeout");
    QTest::addColumn<bool>("answered");
    QTest::newRow("late answer inside the time-out") << 500 << AnswerTimeout << true;
    QTest::newRow("silence") << -1 << ShortTimeout << false;
}

void TestParameterCommands::replyWaitLastsUntilTheTimeout()
{
    QFETCH(int, answerDelay);
    QFETCH(int, timeout);
    QFETCH(bool, answered);
    qztest::InstrumentFaults faults;
    faults.silent = answerDelay < 0;
    faults.answerDelayMs = qMax(answerDelay, 0);
    (*m_instrument)->setFaults(faults);
    QElapsedTimer clock;
    clock.start();
    CommandErrorCode::T code = CommandErrorCode::NotRecorded;
    const QVector<int> values = read(modelNameRequest(), timeout, &code);
    QVERIFY(clock.elapsed() >= (answered ? answerDelay : timeout));
    QCOMPARE(values, answered ? modelNameValues() : QVector<int>());
    QCOMPARE(code, answered ? CommandErrorCode::NoError : CommandErrorCode::CommunicationError);
}

void TestParameterCommands::manyImmediateAnswers()
{
    for (int i = 0; i < 200; ++i) {
        CommandErrorCode::T code = CommandErrorCode::NotRecorded;
        QCOMPARE(read(modelNameRequest(), AbstractCommand::DefaultParameterReplyTimeout, &code),
                 modelNameValues());
        QCOMPARE(code, CommandErrorCode::NoError);
    }
}

void TestParameterCommands::unrelatedTrafficIsSkipped()
{
    qztest::InstrumentFaults faults;
    faults.silent = true;
    (*m_instrument)->setFaults(faults);
    const sysex::IPREncoder request = modelNameRequest();

    std::thread answerer([this] {
        if (!(*m_instrument)->waitForReceived(sysex::MsgKind::IPR, 1, 2000))
            return;
        sysex::IPSEncoder other(sysex::PS::System, sysex::PS::User);
        other.setId(24);
        other.setValue(1);
        m_instrument->sendToProgram(qztest::encodedMessage(other));
        m_instrument->sendToProgram(QByteArray::fromHex("f0411003010203f7")); // another maker
        for (int length = 7; length <= 24; ++length) {
            QByteArray shortSend = QByteArray::fromHex("f07d16037f01");
            shortSend.append(QByteArray(length - 7, '\0'));
            shortSend.append(char(0xF7));
            m_instrument->sendToProgram(shortSend);
        }
        sysex::IPSEncoder answer(sysex::PS::System, sysex::PS::User);
        answer.setValues(modelNameValues());
        m_instrument->sendToProgram(qztest::encodedMessage(answer));
    });
    CommandErrorCode::T code = CommandErrorCode::NotRecorded;
    const QVector<int> values = read(request, 3000, &code);
    answerer.join();
    QCOMPARE(values, modelNameValues());
    QCOMPARE(code, CommandErrorCode::NoError);
}

void TestParameterCommands::closedPortsFailAtOnce()
{
    m_handler->close();
    QElapsedTimer clock;
    clock.start();
    CommandErrorCode::T code = CommandErrorCode::NotRecorded;
    QVERIFY(read(modelNameRequest(), AbstractCommand::DefaultParameterReplyTimeout, &code).isEmpty());
    QCOMPARE(code, CommandErrorCode::CommunicationError);
    QVERIFY(clock.elapsed() < AbstractCommand::DefaultParameterReplyTimeout);
}

// A reconnection closes the ports and opens them again while a reader waits
// for an answer that, asked through the old ports, will not come. Here the
// new ports open before the reader can notice the closing (inside its send),
// as on a busy machine: it must give up then, not at its time-out, which
// would hold up every command queued behind it, the reconnection's own too.
void TestParameterCommands::reopenedPortsEndTheWait()
{
    qztest::InstrumentFaults silence;
    silence.silent = true;
    (*m_instrument)->setFaults(silence);
    midi::DeviceHandler *handler = m_handler.get();
    const QString port = m_instrument->portName();
    bool reopened = false;
    const auto reopen = connect(
        handler, &midi::DeviceHandler::sent, handler,
        [handler, port, &reopened] {
            handler->close();
            reopened = handler->open(port, port);
        },
        Qt::DirectConnection);
    // A time-out far beyond the test's own: reaching it fails the test.
    constexpr int UnreachedTimeoutMs = 60000;
    QElapsedTimer clock;
    clock.start();
    CommandErrorCode::T code = CommandErrorCode::NotRecorded;
    QVERIFY(read(modelNameRequest(), UnreachedTimeoutMs, &code).isEmpty());
    disconnect(reopen);
    QVERIFY(clock.elapsed() < UnreachedTimeoutMs);
    QVERIFY(reopened);
    QCOMPARE(code, CommandErrorCode::CommunicationError);
    // The old ports' unanswered request leaves the new ones alone.
    QVERIFY(!handler->isLateAnswerPossible());
    (*m_instrument)->setFaults({});
    QCOMPARE(read(modelNameRequest(), AnswerTimeout), modelNameValues());
}

void TestParameterCommands::writeReachesInstrument()
{
    sysex::IPSEncoder write(sysex::PS::Tone, sysex::PS::User);
    write.setId(8); // TONE_LEVEL
    write.setValue(99);
    kez::ted::comm::IpsExecuteCommand command(m_handler.get(), write);
    command.execute();
    QCOMPARE(command.errorCode(), CommandErrorCode::NoError);
    QVERIFY((*m_instrument)->waitForReceived(sysex::MsgKind::IPS, 1, 2000));
    QVERIFY((*m_instrument)->waitIdle(2000));
    QCOMPARE((*m_instrument)->parameter(sysex::PS::Tone, 8), 99u);
}

void TestParameterCommands::valuesToString_data()
{
    QTest::addColumn<QVector<int>>("values");
    QTest::addColumn<QString>("text");
    QTest::newRow("stops at 0") << QVector<int>{65, 66, 0, 67} << "AB";
    QTest::newRow("empty") << QVector<int>{} << "";
    QTest::newRow("low 16 bits") << QVector<int>{0x10041} << "A";
}

void TestParameterCommands::valuesToString()
{
    QFETCH(QVector<int>, values);
    QTEST(IndividualParameterCommand::valuesToString(values), "text");
}

void TestParameterCommands::areaNameNeedsTwoFullReads()
{
    // The first half of the name is answered, the second never is.
    (*m_instrument)->setArea(0, 0, 0, {}, QStringLiteral("Bright Lead 16ch")); // the area selected
    qztest::InstrumentFaults faults;
    faults.answersBeforeSilence = {{CurrentPsNameId, 1}};
    (*m_instrument)->setFaults(faults);
    bool ok = true;
    QString name = QStringLiteral("unset");
    SystemProbe probe(m_handler.get(), [&](SystemProbe &c) { name = c.readAreaName(&ok); });
    // The second half is asked once more, after the instrument's status. The
    // answers to the first half and to the status are waited for as long as
    // any answer, the withheld ones to the second half only briefly.
    probe.setParameterReplyTimeout(AnswerTimeout);
    int requests = 0;
    connect(m_handler.get(), &midi::DeviceHandler::sent, &probe, [&probe, &requests] {
        probe.setParameterReplyTimeout(++requests % 2 == 0 ? ShortTimeout : AnswerTimeout);
    }, Qt::DirectConnection);
    probe.execute();
    QVERIFY(!ok);
    QVERIFY(name.isEmpty());
    QVERIFY(m_instrument->settle(2000));
    QCOMPARE((*m_instrument)->requestedIds(),
             (QList<int>{CurrentPsNameId, CurrentPsNameId, IndividualParameterCommand::DataManagerStatusId,
                         CurrentPsNameId}));
}

void TestParameterCommands::emptyDataSizeListStopsAfterCount()
{
    (*m_instrument)->setItemCount(sysex::PS::Sequence, 0);
    QList<int> sizes{-1};
    SystemProbe probe(m_handler.get(), [&](SystemProbe &c) { sizes = c.readDataSizeList(sysex::PS::Sequence); });
    probe.execute();
    QVERIFY((*m_instrument)->waitIdle(2000));
    QVERIFY(sizes.isEmpty());
    QCOMPARE((*m_instrument)->received(sysex::MsgKind::IPS).size(), 3);
    QCOMPARE((*m_instrument)->received(sysex::MsgKind::IPR).size(), 1);
}

void TestParameterCommands::areaStatusReadsTheRightParameter_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QByteArray>("expected");
    sysex::IPREncoder toneChanged(sysex::PS::Tone, sysex::PS::Store);
    toneChanged.setNumber(7);
    toneChanged.setId(5);
    sysex::IPREncoder existence(sysex::PS::System, sysex::PS::User);
    existence.setId(29);
    QTest::newRow("stored tone") << int(sysex::PS::Tone) << qztest::encodedMessage(toneChanged);
    QTest::newRow("other category") << 37 << qztest::encodedMessage(existence);
}

void TestParameterCommands::areaStatusReadsTheRightParameter()
{
    QFETCH(int, category);
    SystemProbe probe(m_handler.get(), [category](SystemProbe &c) {
        c.readAreaStatus(sysex::PS::Store, category, 7);
    });
    probe.execute();
    QVERIFY((*m_instrument)->waitIdle(2000));
    const QList<QByteArray> requests = (*m_instrument)->received(sysex::MsgKind::IPR);
    QCOMPARE(requests.size(), 1);
    QTEST(requests.first(), "expected");
}

void TestParameterCommands::lateAnswerIsNotTakenForTheNextArea_data()
{
    QTest::addColumn<bool>("firstUsed");
    QTest::addColumn<bool>("secondUsed");
    QTest::newRow("an empty area's answer, then an area with data") << false << true;
    QTest::newRow("an area with data's answer, then an empty area") << true << false;
}

// The instrument answers whether the first area holds data only after its
// reader gave up; the reader of the next area must not take that answer
// (the same message as its own) for the next area's.
void TestParameterCommands::lateAnswerIsNotTakenForTheNextArea()
{
    QFETCH(bool, firstUsed);
    QFETCH(bool, secondUsed);
    const QByteArray data(40, 'd');
    if (firstUsed)
        (*m_instrument)->setArea(sysex::PS::Patch, sysex::PS::Store, 0, data, QStringLiteral("First"));
    if (secondUsed)
        (*m_instrument)->setArea(sysex::PS::Patch, sysex::PS::Store, 1, data, QStringLiteral("Second"));
    qztest::InstrumentFaults faults;
    faults.lateAnswers = {{SystemParameterCommand::CurrentPsExistence, 1}};
    faults.lateAnswerDelayMs = ShortTimeout + LateAnswerMargin;
    (*m_instrument)->setFaults(faults);
    const auto readArea = [this](unsigned number, int timeout) {
        AreaDataCommand command(m_handler.get(), sysex::PS::Patch, number, sysex::PS::Store);
        command.setParameterReplyTimeout(timeout);
        AreaData area;
        connect(&command, qOverload<const QVariant &>(&AbstractCommand::finished),
                [&area](const QVariant &value) { area = value.value<AreaData>(); });
        command.execute();
        return area;
    };

    QCOMPARE(readArea(0, ShortTimeout).error, CommandErrorCode::CommunicationError);
    const AreaData next = readArea(1, AnswerTimeout);
    QCOMPARE(next.error, CommandErrorCode::NoError);
    QCOMPARE(next.used, secondUsed);
    QCOMPARE(next.name, secondUsed ? QStringLiteral("Second") : QString());
    QCOMPARE(next.size, secondUsed ? int(data.size()) : 0);
    // Once the late answer has been passed over, reads go on as before.
    const AreaData again = readArea(1, AnswerTimeout);
    QCOMPARE(again.used, secondUsed);
    QVERIFY(!m_handler->isLateAnswerPossible());
}

// A cancel while a read waits for the reply of a silent instrument ends the
// wait long before its time-out: the read is neither asked again nor passed
// to a status read, and the command is told as cancelled.
void TestParameterCommands::cancelEndsASilentRead()
{
    qztest::InstrumentFaults silent;
    silent.silent = true;
    (*m_instrument)->setFaults(silent);
    IprExecuteCommand command(m_handler.get(), modelNameRequest());
    command.setParameterReplyTimeout(EndlessTimeout);
    std::atomic<bool> ended{false};
    std::thread runner([&command, &ended] {
        command.execute();
        ended = true;
    });
    const auto joined = qScopeGuard([&runner] { runner.join(); });
    QVERIFY((*m_instrument)->waitForReceived(sysex::MsgKind::IPR, 1, AnswerTimeout));
    command.cancel();
    QTRY_VERIFY_WITH_TIMEOUT(ended, EndlessTimeout / 4);
    QCOMPARE(command.errorCode(), CommandErrorCode::Cancelled);
    QVERIFY((*m_instrument)->waitIdle(2000));
    QCOMPARE((*m_instrument)->received(sysex::MsgKind::IPR).size(), 1);
}

QTEST_GUILESS_MAIN(TestParameterCommands)
#include "tst_parametercommands.moc"
