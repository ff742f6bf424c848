// Transfers that meet a lost or damaged packet or acknowledgement: the item
// is started again in a session of its own, at most twice, and a transfer
// that still fails says where it stopped. Refusals are never retried.

#include "../data/datafileimages.h"
#include "../data/slotpackage.h"
#include "alldatabulkreceivecommand.h"
#include "alldatabulksendcommand.h"
#include "bulkfixture.h"
#include "bulkreceivecommandresult.h"
#include "bulksendcommandresult.h"
#include "communicatorfixture.h"
#include "datacategories.h"
#include "genericchecker.h"
#include "packagesender.h"
#include "psresources.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

using namespace kez::dman;
using namespace kez::dman::comm;
using qztest::PacketFault;

namespace {

// Short names for the category and store values, since the same address is needed to set up an
// area, send it, read it back and find it in the transcript.
constexpr int All = sysex::PS::All;
constexpr int Patch = sysex::PS::Patch;
constexpr int Phrase = sysex::PS::PhraseDir;
constexpr int Store = sysex::PS::Store;
constexpr int RetryPhraseHeader = 28;
// An upper limit only: the waiting macros poll and go on as soon as their condition holds, so a
// passing test does not pay for the long value.
constexpr int WaitMs = 60000;
constexpr int ReplyTimeoutMs = 2000;

// Unscoped, so that its values convert to the plain int used by the test columns and helper
// parameters and still serve as case labels.
enum Transfer { Restore, Backup, AreaSend, PackageSend };

// Three items of different lengths, 1200 bytes together. Index 1 is the one the fault tests hit,
// so there is an untouched item before it and another after it.
const QList<unsigned> BlockSizes{400, 500, 300};
// Indexed with the same index as BlockSizes, so both lists need the same number of entries.
const QList<int> AreaNumbers{40, 41, 42};

// The pattern's second argument is index + seed. Seed 1 gives 1, 2, 3 and seed 7 gives 7, 8, 9, so
// no earlier item shares its argument with a new one.
QByteArray itemData(int index, int seed)
{
    return bulktest::pattern(int(BlockSizes.at(index)), index + seed);
}

// The items lie back to back without any header: for the sizes 400, 500 and 300 they start at
// bytes 0, 400 and 900.
QByteArray image(int seed)
{
    QByteArray whole;
    for (int i = 0; i < BlockSizes.size(); ++i)
        whole += itemData(i, seed);
    return whole;
}

// Category and number of the transfer's item `index`.
std::pair<int, int> itemAddress(int transfer, int index)
{
    // For index 1 this gives number 1 in All for a restore or backup, 41 in Patch for an area
    // send, and 1 in Phrase for a package. The default branch stands for PackageSend, so each path
    // returns.
    switch (transfer) {
    case Restore:
    case Backup: return {All, index};
    case AreaSend: return {Patch, AreaNumbers.at(index)};
    default: return {Phrase, index};
    }
}

// How often the item was started: its data requests, or the packets the
// program sent that carry its first bytes.
int attempts(const qztest::VirtualInstrument &instrument, int category, int number, const QByteArray &data)
{
    // Reads the instrument's transcript, so the caller must clear it before queueing and let the
    // traffic settle before counting.
    int count = 0;
    for (const qztest::TranscriptEntry &entry : instrument.transcript()) {
        const QString line = bulktest::describe(entry.msg);
        const QString address = QStringLiteral("%1/%2/%3").arg(category).arg(Store).arg(number);
        // A request line ends with the address, so it is compared whole.
        if (line == QStringLiteral("HBR ") + address)
            ++count;
        // Data lines go on after the address. The trailing space keeps number 1 from also matching
        // 10 or 12.
        if (!line.startsWith(QStringLiteral("HBS ") + address + QLatin1Char(' ')))
            continue;
        sysex::HBSDecoder decoder;
        decoder.decode(entry.msg);
        // Compares the packet with an equally long start of the item. Packets from further on in
        // the item differ from that start, so one run through the item counts once, however many
        // packets it takes.
        if (decoder.data() == data.left(decoder.data().size()))
            ++count;
    }
    return count;
}

} // namespace

// What the queued commands announce.
class BulkRetryRecorder : public QObject
{
    Q_OBJECT
public:
    // One entry per finished command in order of arrival, holding either a send or a receive
    // result; outcome() tells them apart.
    QList<QVariant> results;
    QList<int> progress;

public Q_SLOTS:
    // Some connections name these slots as text through SLOT(), which Qt resolves at run time: a
    // renamed slot or changed parameter would still compile, but no result would arrive.
    void onFinished(const QVariant &result) { results.append(result); }
    void onProgress(int done, int) { progress.append(done); }
};

// Each test puts earlier data into the instrument, sets a fault or refusal, queues a transfer and
// waits for its results. It then checks the recorded results against the transcript or the
// instrument's areas. The rig and recorder are shared by all tests, so init() and cleanup() must
// separate one data row from the next.
class TestBulkRetry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void oneFaultInTheMiddleItemIsRetried_data();
    void oneFaultInTheMiddleItemIsRetried();
    void repeatedLossFailsAfterThreeAttempts_data();
    void repeatedLossFailsAfterThreeAttempts();
    void refusalsAreNotRetried_data();
    void refusalsAreNotRetried();
    void removedPortEndsTheTransferAtOnce();
    void failedKeepAliveEndsASuspendedSend();

private:
    qztest::VirtualInstrument &instrument() { return m_rig.instrument(); }
    // Puts the earlier data (seed 1) into the instrument's areas of the transfer.
    void prepareInstrument(int transfer);
    // Queues the transfer with the new data (seed 7); returns how many commands it queued.
    int queue(int transfer);
    CommandSignalConnections wiring();
    // Error code and detail of the first failed result, or of the last one.
    std::pair<int, QString> outcome() const;
    QByteArray instrumentItem(int transfer, int index);
    QByteArray receivedImage() const;

    communicatortest::CommunicatorRig m_rig;
    // Borrowed from the rig, and set once the rig has started.
    communicatortest::TestKeyboardCommunicator *m_communicator = nullptr;
    // Holds the package file, and stays until the next init() because the transfer runs on after
    // queue() has returned.
    std::unique_ptr<QTemporaryDir> m_dir;
    BulkRetryRecorder m_recorder;
    // A member, so that the pointer handed over in queue() stays valid while the command waits and
    // runs.
    etc::AlwaysYesChecker m_yes;
};

void TestBulkRetry::initTestCase()
{
    sysex::initPsResources();
    // Reply waits long enough that a late reply on a loaded machine is not
    // taken for a lost one, which would count as an attempt of its own.
    QVERIFY(m_rig.start(ReplyTimeoutMs, ReplyTimeoutMs));
    m_communicator = m_rig.communicator;
}

void TestBulkRetry::cleanupTestCase()
{
    m_rig.stop();
}

// Qt Test calls this before each data row, so whatever a refusal row changed, such as the session
// state or the available size, starts afresh.
void TestBulkRetry::init()
{
    QVERIFY(m_rig.reset());
    instrument().removeAllAreas();
    instrument().setBulkSessionState(1);
    // 1048576, far above the 1200 bytes of a whole transfer, so memory runs out only where a test
    // lowers it.
    instrument().setAvailableSize(1u << 20);
    // Results left over from an earlier row would satisfy the next wait for a result count before
    // its transfer had ended.
    m_recorder.results.clear();
    m_recorder.progress.clear();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Also runs after a failed test. The command queues must empty first and the instrument fall idle
// after them, or late results and messages would land in the next row.
void TestBulkRetry::cleanup()
{
    QTRY_VERIFY_WITH_TIMEOUT(m_rig.queuesEmpty(), WaitMs);
    QVERIFY(instrument().waitIdle(5000));
}

CommandSignalConnections TestBulkRetry::wiring()
{
    CommandSignalConnections c;
    c.receiver = &m_recorder;
    c.finishedSlot = SLOT(onFinished(QVariant));
    c.progressSlot = SLOT(onProgress(int,int));
    return c;
}

// For a backup this is the data to be read; for the sends it is what an item that was never
// replaced must still hold.
void TestBulkRetry::prepareInstrument(int transfer)
{
    QList<int> sizes;
    for (int i = 0; i < BlockSizes.size(); ++i) {
        const auto [category, number] = itemAddress(transfer, i);
        instrument().setArea(category, Store, number, itemData(i, 1));
        sizes.append(int(BlockSizes.at(i)));
    }
    // Only the whole-memory transfers go by the instrument's block list; the other two address
    // their areas one by one.
    if (transfer == Restore || transfer == Backup)
        instrument().setBlockSizes(sizes);
}

// The return value is the number of results to wait for: 1 for a restore, backup or area send, 3
// for a package, and 0 if the package was not accepted.
int TestBulkRetry::queue(int transfer)
{
    const QList<QByteArray> frames{bulktest::pattern(20, 50), bulktest::pattern(21, 51)};
    switch (transfer) {
    case Restore:
    case Backup: {
        auto *buffer = new QBuffer;
        buffer->setData(transfer == Restore ? image(7) : QByteArray());
        // Both commands convert to this base, so the setup after the branch is shared. The
        // expected sizes are set through the concrete types before that.
        QSharedPointer<BulkSendCommand> command;
        if (transfer == Restore) {
            auto restore = QSharedPointer<AllDataBulkSendCommand>::create(m_communicator->deviceHandler(), buffer);
            restore->setExpectedSizes(BlockSizes);
            command = restore;
        } else {
            auto backup = QSharedPointer<AllDataBulkReceiveCommand>::create(m_communicator->deviceHandler(), buffer);
            backup->setExpectedSizes(BlockSizes);
            command = backup;
        }
        // Makes the command the buffer's owner: it is deleted with the command, which outlives
        // this function in the queue.
        buffer->setParent(command.data());
        command->setLcdFrames(frames);
        // The signal is overloaded, and this picks the form that carries the result.
        connect(command.data(), qOverload<const QVariant &>(&AbstractCommand::finished), &m_recorder,
                &BulkRetryRecorder::onFinished);
        connect(command.data(), &AbstractCommand::progress, &m_recorder, &BulkRetryRecorder::onProgress);
        m_communicator->enqueue(KeyboardCommunicator::HeavyLevel, command);
        return 1;
    }
    case AreaSend: {
        // All three areas travel in one command and so give a single result.
        BulkDataItemList items;
        for (int i = 0; i < AreaNumbers.size(); ++i)
            items.append({Patch, Store, AreaNumbers.at(i), itemData(i, 7)});
        m_communicator->registerBulkSend(items, QStringLiteral("area"), &m_yes, BulkSendVerifyInfo{}, QString(),
                                         wiring());
        return 1;
    }
    default: {
        QList<PackageSlot> filled;
        for (int i = 0; i < BlockSizes.size(); ++i) {
            filled.append({QStringLiteral("PHRASE"), i, QStringLiteral("P%1.ZPH").arg(i),
                           singleBodyImage("ZPH", 0, Phrase, itemData(i, 7))});
        }
        const QString path = writeSlotPackage(m_dir->path(), QStringLiteral("p.ZPK"), filled);
        // The sender is gone when this function returns, while its commands may still be queued.
        // The recorder, being a member, is still there to take their results.
        PackageSender sender(m_communicator);
        sender.alreadyChecked = true;
        sender.setReceivers(&m_recorder, nullptr, SLOT(onFinished(QVariant)), SLOT(onProgress(int,int)), nullptr);
        if (sender.sendPackage(path) != PackageSender::Success)
            return 0;
        return int(BlockSizes.size());
    }
    }
}

// A package gives three results, so a success before or after the failed item must not hide it:
// success, Rejected, success yields Rejected. Without any result the code stays -1.
std::pair<int, QString> TestBulkRetry::outcome() const
{
    std::pair<int, QString> last{-1, {}};
    for (const QVariant &value : m_recorder.results) {
        if (value.canConvert<BulkReceiveCommandResult>()) {
            const auto result = value.value<BulkReceiveCommandResult>();
            last = {result.error, result.detail};
        } else {
            const auto result = value.value<BulkSendCommandResult>();
            last = {result.error, result.detail};
        }
        if (last.first != CommandErrorCode::NoError)
            return last;
    }
    return last;
}

QByteArray TestBulkRetry::instrumentItem(int transfer, int index)
{
    const auto [category, number] = itemAddress(transfer, index);
    return instrument().area(category, Store, number).data;
}

QByteArray TestBulkRetry::receivedImage() const
{
    return m_recorder.results.isEmpty() ? QByteArray()
                                        : m_recorder.results.first().value<BulkReceiveCommandResult>().data;
}

void TestBulkRetry::oneFaultInTheMiddleItemIsRetried_data()
{
    QTest::addColumn<int>("transfer");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("middleAttempts");

    const std::pair<Transfer, const char *> transfers[] = {
        {Restore, "restore"}, {Backup, "backup"}, {AreaSend, "area send"}, {PackageSend, "package send"}};
    // Four transfers with three faults each make twelve rows.
    for (const auto &[transfer, name] : transfers) {
        // A loss leaves the item's delivery unproven: it is sent again. A
        // damaged packet is asked for again within the same attempt.
        QTest::addRow("%s, packet lost", name) << int(transfer) << int(PacketFault::LosePacket) << 2;
        QTest::addRow("%s, acknowledgement lost", name) << int(transfer) << int(PacketFault::LoseAcknowledgement) << 2;
        QTest::addRow("%s, packet corrupt", name) << int(transfer) << int(PacketFault::Corrupt) << 1;
    }
}

void TestBulkRetry::oneFaultInTheMiddleItemIsRetried()
{
    QFETCH(int, transfer);
    QFETCH(int, fault);
    QFETCH(int, middleAttempts);

    prepareInstrument(transfer);
    const auto [category, number] = itemAddress(transfer, 1);
    qztest::InstrumentFaults faults;
    // The middle item is the target. The last value is 1 for a single fault; the repeated-loss
    // test uses -1 there and expects each attempt to fail.
    faults.packetFault = {PacketFault::Kind(fault), category, number, 1, 1};
    instrument().setFaults(faults);
    instrument().clearTranscript();

    const int commands = queue(transfer);
    QVERIFY(commands > 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder.results.size(), commands, WaitMs);
    QCOMPARE(outcome().first, int(CommandErrorCode::NoError));
    QVERIFY(m_rig.loopback->settle(5000));

    for (int i = 0; i < BlockSizes.size(); ++i) {
        // A backup only reads, so the instrument must still hold the seed 1 data; after a send it
        // must hold the seed 7 data.
        const QByteArray expected = itemData(i, transfer == Backup ? 1 : 7);
        QCOMPARE(instrumentItem(transfer, i), expected);
        const auto [itemCategory, itemNumber] = itemAddress(transfer, i);
        // The neighbours must show exactly one attempt, which proves that the retry restarts the
        // item and not the whole transfer.
        QCOMPARE(attempts(instrument(), itemCategory, itemNumber, expected), i == 1 ? middleAttempts : 1);
    }
    if (transfer == Backup)
        QCOMPARE(receivedImage(), image(1));
    // Progress goes back at most by the retried item.
    for (int i = 1; i < m_recorder.progress.size(); ++i)
        QVERIFY(m_recorder.progress.at(i - 1) - m_recorder.progress.at(i) <= int(BlockSizes.at(1)));
}

void TestBulkRetry::repeatedLossFailsAfterThreeAttempts_data()
{
    QTest::addColumn<int>("transfer");
    QTest::addColumn<QString>("detail");

    // Blocks are counted from 1 in the text, so the faulty index 1 is block 2. Only the restore is
    // expected to add such a text.
    QTest::newRow("restore") << int(Restore)
                             << QStringLiteral("The restore stopped in block 2 of 3. Block 1 now holds the backup's "
                                               "data, blocks 2-3 may hold earlier data. Send the backup again.");
    QTest::newRow("backup") << int(Backup) << QString();
    QTest::newRow("area send") << int(AreaSend) << QString();
    QTest::newRow("package send") << int(PackageSend) << QString();
}

void TestBulkRetry::repeatedLossFailsAfterThreeAttempts()
{
    QFETCH(int, transfer);
    QFETCH(QString, detail);

    prepareInstrument(transfer);
    const auto [category, number] = itemAddress(transfer, 1);
    qztest::InstrumentFaults faults;
    faults.packetFault = {PacketFault::LosePacket, category, number, 1, -1};
    instrument().setFaults(faults);
    instrument().clearTranscript();

    const int commands = queue(transfer);
    QVERIFY(commands > 0);
    // For a package this waits for three results, so the commands around the failed one must
    // finish too.
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder.results.size(), commands, WaitMs);
    QCOMPARE(outcome(), std::make_pair(int(CommandErrorCode::Rejected), detail));
    QVERIFY(m_rig.loopback->settle(5000));
    const QByteArray middle = itemData(1, transfer == Backup ? 1 : 7);
    // The first try and two retries.
    QCOMPARE(attempts(instrument(), category, number, middle), 3);
    // The item before the fault has arrived, and the failed one still holds its earlier data
    // rather than a part of the new.
    if (transfer != Backup) {
        QCOMPARE(instrumentItem(transfer, 0), itemData(0, 7));
        QCOMPARE(instrumentItem(transfer, 1), itemData(1, 1));
    }
    if (transfer == Restore)
        QVERIFY(bulktest::matching(bulktest::transcriptLines(instrument()), QStringLiteral("EBS")).isEmpty());
}

void TestBulkRetry::refusalsAreNotRetried_data()
{
    QTest::addColumn<int>("transfer");
    QTest::addColumn<qztest::InstrumentFaults>("faults");
    QTest::addColumn<quint32>("available");
    QTest::addColumn<int>("sessionState");
    QTest::addColumn<int>("error");
    // Expected number of SBS messages. A retry would open a further session, so 1 means refused
    // within the first session and 0 refused before any was opened.
    QTest::addColumn<int>("sessions");

    qztest::InstrumentFaults wrongData;
    wrongData.rjcOnKind = sysex::MsgKind::HBS;
    wrongData.rjcOnPacket = 3;
    const qztest::InstrumentFaults none;
    QTest::newRow("restore refused as wrong data")
        << int(Restore) << wrongData << (1u << 20) << 1 << int(CommandErrorCode::CommunicationError) << 1;
    QTest::newRow("area send refused as wrong data")
        << int(AreaSend) << wrongData << (1u << 20) << 1 << int(CommandErrorCode::CommunicationError) << 1;
    // 100 is less than even the first item's 400 bytes, so the send must end before a session
    // starts.
    QTest::newRow("area send, memory full")
        << int(AreaSend) << none << 100u << 1 << int(CommandErrorCode::MemoryFull) << 0;
    QTest::newRow("backup, sessions refused (sync Master)")
        << int(Backup) << none << (1u << 20) << 0 << int(CommandErrorCode::CommunicationError) << 0;
}

void TestBulkRetry::refusalsAreNotRetried()
{
    QFETCH(int, transfer);
    QFETCH(qztest::InstrumentFaults, faults);
    QFETCH(quint32, available);
    QFETCH(int, sessionState);
    QFETCH(int, error);
    QFETCH(int, sessions);

    prepareInstrument(transfer);
    // These calls replace the defaults from init(), so they have to come before the transfer is
    // queued.
    instrument().setAvailableSize(available);
    instrument().setBulkSessionState(sessionState);
    instrument().setFaults(faults);
    instrument().clearTranscript();
    QCOMPARE(queue(transfer), 1);
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder.results.size(), 1, WaitMs);
    QCOMPARE(outcome().first, error);
    QVERIFY(m_rig.loopback->settle(5000));
    const QStringList lines = bulktest::transcriptLines(instrument());
    QCOMPARE(bulktest::matching(lines, QStringLiteral("SBS")).size(), sessions);
    // The program must accept the refusal quietly and not answer it with an RJC or ERR of its own.
    QVERIFY(bulktest::matching(lines, QStringLiteral("RJC")).isEmpty());
    QVERIFY(bulktest::matching(lines, QStringLiteral("ERR")).isEmpty());
}

// A port that is no longer open ends the waiting transfer at once, although
// its reply time-out is far longer, and the queued one without a try.
void TestBulkRetry::removedPortEndsTheTransferAtOnce()
{
    // Ten minutes, set before the commands are created. The test allows 10 seconds, so an end
    // within that limit cannot come from the time-out.
    BulkDumpCommand::setDefaultReplyTimeout(600000);
    prepareInstrument(Restore);
    qztest::InstrumentFaults faults;
    // With its data packets left unanswered, the restore hangs in block 1.
    faults.silentKinds = {sysex::MsgKind::HBS};
    instrument().setFaults(faults);
    queue(Restore);
    queue(Backup);
    BulkDumpCommand::setDefaultReplyTimeout(300);
    // Closing only after the first packet has arrived makes sure that the restore is under way
    // while the backup still waits behind it.
    QVERIFY(instrument().waitForReceived(sysex::MsgKind::HBS, 1, WaitMs));
    // Started before close(), so that time spent inside that call counts as well.
    QElapsedTimer closing;
    closing.start();
    m_communicator->close();
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder.results.size(), 2, 10000);
    QVERIFY(closing.elapsed() < 10000);
    const QString gone = AbstractCommand::disconnectedText();
    const auto restore = m_recorder.results.at(0).value<BulkSendCommandResult>();
    QCOMPARE(restore.error, CommandErrorCode::CommunicationError);
    // The restore had begun, so a line saying where it stopped follows the disconnected text. The
    // backup never began and reports that text alone.
    QVERIFY2(restore.detail.startsWith(gone + QLatin1Char('\n')), qPrintable(restore.detail));
    QVERIFY(restore.detail.contains(QStringLiteral("The restore stopped in block 1 of 3.")));
    const auto backup = m_recorder.results.at(1).value<BulkReceiveCommandResult>();
    QCOMPARE(backup.error, CommandErrorCode::CommunicationError);
    QCOMPARE(backup.detail, gone);
    // The later tests use the same communicator and need its port open again.
    QVERIFY(m_communicator->open(m_rig.loopback->portName(), m_rig.loopback->portName()));
}

// A send suspended while its port refuses writes stops sending keep-alives
// and ends as disconnected.
void TestBulkRetry::failedKeepAliveEndsASuspendedSend()
{
    prepareInstrument(Restore);
    auto *buffer = new QBuffer;
    buffer->setData(image(7));
    auto command = QSharedPointer<AllDataBulkSendCommand>::create(m_communicator->deviceHandler(), buffer);
    buffer->setParent(command.data());
    command->setExpectedSizes(BlockSizes);
    connect(command.data(), qOverload<const QVariant &>(&AbstractCommand::finished), &m_recorder,
            &BulkRetryRecorder::onFinished);
    // Has to happen before the command is queued, which is why this test builds it by hand instead
    // of calling queue().
    command->setSuspended(true);
    m_communicator->enqueue(KeyboardCommunicator::HeavyLevel, command);
    // Waiting for a second EXI shows that the suspended command keeps sending before its writes
    // are refused.
    QVERIFY(instrument().waitForReceived(sysex::MsgKind::EXI, 2, WaitMs));
    m_rig.loopback->setWritesRefused(true);
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder.results.size(), 1, 10000);
    // Put back before the checks below, since a failing check leaves the test at once.
    m_rig.loopback->setWritesRefused(false);
    const auto result = m_recorder.results.first().value<BulkSendCommandResult>();
    QCOMPARE(result.error, CommandErrorCode::CommunicationError);
    QVERIFY(result.detail.startsWith(AbstractCommand::disconnectedText()));
}

// Runs with a core application only, so the test needs no display.
QTEST_GUILESS_MAIN(TestBulkRetry)
#include "tst_bulkretry.moc"
