/*
 * Runs five kinds of command against a loopback instrument whose port can be told to refuse
 * writes. A data table supplies a factory for each kind; the test opens a handler, turns refusal
 * on, executes the command and checks its timing, error code, signals and the instrument's
 * transcript. A second test turns refusal off again and reuses the same handler. The instrument is
 * shared by all tests, so its refusal setting carries over from one to the next.
 */
#include "bulkreceivecommand.h"
#include "bulksendcommand.h"
#include "devicehandler.h"
#include "iprencoder.h"
#include "iprexecutecommand.h"
#include "ipsencoder.h"
#include "ipsexecutecommand.h"
#include "loopbackinstrument.h"
#include "midioutcommand.h"
#include "pstypes.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

using namespace kez::dman;
using namespace kez::dman::comm;
namespace ted = kez::ted;

namespace {

// Long enough that a command waiting for a reply cannot pass for one that
// stopped at its failed write.
constexpr int LongReplyTimeout = 30000;

using CommandMaker = std::function<std::unique_ptr<AbstractCommand>(midi::DeviceHandler *, QBuffer *)>;

sysex::IPREncoder systemRequest(quint16 id)
{
    sysex::IPREncoder ipr(sysex::PS::System, sysex::PS::User);
    ipr.setId(id);
    return ipr;
}

sysex::IPSEncoder systemSend(quint16 id, int value)
{
    sysex::IPSEncoder ips(sysex::PS::System, sysex::PS::User);
    ips.setId(id);
    ips.setValue(value);
    return ips;
}

// Works for a command class that has this constructor and both setters. The timeout is set on the
// command itself, in addition to the default from initTestCase().
template<typename Bulk>
std::unique_ptr<AbstractCommand> bulk(midi::DeviceHandler *handler, QBuffer *buffer)
{
    auto command = std::make_unique<Bulk>(handler, sysex::PS::Melody, 3, buffer);
    command->setMemoryType(sysex::PS::Store);
    command->setReplyTimeout(LongReplyTimeout);
    return command;
}

} // namespace

// Lets a QVariant hold the factory, which the addColumn() and QFETCH() calls below rely on. The
// macro specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(CommandMaker)

// A write that the port does not take ends the command at once with a
// communication error, instead of a reply wait that can only time out.
class TestFailedSend : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void commandEndsAtOnce_data();
    void commandEndsAtOnce();
    void laterWritesGoThroughAgain();

private:
    std::unique_ptr<qztest::LoopbackInstrument> m_instrument;
};

void TestFailedSend::initTestCase()
{
    // Set before any command is constructed, so the parameter commands do not start out with a
    // shorter timeout.
    AbstractCommand::setDefaultParameterReplyTimeout(LongReplyTimeout);
    m_instrument = std::make_unique<qztest::LoopbackInstrument>();
}

void TestFailedSend::commandEndsAtOnce_data()
{
    // The table holds factories and not finished commands, because the handler and buffer a
    // command needs exist only inside the test function. Factories that need no buffer still
    // accept one to share the signature.
    QTest::addColumn<CommandMaker>("make");
    QTest::newRow("parameter read") << CommandMaker([](midi::DeviceHandler *handler, QBuffer *) {
        return std::make_unique<ted::comm::IprExecuteCommand>(handler, systemRequest(24));
    });
    QTest::newRow("parameter write") << CommandMaker([](midi::DeviceHandler *handler, QBuffer *) {
        return std::make_unique<ted::comm::IpsExecuteCommand>(handler, systemSend(25, 9));
    });
    QTest::newRow("raw MIDI") << CommandMaker([](midi::DeviceHandler *handler, QBuffer *) {
        return std::make_unique<ted::comm::MidiOutCommand>(handler, QByteArray::fromHex("b07900"));
    });
    QTest::newRow("bulk send") << CommandMaker(&bulk<BulkSendCommand>);
    QTest::newRow("bulk receive") << CommandMaker(&bulk<BulkReceiveCommand>);
}

void TestFailedSend::commandEndsAtOnce()
{
    QFETCH(CommandMaker, make);
    midi::DeviceHandler handler;
    QVERIFY(handler.open(m_instrument->portName(), m_instrument->portName()));
    // Removes whatever opening the port or an earlier row left behind, so the transcript check at
    // the end covers this command alone.
    m_instrument->instrument().clearTranscript();
    m_instrument->setWritesRefused(true);
    QBuffer data;
    data.setData(QByteArray(40, '\x11'));
    // Declared after the handler and the buffer, so it is destroyed before the objects it points
    // to.
    const std::unique_ptr<AbstractCommand> command = make(&handler, &data);
    QSignalSpy cancelRequested(command.get(), &AbstractCommand::cancelRequested);
    // The signal is overloaded, so the variant with the QVariant argument must be picked
    // explicitly.
    QSignalSpy finished(command.get(), qOverload<const QVariant &>(&AbstractCommand::finished));

    QElapsedTimer clock;
    clock.start();
    command->execute();
    // Done before the checks: a failing check returns from the function and would leave the port
    // refusing writes for the next row.
    m_instrument->setWritesRefused(false);

    // The limit is 30000 / 2 = 15000 ms. A command that sat out its reply timeout would need about
    // 30000 ms and fail here.
    QVERIFY2(clock.elapsed() < LongReplyTimeout / 2, QByteArray::number(clock.elapsed()));
    QCOMPARE(command->errorCode(), CommandErrorCode::CommunicationError);
    QVERIFY(!cancelRequested.isEmpty());
    QCOMPARE(finished.size(), 1);
    // Gives the instrument up to 2000 ms to settle, so the empty transcript means that nothing
    // arrived, not that it was read too early.
    QVERIFY(m_instrument->instrument().waitIdle(2000));
    QVERIFY(m_instrument->instrument().transcript().isEmpty());
}

// The failure belongs to the write, not to the handler: once the port takes
// writes again, commands work.
void TestFailedSend::laterWritesGoThroughAgain()
{
    midi::DeviceHandler handler;
    QVERIFY(handler.open(m_instrument->portName(), m_instrument->portName()));
    m_instrument->setWritesRefused(true);
    ted::comm::MidiOutCommand refused(&handler, QByteArray::fromHex("b07900"));
    refused.execute();
    QCOMPARE(refused.errorCode(), CommandErrorCode::CommunicationError);

    m_instrument->setWritesRefused(false);
    // Uses the handler that has just seen a failed write, without reopening it. A read also needs
    // an answer from the instrument, so success shows that both directions work.
    ted::comm::IprExecuteCommand read(&handler, systemRequest(24));
    read.execute();
    QCOMPARE(read.errorCode(), CommandErrorCode::NoError);
}

QTEST_GUILESS_MAIN(TestFailedSend)
#include "tst_failedsend.moc"
