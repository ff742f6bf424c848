/*
 * Runs query commands against a virtual instrument behind loopback ports and checks both what they
 * announce and which requests reached the instrument. Before each test, init() builds a fresh
 * instrument and an opened handler and empties the transcript, so message counts start from zero.
 * A test then prepares areas, or silences the instrument and lets a second thread answer, and
 * constructs a Run, which executes the command to its end. The Run holds the announced result and
 * error code, the instrument holds the traffic.
 */
#include "areadatacommand.h"
#include "categorymemorycommand.h"
#include "datasizesgetcommand.h"
#include "devicehandler.h"
#include "encodedmessage.h"
#include "iprencoder.h"
#include "loopbackinstrument.h"
#include "modelnamecommand.h"
#include "pstypes.h"
#include "sysexmessage.h"

#include <QTest>

#include <thread>

using namespace kez::dman;
using namespace kez::dman::comm;

namespace {

// Bounds the wait for each reply in ms. Tests with unanswered reads wait it out, and answers sent
// by a helper thread have to arrive within it.
constexpr int QueryShortTimeout = 300;

// Runs a command in the calling thread and keeps what it announced.
struct Run
{
    // Stays invalid when nothing is announced; value<T>() then gives a default-constructed T.
    QVariant result;
    // A list, so that a text announced twice, or not at all, fails the comparison.
    QStringList texts;
    CommandErrorCode::T code = CommandErrorCode::NotRecorded;

    // Executes the command before returning, so whatever is to answer it must be prepared first.
    explicit Run(AbstractCommand &command)
    {
        command.setParameterReplyTimeout(QueryShortTimeout);
        // Connected before execute(), which announces the result while it runs. The lambdas hold
        // this Run's address, so it must not be copied or moved while the command can still
        // announce something.
        QObject::connect(&command, qOverload<const QVariant &>(&AbstractCommand::finished),
                         [this](const QVariant &value) { result = value; });
        QObject::connect(&command, qOverload<const QString &>(&AbstractCommand::finished),
                         [this](const QString &text) { texts << text; });
        command.execute();
        code = command.errorCode();
    }
};

} // namespace

class TestQueryCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void modelName();
    void syncModeMasterStopsAfterOneRead();
    void emptyArea();
    void storedToneReadsToneParameter();
    void usedAreaWithName();
    void halfANameFails();
    void categoryMemoryFromFreeSize();
    void dataSizes();
    void dataSizesStopAtASilentRead();
    void closedPortsTouchNothing();

private:
    qztest::VirtualInstrument &instrument() { return m_instrument->instrument(); }
    // Answers the first `count` reads itself with `value` at `bitWidth`, then stays silent.
    std::thread answerFirstReads(int count, int value, quint8 bitWidth);

    // Declared before the handler, so the handler, which has the instrument's ports open, is also
    // destroyed first.
    std::unique_ptr<qztest::LoopbackInstrument> m_instrument;
    std::unique_ptr<midi::DeviceHandler> m_handler;
};

void TestQueryCommands::init()
{
    m_instrument = std::make_unique<qztest::LoopbackInstrument>();
    m_handler = std::make_unique<midi::DeviceHandler>();
    // One name serves as input and output. If opening fails, Qt Test skips the test function.
    QVERIFY(m_handler->open(m_instrument->portName(), m_instrument->portName()));
    instrument().clearTranscript();
}

void TestQueryCommands::cleanup()
{
    // The handler lets go of the ports before the instrument behind them disappears.
    m_handler.reset();
    m_instrument.reset();
}

// Silences the instrument's own answers, so that those of the thread are the only ones. Call it
// before Run, which blocks until the command is done, and join the thread before the first check:
// a failing QCOMPARE returns early, and destroying a joinable std::thread ends the program.
std::thread TestQueryCommands::answerFirstReads(int count, int value, quint8 bitWidth)
{
    qztest::InstrumentFaults faults;
    faults.silent = true;
    instrument().setFaults(faults);
    return std::thread([this, count, value, bitWidth] {
        for (int i = 0; i < count; ++i) {
            // Counts the requests since the transcript was cleared: the first answer waits for
            // one, the second for two. Giving up after the limit keeps join() from hanging when a
            // request never comes.
            if (!instrument().waitForReceived(sysex::MsgKind::IPR, i + 1, 2000))
                return;
            // The answer reuses the head of the request, so it names the very parameter that was
            // asked; the kind byte, the value and the end byte make it a reply.
            QByteArray answer = instrument().received(sysex::MsgKind::IPR).at(i).left(24);
            answer[sysex::KindOffset] = char(sysex::MsgKind::IPS);
            sysex::appendValue(answer, bitWidth, quint32(value));
            answer.append(sysex::SysExEnd);
            m_instrument->sendToProgram(answer);
        }
    });
}

void TestQueryCommands::modelName()
{
    ModelNameCommand command(m_handler.get());
    Run run(command);
    QCOMPARE(run.code, CommandErrorCode::NoError);
    // The trailing spaces belong to the announced name, which is 8 characters long.
    QCOMPARE(run.texts, QStringList{"QZ-N5   "});
    QVERIFY(!ModelNameCommand::syncModeMasterDetected());
}

void TestQueryCommands::syncModeMasterStopsAfterOneRead()
{
    instrument().setSyncModeMaster(true);
    ModelNameCommand command(m_handler.get());
    Run run(command);
    QCOMPARE(run.code, CommandErrorCode::MidiSyncModeError);
    // A failure is still announced, once, as an empty text; no announcement at all would leave the
    // list empty.
    QCOMPARE(run.texts, QStringList{QString()});
    QVERIFY(ModelNameCommand::syncModeMasterDetected());
    QCOMPARE(instrument().received(sysex::MsgKind::IPR).size(), 1);
}

void TestQueryCommands::emptyArea()
{
    AreaDataCommand command(m_handler.get(), sysex::PS::Synth, 4, sysex::PS::Store);
    Run run(command);
    const auto data = run.result.value<AreaData>();
    // An unused area is a valid result, not an error.
    QCOMPARE(data.error, CommandErrorCode::NoError);
    QVERIFY(!data.used);
    QVERIFY(data.name.isEmpty());
    QCOMPARE(data.size, 0);
    QVERIFY(instrument().waitIdle(2000));
    // One read is enough to learn that the area is unused: neither name nor size is asked. The
    // three IPS messages come from the program. Waiting for idle first keeps the counts from being
    // taken too early.
    QCOMPARE(instrument().received(sysex::MsgKind::IPS).size(), 3);
    QCOMPARE(instrument().received(sysex::MsgKind::IPR).size(), 1);
}

void TestQueryCommands::storedToneReadsToneParameter()
{
    AreaDataCommand command(m_handler.get(), sysex::PS::Tone, 12, sysex::PS::Store);
    Run run(command);
    sysex::IPREncoder toneChanged(sysex::PS::Tone, sysex::PS::Store);
    toneChanged.setNumber(12);
    toneChanged.setId(5);
    // Checks just the first request. value(0) gives empty bytes if none arrived, so the test fails
    // instead of reading past the list.
    QCOMPARE(instrument().received(sysex::MsgKind::IPR).value(0), qztest::encodedMessage(toneChanged));
}

void TestQueryCommands::usedAreaWithName()
{
    instrument().setArea(sysex::PS::Synth, sysex::PS::Store, 4, QByteArray(460, 'x'), "Bright Lead");
    AreaDataCommand command(m_handler.get(), sysex::PS::Synth, 4, sysex::PS::Store);
    Run run(command);
    const auto data = run.result.value<AreaData>();
    QCOMPARE(data.error, CommandErrorCode::NoError);
    QVERIFY(data.used);
    // Trimmed, because the name may come back padded.
    QCOMPARE(data.name.trimmed(), QStringLiteral("Bright Lead"));
    QCOMPARE(data.size, 460);
    QCOMPARE(data.category, int(sysex::PS::Synth));
    QCOMPARE(data.number, 4);
}

void TestQueryCommands::halfANameFails()
{
    std::thread responder = answerFirstReads(1, 1, 1); // used, then the name is never answered
    AreaDataCommand command(m_handler.get(), sysex::PS::Synth, 4, sysex::PS::Store);
    Run run(command);
    responder.join();
    const auto data = run.result.value<AreaData>();
    QCOMPARE(data.error, CommandErrorCode::CommunicationError);
    // What was read before the failure stays in the result, so a caller must look at the error
    // before using the other fields.
    QVERIFY(data.used);
}

void TestQueryCommands::categoryMemoryFromFreeSize()
{
    // One area of 100000 bytes in a capacity of 130664 leaves 30664 free.
    instrument().setAreaSize(sysex::PS::PhraseDir, 130664);
    instrument().setArea(sysex::PS::PhraseDir, sysex::PS::Store, 0, QByteArray(100000, 'p'));
    CategoryMemoryCommand command(m_handler.get(), sysex::PS::PhraseDir);
    command.setStartInfo(QVariant::fromValue(CategoryMemoryCommandInfo{0, 100}));
    Run run(command);
    const auto memory = run.result.value<CategoryMemoryCommandResult>();
    QCOMPARE(memory.status, 0);
    QCOMPARE(memory.total, 130664);
    QCOMPARE(memory.used, 100000);
    QCOMPARE(memory.category, int(sysex::PS::PhraseDir));
}

void TestQueryCommands::dataSizes()
{
    for (int area = 0; area < 3; ++area)
        instrument().setArea(sysex::PS::Dsp, sysex::PS::Store, area, QByteArray(38 + area, 'd'));
    // Both ends are included: areas 0 to 2 give three sizes. The sizes differ, so a wrong order
    // would show.
    DataSizesGetCommand command(m_handler.get(), sysex::PS::Dsp, 0, 2);
    Run run(command);
    QCOMPARE(run.code, CommandErrorCode::NoError);
    QCOMPARE(run.result.value<QList<unsigned>>(), (QList<unsigned>{38, 39, 40}));
}

void TestQueryCommands::dataSizesStopAtASilentRead()
{
    std::thread responder = answerFirstReads(2, 38, 32);
    DataSizesGetCommand command(m_handler.get(), sysex::PS::Dsp, 0, 4);
    Run run(command);
    responder.join();
    QCOMPARE(run.code, CommandErrorCode::CommunicationError);
    // The two sizes already read are not handed out as a partial list.
    QVERIFY(run.result.value<QList<unsigned>>().isEmpty());
    // The third read, then the instrument's status, asked before the read
    // would be asked once more: both unanswered, nothing follows.
    QCOMPARE(instrument().received(sysex::MsgKind::IPR).size(), 4);
}

void TestQueryCommands::closedPortsTouchNothing()
{
    m_handler->close();
    CategoryMemoryCommand command(m_handler.get(), sysex::PS::PhraseDir);
    Run run(command);
    QCOMPARE(run.code, CommandErrorCode::CommunicationError);
    // The command reports the communication error, while the status in its result stays
    // NotRecorded.
    QCOMPARE(run.result.value<CategoryMemoryCommandResult>().status, int(CommandErrorCode::NotRecorded));
    QVERIFY(instrument().transcript().isEmpty());
}

QTEST_GUILESS_MAIN(TestQueryCommands)
#include "tst_querycommands.moc"
