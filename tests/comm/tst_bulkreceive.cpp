/*
 * Checks how BulkReceiveCommand fetches data sets, by running it against a simulated instrument
 * and comparing its result, the bytes in its target buffer and the messages the instrument
 * recorded. A test stores areas in the instrument, sets faults where it wants them, builds the
 * command with receiveCommand() and hands it to runReceive(), or queues it directly when it has to
 * step in midway. Areas and faults must be in place before the command runs, and the transcript is
 * read after the rig has settled. The rig is a member shared by the tests, while the record of the
 * open session is static in BulkDumpCommand.
 */
#include "bulkfixture.h"
#include "bulkreceivecommand.h"
#include "pstypes.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

using namespace kez::dman;
using namespace kez::dman::comm;
using namespace bulktest;

namespace {

// Plain ints, like the result fields they are compared with. The transcript writes an item as
// category/memory type/number, so Melody item 4 in Store reads 5/2/4 and Drum item 1 in Store
// reads 6/2/1.
constexpr int ReceiveMelody = sysex::PS::Melody;
constexpr int ReceiveDrum = sysex::PS::Drum;
constexpr int ReceiveStore = sysex::PS::Store;

using SystemValues = QMap<int, quint32>;

// Keeps a command together with the buffer it writes to. The command owns the buffer, so the raw
// pointer is valid just as long as something still holds the command.
struct Receive
{
    QSharedPointer<BulkReceiveCommand> command;
    QBuffer *buffer = nullptr;
};

// A file that takes the instrument's ports away as the command closes it
// after a failure: the instrument goes just before the command finishes.
class PortsClosingBuffer : public QBuffer
{
public:
    // The handler is borrowed, not owned, and must still exist whenever the buffer is closed.
    explicit PortsClosingBuffer(midi::DeviceHandler *handler) : m_handler(handler) {}
    void close() override
    {
        QBuffer::close();
        // Nothing here looks at success or failure: a close after a good transfer would take the
        // ports away as well, so the buffer suits a test whose command is meant to fail.
        m_handler->close();
    }

private:
    midi::DeviceHandler *const m_handler;
};

Receive receiveCommand(midi::DeviceHandler *handler, int category, int number)
{
    auto *buffer = new QBuffer;
    auto command = QSharedPointer<BulkReceiveCommand>::create(handler, category, number, buffer);
    // The constructor needs the buffer, so the parent can be set only afterwards. As a child, the
    // buffer is deleted by the QObject destructor, after the command's own destructor body has
    // run, and a test can still read it once the command has finished.
    buffer->setParent(command.data());
    return {command, buffer};
}

} // namespace

// QtTest runs the private slots as tests, takes the rows for a test from the slot of the same name
// ending in _data, and calls init() and cleanup() around every row. A row therefore gets a rig
// that was started for it alone.
class TestBulkReceive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void oneItemExchange();
    void failuresBeforeTheSession_data();
    void failuresBeforeTheSession();
    void zeroSizeItemGetsNoSession();
    void checksumErrorIsAskedAgainAndWrittenOnce();
    void lostPacketIsAskedAgainAndWrittenOnce_data();
    void lostPacketIsAskedAgainAndWrittenOnce();
    void followUpsBeforeMainItem();
    void shortAndLongItems_data();
    void shortAndLongItems();
    void shortTotalIntoAnOpenDeviceFails();
    void onlyTheNameReadFails_data();
    void onlyTheNameReadFails();
    void instrumentRejectEndsWithError1();
    void cancelRejectsCurrentItem();
    void otherDataWithThePortsGoneIsTheDisconnection();

private:
    BulkReceiveCommandResult runReceive(const Receive &receive);
    qztest::VirtualInstrument &instrument() { return m_rig.instrument(); }
    midi::DeviceHandler *handler() { return m_rig.handler(); }

    BulkRig m_rig;
};

void TestBulkReceive::init()
{
    // A failed QVERIFY here makes QtTest skip the test function, so no test runs against a rig
    // that did not start.
    QVERIFY(m_rig.start());
}

void TestBulkReceive::cleanup()
{
    m_rig.stop();
}

// Runs the command to its end and unpacks the result. Settling comes before the return because the
// last message can still be on its way to the instrument when the command finishes, and callers
// read the transcript next. An outcome that holds no BulkReceiveCommandResult converts to a
// default-constructed one without an error here.
BulkReceiveCommandResult TestBulkReceive::runReceive(const Receive &receive)
{
    const QVariant outcome = run(*m_rig.communicator, receive.command);
    m_rig.settle();
    return outcome.value<BulkReceiveCommandResult>();
}

void TestBulkReceive::oneItemExchange()
{
    QTemporaryDir dir;
    const QString lcdPath = dir.filePath(QStringLiteral("loading.lcd"));
    QFile lcd(lcdPath);
    QVERIFY(lcd.open(QIODevice::WriteOnly));
    lcd.write(pattern(60, 9));
    // Closing flushes the 60 bytes to disk before the command reads the file. The temporary
    // directory deletes the file when it goes out of scope, so it has to outlive the run.
    lcd.close();
    const QByteArray stored = pattern(200, 1);
    instrument().setArea(ReceiveMelody, ReceiveStore, 4, stored, QStringLiteral("Melody 4"));

    const Receive receive = receiveCommand(handler(), ReceiveMelody, 4);
    receive.command->setLcdImagePath(lcdPath);
    QList<int> progress;
    // QCOMPARE returns just from the lambda when the total is wrong, but it still marks the test
    // as failed.
    connect(receive.command.data(), &AbstractCommand::progress, this, [&progress](int done, int total) {
        QCOMPARE(total, 200);
        progress.append(done);
    });
    const BulkReceiveCommandResult result = runReceive(receive);
    // Progress signals sent from another thread are queued for this one. They have to be delivered
    // before the list is compared.
    QCoreApplication::processEvents();

    QVERIFY(result.success);
    QCOMPARE(result.error, CommandErrorCode::NoError);
    QCOMPARE(result.category, ReceiveMelody);
    QCOMPARE(result.memoryType, ReceiveStore);
    QCOMPARE(result.number, 4);
    QCOMPARE(result.data, stored);
    QCOMPARE(result.name, QStringLiteral("Melody 4"));
    QVERIFY(result.items.isEmpty());
    // The 200 bytes come as packets of 152 and 48. The 60 bytes of the picture are left out of
    // both the count and the total.
    QCOMPARE(progress, (QList<int>{152, 200}));
    // The picture goes out in a session of its own (SBS 3) before the item is asked for in another
    // (SBS 2). HBR brings the first packet; the three ACK lines answer the two packets and the
    // item's end. The name is read by IPR 0/33 after EXI, so a failure there comes when the data
    // is already in.
    const QStringList expected{
        "IPR 0/40",
        "IPS 0/25", "IPS 0/26", "IPS 0/27", "IPR 0/29",
        "IPS 0/25", "IPS 0/26", "IPS 0/27", "IPR 0/31",
        "SBS 3", "HBS 48/0/0 60", "ESS 48/0/0",
        "SBS 2", "HBR 5/2/4", "ACK 5/2/4", "ACK 5/2/4", "ACK 5/2/4",
        "EXI",
        "IPS 0/26", "IPS 0/25", "IPS 0/27", "IPR 0/33", "IPR 0/33",
    };
    QCOMPARE(transcriptLines(instrument()), expected);
    // The test did not open the buffer, so the command has to close what it opened itself.
    QVERIFY(!receive.buffer->isOpen());
    QCOMPARE(receive.buffer->data(), stored);
    // A receive leaves no open multiple-send session behind.
    QCOMPARE(BulkDumpCommand::openSession(), std::make_pair(int(sysex::PS::None), -1));
}

void TestBulkReceive::failuresBeforeTheSession_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("state");
    QTest::addColumn<QSet<int>>("silentParameters");
    QTest::addColumn<SystemValues>("systemValues");

    // Each row spoils one condition and leaves the others good. Parameter 31 is the size read,
    // seen as IPR 0/31 in the transcript. The value 0x80000000 is 2147483648, which reads as
    // -2147483648 in a signed 32-bit int.
    QTest::newRow("empty target") << false << 1 << QSet<int>{} << SystemValues{};
    QTest::newRow("sessions disabled") << true << 0 << QSet<int>{} << SystemValues{};
    QTest::newRow("size read unanswered") << true << 1 << QSet<int>{31} << SystemValues{};
    // A size that reads as negative (or beyond any real set) is no answer.
    QTest::newRow("size of 2 GiB") << true << 1 << QSet<int>{} << SystemValues{{31, 0x80000000u}};
}

void TestBulkReceive::failuresBeforeTheSession()
{
    QFETCH(bool, stored);
    QFETCH(int, state);
    QFETCH(QSet<int>, silentParameters);
    // The alias is needed because QFETCH is a macro: the comma in QMap<int, quint32> would split
    // it into two arguments.
    QFETCH(SystemValues, systemValues);

    if (stored)
        instrument().setArea(ReceiveMelody, ReceiveStore, 4, pattern(50, 1));
    instrument().setBulkSessionState(state);
    qztest::InstrumentFaults faults;
    faults.silentParameters = silentParameters;
    faults.systemValues = systemValues;
    instrument().setFaults(faults);
    const Receive receive = receiveCommand(handler(), ReceiveMelody, 4);
    waitBrieflyForWithheldAnswers(handler(), receive.command.data(), faults);
    const BulkReceiveCommandResult result = runReceive(receive);

    QVERIFY(!result.success);
    QCOMPARE(result.error, CommandErrorCode::CommunicationError);
    QCOMPARE(result.category, int(sysex::PS::None));
    QCOMPARE(result.memoryType, 4);
    QVERIFY(result.data.isEmpty());
    // No SBS line may appear: these failures are found while the command is still asking about the
    // area, so there is no session to reject or end.
    QVERIFY(matching(transcriptLines(instrument()), QStringLiteral("SBS")).isEmpty());
}

void TestBulkReceive::zeroSizeItemGetsNoSession()
{
    instrument().setArea(ReceiveMelody, ReceiveStore, 4, pattern(50, 1));
    instrument().setArea(ReceiveDrum, ReceiveStore, 1, {});
    const Receive receive = receiveCommand(handler(), ReceiveMelody, 4);
    // The last field of a follow-up is its data. It is empty in the request, and the result's
    // items carry what was received.
    receive.command->setFollowUps({{ReceiveDrum, ReceiveStore, 1, {}}});
    const BulkReceiveCommandResult result = runReceive(receive);

    QVERIFY(result.success);
    QCOMPARE(result.error, CommandErrorCode::NoError);
    QCOMPARE(result.data, pattern(50, 1));
    // The empty area keeps its place in the result with no bytes, and the receive still counts as
    // a success.
    QCOMPARE(result.items.size(), 1);
    QVERIFY(result.items.first().data.isEmpty());
    const QStringList lines = transcriptLines(instrument());
    QCOMPARE(matching(lines, QStringLiteral("SBS")), QStringList{"SBS 2"});
    QCOMPARE(matching(lines, QStringLiteral("HBR")), QStringList{"HBR 5/2/4"});
}

void TestBulkReceive::checksumErrorIsAskedAgainAndWrittenOnce()
{
    // 400 bytes make packets of 152, 152 and 96.
    const QByteArray stored = pattern(400, 2);
    instrument().setArea(ReceiveMelody, ReceiveStore, 4, stored);
    qztest::InstrumentFaults faults;
    faults.corruptPacket = 1;
    instrument().setFaults(faults);
    const Receive receive = receiveCommand(handler(), ReceiveMelody, 4);
    const BulkReceiveCommandResult result = runReceive(receive);

    QCOMPARE(result.error, CommandErrorCode::NoError);
    QCOMPARE(result.data, stored);
    // Result and buffer are both compared because a packet written once damaged and once repeated
    // would leave more than 400 bytes in the buffer.
    QCOMPARE(receive.buffer->data(), stored);
    const QStringList lines = transcriptLines(instrument());
    // The number after ERR tells the cases apart: 2 for a packet with a bad checksum, 0 where no
    // answer came, as in the next test.
    QCOMPARE(matching(lines, QStringLiteral("ERR")), QStringList{"ERR 2"});
    QCOMPARE(matching(lines, QStringLiteral("ACK")).size(), 4); // three packets and the end
}

void TestBulkReceive::lostPacketIsAskedAgainAndWrittenOnce_data()
{
    QTest::addColumn<int>("answerTo"); // the instrument's answer to this kind is lost
    QTest::addColumn<int>("index");
    // HBR is answered by packet 1, the first ACK by packet 2, the second by packet 3 and the third
    // by the item's end. Losing the answer to ACK 0 therefore loses packet 2, and losing the one
    // to ACK 2 loses the end.
    QTest::newRow("first packet") << int(sysex::MsgKind::HBR) << 0;
    QTest::newRow("second packet") << int(sysex::MsgKind::ACK) << 0;
    QTest::newRow("item end") << int(sysex::MsgKind::ACK) << 2;
}

void TestBulkReceive::lostPacketIsAskedAgainAndWrittenOnce()
{
    QFETCH(int, answerTo);
    QFETCH(int, index);

    const QByteArray stored = pattern(400, 3);
    instrument().setArea(ReceiveMelody, ReceiveStore, 4, stored);
    qztest::InstrumentFaults faults;
    faults.dropAnswerKind = answerTo;
    faults.dropAnswerIndex = index;
    instrument().setFaults(faults);
    const Receive receive = receiveCommand(handler(), ReceiveMelody, 4);
    waitBrieflyForWithheldAnswers(handler(), receive.command.data(), faults);
    const BulkReceiveCommandResult result = runReceive(receive);

    QCOMPARE(result.error, CommandErrorCode::NoError);
    QCOMPARE(result.data, stored);
    QCOMPARE(receive.buffer->data(), stored);
    QCOMPARE(matching(transcriptLines(instrument()), QStringLiteral("ERR")), QStringList{"ERR 0"});
}

void TestBulkReceive::followUpsBeforeMainItem()
{
    const QByteArray main = pattern(300, 1);
    const QByteArray first = pattern(70, 2);
    const QByteArray second = pattern(160, 3);
    instrument().setArea(ReceiveMelody, ReceiveStore, 9, main, QStringLiteral("Main"));
    instrument().setArea(ReceiveDrum, ReceiveStore, 1, first);
    instrument().setArea(ReceiveDrum, ReceiveStore, 2, second);
    const Receive receive = receiveCommand(handler(), ReceiveMelody, 9);
    receive.command->setFollowUps({{ReceiveDrum, ReceiveStore, 1, {}}, {ReceiveDrum, ReceiveStore, 2, {}}});
    receive.command->setMainFirst(false);
    const BulkReceiveCommandResult result = runReceive(receive);

    QVERIFY(result.success);
    QCOMPARE(result.error, CommandErrorCode::NoError);
    // The buffer holds the items in the order they were received, 70 + 160 + 300 bytes, while
    // result.data holds the main item alone wherever it stood in that order.
    QCOMPARE(receive.buffer->data(), first + second + main);
    QCOMPARE(result.data, main);
    QCOMPARE(result.name, QStringLiteral("Main"));
    QCOMPARE(result.items, (BulkDataItemList{{ReceiveDrum, ReceiveStore, 1, first}, {ReceiveDrum, ReceiveStore, 2, second}}));
    QCOMPARE(matching(transcriptLines(instrument()), QStringLiteral("HBR")),
             (QStringList{"HBR 6/2/1", "HBR 6/2/2", "HBR 5/2/9"}));
}

void TestBulkReceive::shortAndLongItems_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("storedBytes");
    QTest::addColumn<QStringList>("errors");

    // The item holds 304 bytes: two full packets.
    QTest::newRow("ten bytes short") << -10 << int(CommandErrorCode::CommunicationError) << 294
                                     << QStringList{};
    // Each of the item's three attempts asks three times for a packet that fits.
    const QStringList threeAttempts(9, QStringLiteral("ERR 1"));
    // Ten bytes over means 314 for an area of 304: two packets fit and the third does not. Three
    // requests in each of three attempts give the nine ERR lines.
    QTest::newRow("ten bytes over") << 10 << int(CommandErrorCode::Rejected) << 304 << threeAttempts;
    QTest::newRow("one extra packet") << 152 << int(CommandErrorCode::Rejected) << 304 << threeAttempts;
}

// A shortfall and an excess end differently. With 294 of 304 bytes every packet is acceptable, so
// no ERR goes out, just the total gives the shortfall away, and the buffer keeps the 294 bytes. An
// excess is refused packet by packet and ends with RJC.
void TestBulkReceive::shortAndLongItems()
{
    QFETCH(int, delta);
    QFETCH(int, error);
    QFETCH(int, storedBytes);
    QFETCH(QStringList, errors);

    instrument().setArea(ReceiveMelody, ReceiveStore, 4, pattern(304, 1));
    qztest::InstrumentFaults faults;
    faults.itemDataDelta = delta;
    instrument().setFaults(faults);
    const Receive receive = receiveCommand(handler(), ReceiveMelody, 4);
    const BulkReceiveCommandResult result = runReceive(receive);

    QVERIFY(!result.success);
    QCOMPARE(int(result.error), error);
    QVERIFY(result.data.isEmpty());
    // After three attempts at the long item the buffer still holds 304 bytes, so a repeated
    // attempt must not append its packets to those of the one before.
    QCOMPARE(receive.buffer->data().size(), storedBytes);
    QCOMPARE(receive.buffer->data(), pattern(304, 1).left(storedBytes));
    const QStringList lines = transcriptLines(instrument());
    QCOMPARE(matching(lines, QStringLiteral("ERR")), errors);
    if (!errors.isEmpty())
        QCOMPARE(lines.last(), QStringLiteral("RJC 5/2/4"));
}

// A device the caller opened keeps what it held before: the total received
// decides, not what can be read back from it.
void TestBulkReceive::shortTotalIntoAnOpenDeviceFails()
{
    instrument().setArea(ReceiveMelody, ReceiveStore, 4, pattern(304, 1));
    qztest::InstrumentFaults faults;
    faults.itemDataDelta = -10;
    instrument().setFaults(faults);
    const Receive receive = receiveCommand(handler(), ReceiveMelody, 4);
    // The 400 bytes already there outnumber the 304 expected, so reading 304 back would work
    // although just 294 arrived.
    receive.buffer->setData(QByteArray(400, 'x'));
    QVERIFY(receive.buffer->open(QIODevice::ReadWrite));
    const BulkReceiveCommandResult result = runReceive(receive);

    QVERIFY(!result.success);
    QCOMPARE(result.error, CommandErrorCode::CommunicationError);
    QVERIFY(result.data.isEmpty());
    QVERIFY(result.items.isEmpty());
}

void TestBulkReceive::onlyTheNameReadFails_data()
{
    QTest::addColumn<bool>("shown");       // the requester saw the area holding data named "Shown"
    QTest::addColumn<int>("lostReplies");  // replies of the name read lost; -1 every one
    QTest::addColumn<bool>("cancelled");   // cancelled as the name read goes out
    QTest::addColumn<QString>("name");
    QTest::newRow("one reply lost") << true << 1 << false << QStringLiteral("Lost");
    QTest::newRow("never answered, a name shown") << true << -1 << false << QStringLiteral("Shown");
    QTest::newRow("never answered, nothing shown") << false << -1 << false << QString();
    QTest::newRow("cancelled, one reply lost") << true << 1 << true << QString();
    QTest::newRow("cancelled, never answered") << true << -1 << true << QString();
}

// The data came whole: the receive succeeds without an error. A name read
// whose reply is lost once is asked once more and gives the instrument's
// name. One the instrument leaves unanswered again gives the name shown, and
// a word beside the success that says why the rest of the batch was called
// off. A cancel as the name read goes out ends its wait at once and cancels
// the receive, whether or not the instrument would have answered: nothing is
// kept, and no silence it did not wait out is told.
void TestBulkReceive::onlyTheNameReadFails()
{
    QFETCH(bool, shown);
    QFETCH(int, lostReplies);
    QFETCH(bool, cancelled);
    QFETCH(QString, name);

    instrument().setArea(ReceiveMelody, ReceiveStore, 4, pattern(100, 1), QStringLiteral("Lost"));
    qztest::InstrumentFaults faults;
    // Parameter 33 is the name read. A negative count silences it for good, while 1 drops a single
    // reply, which the second request makes up for.
    if (lostReplies < 0)
        faults.silentParameters = {33};
    else
        faults.unansweredRequests = {{33, lostReplies}};
    instrument().setFaults(faults);
    const Receive receive = receiveCommand(handler(), ReceiveMelody, 4);
    // The area is named "Lost", not "Shown", yet the receive goes ahead: with the first field
    // false, a differing name does not stop it. The last test of the class sets that field to
    // true.
    if (shown)
        receive.command->setVerifyInfo({false, true, QStringLiteral("Shown"), 100});
    waitBrieflyForWithheldAnswers(handler(), receive.command.data(), faults);
    if (cancelled) {
        BulkReceiveCommand *command = receive.command.data();
        // The direct connection runs the cancel inside the emission, on the sending thread, before
        // the command can go on to wait for the reply. A queued call could arrive after the read
        // was already settled.
        connect(handler(), &midi::DeviceHandler::sent, command, [command](const QByteArray &msg) {
            if (quint8(msg.at(sysex::KindOffset)) == sysex::MsgKind::IPR && valueAt(msg, 18) == 33)
                command->cancel();
        }, Qt::DirectConnection);
    }
    QSignalSpy batchCalledOff(receive.command.data(), &AbstractCommand::cancelRequested);
    const BulkReceiveCommandResult result = runReceive(receive);

    // Silence counts just where it was waited out, so a cancelled row is not silent even when the
    // instrument would not have answered.
    const bool silent = lostReplies < 0 && !cancelled;
    QCOMPARE(result.success, !cancelled);
    QCOMPARE(result.error, cancelled ? CommandErrorCode::Cancelled : CommandErrorCode::NoError);
    QCOMPARE(result.silentAfterData, silent);
    // After a silent name read, error stays NoError because the data is good, and toldError()
    // carries the communication error.
    QCOMPARE(result.toldError(), silent ? CommandErrorCode::CommunicationError : result.error);
    // This stays true after a cancel too, although the data itself is then dropped from the
    // result.
    QVERIFY(result.dataReceived);
    QCOMPARE(result.data, cancelled ? QByteArray() : pattern(100, 1));
    QCOMPARE(result.name, name);
    QCOMPARE(result.detail,
             silent ? QStringLiteral("The instrument stopped answering once the data was in, before it told the data's name.")
                    : QString());
    QCOMPARE(batchCalledOff.isEmpty(), !silent && !cancelled);
}

void TestBulkReceive::instrumentRejectEndsWithError1()
{
    instrument().setArea(ReceiveMelody, ReceiveStore, 4, pattern(100, 1));
    qztest::InstrumentFaults faults;
    faults.rjcOnKind = sysex::MsgKind::HBR;
    instrument().setFaults(faults);
    const BulkReceiveCommandResult result = runReceive(receiveCommand(handler(), ReceiveMelody, 4));

    QVERIFY(!result.success);
    QCOMPARE(result.error, CommandErrorCode::CommunicationError);
    const QStringList lines = transcriptLines(instrument());
    // The instrument's own reject ends the exchange: no RJC or EXI goes back and the item is not
    // tried again.
    QCOMPARE(lines.last(), QStringLiteral("HBR 5/2/4"));
}

void TestBulkReceive::cancelRejectsCurrentItem()
{
    // Thirty full packets with answers held back by 10 ms last about 300 ms at least, which leaves
    // time to cancel after the third ACK.
    instrument().setArea(ReceiveMelody, ReceiveStore, 4, pattern(152 * 30, 1));
    qztest::InstrumentFaults faults;
    faults.answerDelayMs = 10;
    instrument().setFaults(faults);
    const Receive receive = receiveCommand(handler(), ReceiveMelody, 4);
    QVariant outcome;
    connect(receive.command.data(), qOverload<const QVariant &>(&AbstractCommand::finished), this,
            [&outcome](const QVariant &value) { outcome = value; });
    m_rig.communicator->enqueue(TestCommunicator::HeavyLevel, receive.command);
    QVERIFY(instrument().waitForReceived(sysex::MsgKind::ACK, 3, 5000));
    receive.command->cancel();
    QVERIFY(QTest::qWaitFor([&outcome] { return outcome.isValid(); }));
    QVERIFY(m_rig.settle());

    const auto result = outcome.value<BulkReceiveCommandResult>();
    QVERIFY(!result.success);
    QCOMPARE(result.error, CommandErrorCode::Cancelled);
    QVERIFY(!receive.buffer->isOpen());
    const QStringList lines = transcriptLines(instrument());
    QCOMPARE(lines.last(), QStringLiteral("RJC 5/2/4"));
    // A cancelled session ends with RJC in place of EXI, not with both.
    QVERIFY(!lines.contains(QStringLiteral("EXI")));
}

// The area differs from what the list showed, and the instrument goes before
// the command finishes: its result is the disconnection, not the other data.
void TestBulkReceive::otherDataWithThePortsGoneIsTheDisconnection()
{
    instrument().setArea(ReceiveMelody, ReceiveStore, 4, pattern(100, 1), QStringLiteral("Current"));
    auto *buffer = new PortsClosingBuffer(handler());
    const auto command = QSharedPointer<BulkReceiveCommand>::create(handler(), ReceiveMelody, 4, buffer);
    buffer->setParent(command.data());
    // Size 100 matches the area and the name does not, so the name alone makes the data count as
    // different.
    command->setVerifyInfo({true, true, QStringLiteral("Earlier"), 100});
    const BulkReceiveCommandResult result = runReceive({command, buffer});

    QVERIFY(!handler()->isOpen());
    QVERIFY(!result.success);
    QCOMPARE(result.error, CommandErrorCode::CommunicationError);
    QCOMPARE(result.detail, AbstractCommand::disconnectedText());
    // The difference is found before a session opens. The ports go as the buffer is closed, and
    // that later event decides the error and the text.
    QVERIFY(matching(transcriptLines(instrument()), QStringLiteral("SBS")).isEmpty());
}

// A QCoreApplication is enough for the queued signals and waits used here. The moc output is
// included after it because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestBulkReceive)
#include "tst_bulkreceive.moc"
