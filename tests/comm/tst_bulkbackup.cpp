/*
 * Checks whole-memory backup and restore against the loopback instrument, along with the commands
 * that end or reject a bulk session and the one that runs several in a row. Before each test a
 * fresh rig is started and its instrument filled with seven blocks. A test then queues a command,
 * waits until the instrument has taken in what was sent, and compares the command's result, the
 * instrument's memory and the transcript of received messages. Faults set on the instrument
 * beforehand make answers or packets go missing.
 */
#include "alldatabulkreceivecommand.h"
#include "alldatabulksendcommand.h"
#include "bulkfixture.h"
#include "bulksendcommand.h"
#include "complexcommand.h"
#include "multiplebulksendendcommand.h"
#include "pstypes.h"
#include "rejectcommand.h"

#include <QBuffer>

#include <memory>

using namespace kez::dman;
using namespace kez::dman::comm;
using namespace bulktest;

namespace {

// In the transcript this pair shows as the 31/2 of lines such as EBS 31/2/6, where the last number
// is the block.
constexpr int BackupAll = sysex::PS::All;
constexpr int BackupStore = sysex::PS::Store;
constexpr int FrameBase = 10; // frame i has FrameBase + i bytes

// No two sizes are equal, so blocks that were swapped or cut at the wrong place do not go
// unnoticed. Together they make 910 bytes.
const QList<unsigned> BlockSizes{100, 200, 50, 300, 20, 160, 80};

QByteArray block(int index)
{
    return pattern(int(BlockSizes.at(index)), index + 1);
}

// The blocks stand one after another with nothing between them, so only the sizes tell where one
// begins: block 3 starts at 100 + 200 + 50 = 350 and ends before 650.
QByteArray image()
{
    QByteArray whole;
    for (int i = 0; i < BlockSizes.size(); ++i)
        whole += block(i);
    return whole;
}

// The length identifies a frame: frame 2 has 12 bytes, and itemOrder() turns a length of 12 back
// into F2. Frames of equal length could not be told apart there.
QList<QByteArray> frames(int count)
{
    QList<QByteArray> list;
    for (int i = 0; i < count; ++i)
        list.append(pattern(FrameBase + i, 50 + i));
    return list;
}

// F<i> for each animation frame, B<i> for each block, in transfer order.
QStringList itemOrder(const QStringList &lines)
{
    QStringList order;
    // A block sent in several packets gives several HBS lines in a row, which must count as one
    // item. The last block seen is remembered for that and forgotten at each frame.
    QString lastBlock;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("HBS 48/0/0 "))) {
            // The third word of the line is the length, so "HBS 48/0/0 12" becomes F2.
            order.append(QStringLiteral("F%1").arg(line.section(QLatin1Char(' '), 2).toInt() - FrameBase));
            lastBlock.clear();
        } else if (line.startsWith(QLatin1String("HBR 31/2/"))
                   || (line.startsWith(QLatin1String("HBS 31/2/")) && line.section(QLatin1Char(' '), 1, 1) != lastBlock)) {
            // A backup shows a block as an HBR request, a restore as HBS packets. The second word,
            // such as 31/2/6, serves for the comparison, and its part after the second slash gives
            // B6.
            lastBlock = line.section(QLatin1Char(' '), 1, 1);
            order.append(QStringLiteral("B") + lastBlock.section(QLatin1Char('/'), 2));
        }
    }
    return order;
}

// Frames are shifted by one because zero has no sign: {-1, 0, -2, 1} becomes F0, B0, F1, B1.
QStringList interleaved(const QList<int> &frameOrBlock)
{
    // Non-negative: block number; negative: frame -(n + 1).
    QStringList order;
    for (int entry : frameOrBlock)
        order.append(entry >= 0 ? QStringLiteral("B%1").arg(entry) : QStringLiteral("F%1").arg(-entry - 1));
    return order;
}

template<typename Command>
QSharedPointer<Command> wholeMemoryCommand(midi::DeviceHandler *handler, QBuffer *buffer, int frameCount,
                                           const QList<unsigned> &expected = BlockSizes)
{
    auto command = QSharedPointer<Command>::create(handler, buffer);
    // The command owns the buffer from here on, so the tests create it with a plain new and never
    // delete it. Once the last reference to the command is gone the buffer is gone too; what was
    // read is checked through the result, not through the buffer.
    buffer->setParent(command.data());
    // The sizes are what the command expects to find, not what the instrument has; the mismatch
    // tests rely on the two being set separately.
    command->setExpectedSizes(expected);
    command->setLcdFrames(frames(frameCount));
    return command;
}

} // namespace

class TestBulkBackup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void frameOrders_data();
    void frameOrders();
    void layoutOrImageMismatchRefusedBeforeSession_data();
    void layoutOrImageMismatchRefusedBeforeSession();
    void backupNameReadFailureStillEndsTheSession();
    void sessionEndClosesRecordedSession();
    void sessionEndMemoryTypeByCategory();
    void rejectSendsExitThenReject_data();
    void rejectSendsExitThenReject();
    void complexCommandRunsAllInOrder();
    void restoreAfterLoss_data();
    void restoreAfterLoss();

private:
    QVariant runAt(const QSharedPointer<AbstractCommand> &command, int level = TestCommunicator::HeavyLevel);
    qztest::VirtualInstrument &instrument() { return m_rig.instrument(); }
    midi::DeviceHandler *handler() { return m_rig.handler(); }
    void storeBlocks(int count);

    BulkRig m_rig;
};

void TestBulkBackup::init()
{
    QVERIFY(m_rig.start());
    storeBlocks(int(BlockSizes.size()));
    // The tests look at the first line, the last line or the whole list, so nothing from the setup
    // may remain in the transcript.
    instrument().clearTranscript();
}

void TestBulkBackup::cleanup()
{
    m_rig.stop();
}

void TestBulkBackup::storeBlocks(int count)
{
    QList<int> sizes;
    for (int i = 0; i < count; ++i) {
        // Blocks beyond the seven known ones get 40 bytes of filler, so a count of 8 gives an
        // instrument with one block more than the commands expect.
        const QByteArray data = i < BlockSizes.size() ? block(i) : pattern(40, 99);
        // Only block 0 carries a name, the one frameOrders expects in the result of a backup.
        instrument().setArea(BackupAll, BackupStore, i, data, i == 0 ? QStringLiteral("Backup") : QString());
        sizes.append(int(data.size()));
    }
    // Sizes and contents are set separately on the instrument and are kept equal here, so that a
    // refused transfer is due to the number of blocks or to the image.
    instrument().setBlockSizes(sizes);
}

QVariant TestBulkBackup::runAt(const QSharedPointer<AbstractCommand> &command, int level)
{
    const QVariant outcome = run(*m_rig.communicator, command, level);
    // The command can end while its last message is still on its way, so the transcript is
    // complete only after this.
    m_rig.settle();
    return outcome;
}

void TestBulkBackup::frameOrders_data()
{
    QTest::addColumn<bool>("restore");
    QTest::addColumn<int>("frameCount");
    QTest::addColumn<QStringList>("order");

    // One frame goes before each block and none after the last, so the eighth frame, F7, is not
    // sent.
    QTest::newRow("backup, 8 frames")
        << false << 8 << interleaved({-1, 0, -2, 1, -3, 2, -4, 3, -5, 4, -6, 5, -7, 6});
    // In a backup the frames start over when they run out: block 3 follows F0 again, and so does
    // block 6.
    QTest::newRow("backup, 3 frames")
        << false << 3 << interleaved({-1, 0, -2, 1, -3, 2, -1, 3, -2, 4, -3, 5, -1, 6});
    QTest::newRow("backup, no frames") << false << 0 << interleaved({0, 1, 2, 3, 4, 5, 6});
    // A restore sends one more frame after the last block, here F7, which makes 15 items.
    QTest::newRow("restore, 8 frames")
        << true << 8 << interleaved({-1, 0, -2, 1, -3, 2, -4, 3, -5, 4, -6, 5, -7, 6, -8});
    // Unlike a backup, a restore does not start the frames over: blocks 3 to 6 follow each other
    // with nothing between.
    QTest::newRow("restore, 3 frames")
        << true << 3 << interleaved({-1, 0, -2, 1, -3, 2, 3, 4, 5, 6});
}

void TestBulkBackup::frameOrders()
{
    QFETCH(bool, restore);
    QFETCH(int, frameCount);
    QFETCH(QStringList, order);

    auto *buffer = new QBuffer;
    QVariant outcome;
    if (restore) {
        // Zeroed in the same sizes, so the layout still fits and the comparison after the run can
        // succeed only with data that came from the image.
        for (int i = 0; i < BlockSizes.size(); ++i)
            instrument().setArea(BackupAll, BackupStore, i, QByteArray(int(BlockSizes.at(i)), 0));
        instrument().clearTranscript();
        buffer->setData(image());
        outcome = runAt(wholeMemoryCommand<AllDataBulkSendCommand>(handler(), buffer, frameCount));
        QCOMPARE(outcome.value<BulkSendCommandResult>().error, CommandErrorCode::NoError);
        for (int i = 0; i < BlockSizes.size(); ++i)
            QCOMPARE(instrument().area(BackupAll, BackupStore, i).data, block(i));
    } else {
        outcome = runAt(wholeMemoryCommand<AllDataBulkReceiveCommand>(handler(), buffer, frameCount));
        const auto result = outcome.value<BulkReceiveCommandResult>();
        QVERIFY(result.success);
        QCOMPARE(result.error, CommandErrorCode::NoError);
        QCOMPARE(result.data, image());
        QCOMPARE(result.name, QStringLiteral("Backup"));
    }

    const QStringList lines = transcriptLines(instrument());
    QCOMPARE(itemOrder(lines), order);
    QCOMPARE(lines.last(), QStringLiteral("EBS 31/2/6"));
    // A restore opens one session for frames and blocks together, while a backup opens one for
    // each item: 14 with 8 frames, 7 with none.
    QCOMPARE(matching(lines, QStringLiteral("SBS")).size(), restore ? 1 : int(order.size()));
    QCOMPARE(BulkDumpCommand::openSession(), std::make_pair(int(sysex::PS::None), -1));
    if (restore) {
        // The instrument gets time to show the first frame.
        const int firstEnd = int(lines.indexOf(QStringLiteral("ESS 48/0/0")));
        QCOMPARE(lines.at(firstEnd + 1), QStringLiteral("EXI"));
        const qint64 pause = m_rig.sentGap(QStringLiteral("EXI"), lines.at(firstEnd + 2));
        // One millisecond of tolerance: a measured gap of 999 passes.
        QVERIFY2(pause >= 1000 - 1, qPrintable(QString::number(pause)));
    }
}

void TestBulkBackup::layoutOrImageMismatchRefusedBeforeSession_data()
{
    QTest::addColumn<bool>("restore");
    QTest::addColumn<int>("blocksOnInstrument");
    QTest::addColumn<int>("imageDelta");
    QTest::addColumn<int>("error");

    // The same surplus block gives different codes: a backup reports it as CommunicationError, a
    // restore as DataFormatError.
    QTest::newRow("backup, one block more") << false << 8 << 0 << int(CommandErrorCode::CommunicationError);
    QTest::newRow("restore, one block more") << true << 8 << 0 << int(CommandErrorCode::DataFormatError);
    // Here the blocks agree and only the image is off, with 909 bytes where the sizes add up to
    // 910.
    QTest::newRow("restore, image one byte short") << true << 7 << -1 << int(CommandErrorCode::DataFormatError);
    QTest::newRow("restore, image one byte long") << true << 7 << 1 << int(CommandErrorCode::DataFormatError);
}

void TestBulkBackup::layoutOrImageMismatchRefusedBeforeSession()
{
    QFETCH(bool, restore);
    QFETCH(int, blocksOnInstrument);
    QFETCH(int, imageDelta);
    QFETCH(int, error);

    // Replaces the layout from init(); the commands still expect the seven sizes in BlockSizes.
    storeBlocks(blocksOnInstrument);
    instrument().clearTranscript();
    auto *buffer = new QBuffer;
    QByteArray data = image();
    if (imageDelta < 0)
        data.chop(-imageDelta);
    else
        data.append(QByteArray(imageDelta, 0x11));
    buffer->setData(data);
    int code = -1;
    if (restore) {
        code = runAt(wholeMemoryCommand<AllDataBulkSendCommand>(handler(), buffer, 8))
                   .value<BulkSendCommandResult>()
                   .error;
    } else {
        const auto result = runAt(wholeMemoryCommand<AllDataBulkReceiveCommand>(handler(), buffer, 8))
                                .value<BulkReceiveCommandResult>();
        QVERIFY(!result.success);
        code = result.error;
    }
    QCOMPARE(code, error);
    const QStringList lines = transcriptLines(instrument());
    // Refused before anything was opened, so there must be no session start and no session end
    // either.
    QVERIFY(matching(lines, QStringLiteral("SBS")).isEmpty());
    QVERIFY(matching(lines, QStringLiteral("EBS")).isEmpty());
}

// The backup came whole: a backup has no name of its own to lose, and the
// instrument's all-data session is ended, even where it left the name read
// unanswered (it may still hold the session open).
void TestBulkBackup::backupNameReadFailureStillEndsTheSession()
{
    qztest::InstrumentFaults faults;
    faults.silentParameters = {33};
    instrument().setFaults(faults);
    auto *buffer = new QBuffer;
    auto command = wholeMemoryCommand<AllDataBulkReceiveCommand>(handler(), buffer, 8);
    // Has to come before the command is queued, since it prepares the command for the answers
    // these faults hold back.
    waitBrieflyForWithheldAnswers(handler(), command.data(), faults);
    const auto result = runAt(command).value<BulkReceiveCommandResult>();
    QVERIFY(result.success);
    QCOMPARE(result.error, CommandErrorCode::NoError);
    // The silence is reported beside the success, not in place of it: the data had already arrived
    // in full.
    QVERIFY(result.silentAfterData);
    QCOMPARE(result.data, image());
    QCOMPARE(matching(transcriptLines(instrument()), QStringLiteral("EBS")), QStringList{"EBS 31/2/6"});
}

void TestBulkBackup::sessionEndClosesRecordedSession()
{
    instrument().setBulkSessionState(2);
    BulkDumpCommand::recordOpenSession(sysex::PS::Tone, 10);
    runAt(QSharedPointer<MultipleBulkSendEndCommand>::create(handler(), sysex::PS::Tone, 10), 0);
    // Ending the session also clears the record of it.
    QCOMPARE(BulkDumpCommand::openSession(), std::make_pair(int(sysex::PS::None), -1));

    auto *buffer = new QBuffer;
    buffer->setData(pattern(30, 1));
    // A transfer in another category, sent after the session was ended. It finds none recorded and
    // so must not send an EBS for Tone 10 a second time.
    auto spec = QSharedPointer<BulkSendCommand>::create(handler(), sysex::PS::Spec, 0, buffer);
    buffer->setParent(spec.data());
    QCOMPARE(runAt(spec).value<BulkSendCommandResult>().error, CommandErrorCode::NoError);

    const QStringList lines = transcriptLines(instrument());
    QCOMPARE(lines.first(), QStringLiteral("EBS 3/2/10"));
    // The one EBS is that of the first command; the send of a single item adds none.
    QCOMPARE(matching(lines, QStringLiteral("EBS")).size(), 1);
}

void TestBulkBackup::sessionEndMemoryTypeByCategory()
{
    runAt(QSharedPointer<MultipleBulkSendEndCommand>::create(handler(), sysex::PS::System, 10), 0);
    auto given = QSharedPointer<MultipleBulkSendEndCommand>::create(handler(), sysex::PS::Tone, 3);
    given->setMemoryType(sysex::PS::User);
    runAt(given, 0);
    // The middle number is the memory type. Without one being set, System gives 0 while Tone gives
    // 2, as sessionEndClosesRecordedSession shows; setMemoryType() with User turns the 2 into 0.
    QCOMPARE(transcriptLines(instrument()), (QStringList{"EBS 0/0/10", "EBS 3/0/3"}));
}

void TestBulkBackup::rejectSendsExitThenReject_data()
{
    QTest::addColumn<bool>("cancelInPause");
    QTest::newRow("plain") << false;
    QTest::newRow("cancelled in its pause") << true;
}

void TestBulkBackup::rejectSendsExitThenReject()
{
    QFETCH(bool, cancelInPause);

    auto reject = QSharedPointer<RejectCommand>::create(handler(), sysex::PS::Tone, 10);
    bool finished = false;
    connect(reject.data(), qOverload<const QVariant &>(&AbstractCommand::finished), this,
            [&finished] { finished = true; });
    // Cancelled as its EXI goes out, on the thread that sends it: the cancel
    // comes before the reject is sent, however late a busy machine would wake
    // a test that waited for the instrument to hear the EXI.
    if (cancelInPause) {
        RejectCommand *command = reject.data();
        // The direct connection is what puts the cancel inside the pause. The command belongs to
        // the test's thread, so a default connection would be queued there and might be delivered
        // only after the reject had gone out.
        connect(
            handler(), &midi::DeviceHandler::sent, command,
            [command](const QByteArray &msg) {
                if (describe(msg) == QLatin1String("EXI"))
                    command->cancel();
            },
            Qt::DirectConnection);
    }
    m_rig.communicator->enqueue(0, reject);
    QVERIFY(QTest::qWaitFor([&finished] { return finished; }));
    QVERIFY(m_rig.settle());

    // Both rows expect the same two messages: once the EXI is out, a cancel does not hold back the
    // reject.
    QCOMPARE(transcriptLines(instrument()), (QStringList{"EXI", "RJC 3/2/10"}));
    const qint64 pause = m_rig.sentGap(QStringLiteral("EXI"), QStringLiteral("RJC 3/2/10"));
    // Nor does the cancel shorten the pause, which has to last 100 ms in both rows, less one of
    // tolerance.
    QVERIFY2(pause >= 100 - 1, qPrintable(QString::number(pause)));
}

void TestBulkBackup::complexCommandRunsAllInOrder()
{
    auto complex = QSharedPointer<ComplexCommand>::create();
    complex->add(new MultipleBulkSendEndCommand(handler(), sysex::PS::Tone, 1));
    complex->add(new RejectCommand(handler(), sysex::PS::Tone, 2));
    const QVariant outcome = runAt(complex, 0);
    // The outcome is a list with one entry for each command added, and the second command's
    // messages begin only after the first one's.
    QCOMPARE(outcome.toList().size(), 2);
    QCOMPARE(transcriptLines(instrument()), (QStringList{"EBS 3/2/1", "EXI", "RJC 3/2/2"}));
}

void TestBulkBackup::restoreAfterLoss_data()
{
    QTest::addColumn<qztest::InstrumentFaults>("faults");
    QTest::addColumn<int>("error");

    qztest::InstrumentFaults packetLost;
    packetLost.dropKind = sysex::MsgKind::HBS;
    // Counted from 0, so 9 is the tenth HBS packet.
    packetLost.dropIndex = 9;
    qztest::InstrumentFaults deaf;
    deaf.ignorePackets = true;
    qztest::InstrumentFaults sessionAnswerLost;
    sessionAnswerLost.dropAnswerKind = sysex::MsgKind::SBS;

    QTest::newRow("10th packet lost") << packetLost << int(CommandErrorCode::NoError);
    // Loss of a single packet or answer is made good and ends in NoError. Only an instrument that
    // takes no packet at all makes the restore give up.
    QTest::newRow("every packet ignored") << deaf << int(CommandErrorCode::Rejected);
    QTest::newRow("session acknowledgement lost") << sessionAnswerLost << int(CommandErrorCode::NoError);
}

void TestBulkBackup::restoreAfterLoss()
{
    QFETCH(qztest::InstrumentFaults, faults);
    QFETCH(int, error);

    for (int i = 0; i < BlockSizes.size(); ++i)
        instrument().setArea(BackupAll, BackupStore, i, QByteArray(int(BlockSizes.at(i)), 0));
    instrument().clearTranscript();
    instrument().setFaults(faults);
    auto *buffer = new QBuffer;
    buffer->setData(image());
    auto command = wholeMemoryCommand<AllDataBulkSendCommand>(handler(), buffer, 3);
    waitBrieflyForWithheldAnswers(handler(), command.data(), faults);
    // The pause that lets the instrument show the first frame is frameOrders'
    // concern; a short one keeps its EXI.
    command->setPauseAfterLcd(1);
    const auto result = runAt(command).value<BulkSendCommandResult>();

    QCOMPARE(int(result.error), error);
    // The last message may still be on its way to the instrument.
    const int last = error == CommandErrorCode::NoError ? sysex::MsgKind::EBS : sysex::MsgKind::RJC;
    QVERIFY(instrument().waitForReceived(last, 1, 5000));
    QVERIFY(instrument().waitIdle(5000));
    const QStringList lines = transcriptLines(instrument());
    // The limit holds in the row that ignores every packet too, so errors are not reported without
    // end.
    QVERIFY(matching(lines, QStringLiteral("ERR")).size() <= 3);
    if (error == CommandErrorCode::NoError) {
        for (int i = 0; i < BlockSizes.size(); ++i)
            QCOMPARE(instrument().area(BackupAll, BackupStore, i).data, block(i));
        QCOMPARE(lines.last(), QStringLiteral("EBS 31/2/6"));
    } else {
        QVERIFY(lines.last().startsWith(QLatin1String("RJC ")));
        // An abandoned restore must not close the session as if the data were complete.
        QVERIFY(matching(lines, QStringLiteral("EBS")).isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestBulkBackup)
#include "tst_bulkbackup.moc"
