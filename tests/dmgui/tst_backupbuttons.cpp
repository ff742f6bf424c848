/*
 * Tests the button that saves the whole instrument memory to a backup file and the button that
 * restores it, on the loopback instrument. Save outcomes are fed straight into the receive
 * button's finish slot with made-up results, while the round trip runs real transfers both ways.
 * Refused or declined actions are judged by the boxes shown, the commands registered, the queues
 * and the instrument's transcript. The tests share one rig, but init() gives each run new buttons,
 * an empty data folder and a fixed day, and cleanup() waits for the queues to empty before it
 * destroys them.
 */
#include "abstractfile.h"
#include "alldatareceivebutton.h"
#include "alldatasendbutton.h"
#include "backupblocks.h"
#include "boxwatcher.h"
#include "bulkreceivecommandresult.h"
#include "bulksendcommandresult.h"
#include "commandcontrolstub.h"
#include "communicatorfixture.h"
#include "datacategories.h"
#include "deviceinfolist.h"
#include "dmguiresources.h"
#include "messagedialog.h"
#include "qzfile.h"
#include "receiveddata.h"
#include "settings.h"
#include "unwritablefolder.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace kez::dman;
using gui::AbstractCommandButton;
using gui::AllDataReceiveButton;
using gui::AllDataSendButton;
using Answers = QList<QMessageBox::StandardButton>;

Q_DECLARE_METATYPE(QMessageBox::StandardButton)

// The kinds of backup file a restore must refuse.
enum class BadBackup { Missing, Damaged, Oversized };
// Lets the enum travel in a QVariant, which the test data columns and QFETCH rely on; it has to
// stand at global scope.
Q_DECLARE_METATYPE(BadBackup)

namespace {

constexpr int BackupButtonsAll = sysex::PS::All;
constexpr int BackupTimeoutMs = 180000;

// Makes repeatable 7-bit data in which the seed sets the first byte: seed 1 gives 13, 20, 27 and
// seed 2 gives 26, 33, 40. Samples with different small seeds therefore never compare equal, so a
// mixed-up file shows.
QByteArray backupSample(int size, int seed)
{
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 7 + seed * 13) & 0x7F);
    return data;
}

QStringList backupFilesIn(const QString &folder)
{
    // Sorted by name, so expected lists must follow character order; a folder that does not exist
    // gives an empty list.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

const data::DataCategory *allData()
{
    return data::AllDataCategory::instance();
}

// A well-formed backup whose last block is one byte longer than the model's.
void writeOversizedBackup(const QString &path)
{
    const QSharedPointer<file::AbstractFile> file = allData()->newFile();
    // The category hands out the abstract type, but setEntries() belongs to QzFile. A failed check
    // here ends only this helper, and the calling test goes on.
    auto *blocks = dynamic_cast<file::QzFile *>(file.get());
    QVERIFY(blocks);
    QList<file::QzFile::Entry> entries;
    const QList<int> sizes = data::currentKeyboardInfo()->allDataBlockSizes();
    // The block number doubles as the seed, so blocks differ in content. Only the last one grows:
    // model sizes of 10, 20 and 30 would give 10, 20 and 31 bytes.
    for (int block = 0; block < sizes.size(); ++block)
        entries.append({BackupButtonsAll, backupSample(sizes.at(block) + (block + 1 == sizes.size() ? 1 : 0), block)});
    blocks->setEntries(entries);
    // A save result of 0 means success; without it the test would meet a missing file instead of
    // an oversized one.
    QCOMPARE(file->save(path), 0);
}

void writeRaw(const QString &path, const QByteArray &bytes)
{
    // The file is closed when this object goes out of scope, so the bytes are on disk by the time
    // the caller uses the path.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Packs a result the way the finish slot takes it, inside a QVariant. A non-empty silence text
// sets both the flag and the detail, so the two cannot disagree.
QVariant receiveResult(bool success, comm::CommandErrorCode::T error, const QByteArray &data = {},
                       const QString &silence = {})
{
    comm::BulkReceiveCommandResult result;
    result.success = success;
    result.error = error;
    result.data = data;
    result.silentAfterData = !silence.isEmpty();
    result.detail = silence;
    return QVariant::fromValue(result);
}

// What a receive tells when the instrument stopped answering once the data was in.
const QString SilenceAfterData =
    QStringLiteral("The instrument stopped answering once the data was in, before it told the data's name.");

} // namespace

// Stands in for the progress indicator's cancel and suspend buttons.
class TestBackupButtons : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test runs init() and cleanup() around every test function and around every row of a
    // data-driven one, so rows do not see each other's files.
    void init();
    void cleanup();
    void backupNames();
    void missingFolderIsMadeAtStartAndBeforeSaving();
    void unwritableFolderRegistersNothing();
    void receiveOutcomes_data();
    void receiveOutcomes();
    void failedSaveKeepsTheBackup();
    void sendFilePathFollowsOneSelection_data();
    void sendFilePathFollowsOneSelection();
    void badBackupIsNotSent_data();
    void badBackupIsNotSent();
    void declinedRestoreQueuesNothing();
    void backupAndRestoreRoundTrip();

private:
    qztest::VirtualInstrument &instrument() { return m_rig.instrument(); }
    QString dataPath() const { return QDir(m_root->path()).filePath(QStringLiteral("data")); }
    QString dataFile(const QString &name) const { return QDir(dataPath()).filePath(name); }
    QByteArray fillBlocks(int seed) { return backupblocks::fill(instrument(), seed); }
    QByteArray instrumentImage() { return backupblocks::image(instrument()); }
    void finishReceive(const QVariant &result)
    {
        // Calls the slot by name through the meta-object, whatever its access. The button lives in
        // this thread, so the call is direct and the slot has run to its end when this returns; a
        // renamed slot fails the check at run time, not at compile time.
        QVERIFY(QMetaObject::invokeMethod(m_receive.get(), "onFinishAllDataReceive", Q_ARG(QVariant, result)));
    }
    bool queuesEmpty() const { return m_rig.queuesEmpty(); }
    // Delivers events already posted, so that a late box or signal turns up before a test asserts
    // that there was none.
    static void settle() { QCoreApplication::processEvents(); }

    communicatortest::CommunicatorRig m_rig;
    CommandControl m_control;
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<AllDataReceiveButton> m_receive;
    std::unique_ptr<AllDataSendButton> m_send;
    // The day the buttons see; a test changes it to move the clock.
    QDate m_today;
};

void TestBackupButtons::initTestCase()
{
    // Comes before the rig starts, so that the communicator is set up with the system's ports
    // already switched off.
    midi::setSystemPortsEnabled(false);
    gui::initDmGuiResources();
    gui::MessageDialog::createInstance();
    // Time-outs in milliseconds: 2000 for a bulk reply, 300 for a parameter reply.
    QVERIFY(m_rig.start(2000, 300));
}

void TestBackupButtons::cleanupTestCase()
{
    m_rig.stop();
}

void TestBackupButtons::init()
{
    QVERIFY(m_rig.reset());
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(m_root->path()).mkpath(QStringLiteral("data")));
    // Has to follow the creation of the temporary folder, since dataPath() is derived from m_root.
    etc::Settings::instance()->mainDataDirectory = dataPath();
    m_today = QDate(2015, 4, 28);
    // The lambda reads m_today at each call, so a test that assigns a new day needs no new date
    // source.
    gui::setDateSource([this] { return m_today; });
    m_receive = std::make_unique<AllDataReceiveButton>();
    m_send = std::make_unique<AllDataSendButton>();
    // The casts give both pointers the common base type, which the braced list needs to form one
    // range.
    for (AbstractCommandButton *button : {static_cast<AbstractCommandButton *>(m_receive.get()),
                                          static_cast<AbstractCommandButton *>(m_send.get())}) {
        button->setKeyboardCommunicator(m_rig.communicator);
        button->setCommandControl(&m_control, SIGNAL(cancelRequested()), &m_control,
                                  SIGNAL(suspendChangeRequested(bool)));
    }
}

void TestBackupButtons::cleanup()
{
    // The buttons must outlive their queued commands, so the queues and then the instrument come
    // to rest before anything is destroyed.
    QVERIFY(QTest::qWaitFor([this] { return queuesEmpty(); }, BackupTimeoutMs));
    QVERIFY(instrument().waitIdle(5000));
    m_receive.reset();
    m_send.reset();
    m_root.reset();
    // Both callbacks outlive the test that set them unless cleared: the date source holds this
    // object, and the save path question holds references to locals of a test that has already
    // returned.
    gui::setDateSource({});
    gui::setSavePathQuestion({});
}

// Backups are named when they finish: the model, the day, a number when taken.
void TestBackupButtons::backupNames()
{
    BoxWatcher watcher;
    // Three saves on one day must give the plain name, then (2), then (3), without overwriting a
    // file.
    for (int i = 0; i < 3; ++i)
        finishReceive(receiveResult(true, comm::CommandErrorCode::NoError, backupSample(40, i)));
    // On the next day the name is free again, so the fourth backup carries no number.
    m_today = m_today.addDays(1);
    finishReceive(receiveResult(true, comm::CommandErrorCode::NoError, backupSample(40, 3)));
    // The numbered names come first because "(" sorts before ".".
    QCOMPARE(backupFilesIn(dataPath()), QStringList({"QZ-N5_150428(2).ZAL", "QZ-N5_150428(3).ZAL",
                                               "QZ-N5_150428.ZAL", "QZ-N5_150429.ZAL"}));
    // The third save used seed 2, so finding that sample under (3) shows that numbers follow the
    // order of arrival.
    QCOMPARE(backupblocks::fileData(dataFile(QStringLiteral("QZ-N5_150428(3).ZAL"))), backupSample(40, 2));
    settle();
    QVERIFY(watcher.seen.isEmpty());
}

void TestBackupButtons::missingFolderIsMadeAtStartAndBeforeSaving()
{
    // With no communicator no transfer can start, which leaves only the folder handling of the
    // start to be seen.
    m_receive->setKeyboardCommunicator(nullptr);
    QVERIFY(QDir(dataPath()).removeRecursively());
    m_receive->beginAllDataReceive();
    QVERIFY(QFileInfo(dataPath()).isDir());
    QVERIFY(backupFilesIn(dataPath()).isEmpty());

    // The folder now vanishes between start and finish, so the save itself has to make it again.
    QVERIFY(QDir(dataPath()).removeRecursively());
    finishReceive(receiveResult(true, comm::CommandErrorCode::NoError, backupSample(30, 1)));
    QCOMPARE(backupFilesIn(dataPath()), QStringList{"QZ-N5_150428.ZAL"});
}

void TestBackupButtons::unwritableFolderRegistersNothing()
{
    QSignalSpy registered(m_receive.get(), &AbstractCommandButton::newCommandRegistered);
    QSignalSpy started(m_receive.get(), &AbstractCommandButton::commandStarted);
    instrument().clearTranscript();
    BoxWatcher watcher;
    {
        UnwritableFolder locked(dataPath());
        // A precondition: if this process could still write to the folder, the button would have
        // nothing to refuse.
        QVERIFY(!locked.isWritable());
        m_receive->click();
        QTRY_COMPARE(watcher.seen.size(), 1);
    }
    QCOMPARE(watcher.seen.first().text, QStringLiteral("File Write Error"));
    settle();
    QCOMPARE(registered.size(), 0);
    QCOMPARE(started.size(), 0);
    QVERIFY(queuesEmpty());
    // Anything already on its way must reach the instrument first, or an empty transcript would
    // prove nothing.
    QVERIFY(m_rig.drain(5000));
    QVERIFY(instrument().transcript().isEmpty());
}

void TestBackupButtons::receiveOutcomes_data()
{
    // An empty message column means that no box may open; the files column is the whole expected
    // content of the data folder.
    QTest::addColumn<QVariant>("result");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("files");
    // Received whole, then silent: the backup is kept and the silence told.
    QTest::newRow("whole, then silent")
        << receiveResult(true, comm::CommandErrorCode::NoError, backupSample(10, 1), SilenceAfterData)
        << "Communication Error\n" + SilenceAfterData + "\nThe backup was saved whole in \"QZ-N5_150428.ZAL\"."
        << QStringList{"QZ-N5_150428.ZAL"};
    // The receive failed, so no file is kept, yet the detail must still be told, unlike in the
    // plain cancelled row below, which stays silent.
    QTest::newRow("cancelled while silent")
        << receiveResult(false, comm::CommandErrorCode::Cancelled, {},
                         SilenceAfterData + QStringLiteral("\nThe receive was cancelled meanwhile."))
        << "Communication Error\n" + SilenceAfterData
               + "\nThe receive was cancelled meanwhile.\nNo backup file was written."
        << QStringList();
    // The result carries data despite the failure; the empty file list checks that such data is
    // not written.
    QTest::newRow("communication error")
        << receiveResult(false, comm::CommandErrorCode::CommunicationError, backupSample(10, 1))
        << "Communication Error\nNo backup file was written." << QStringList();
    // A message that carries no detail of its own still says no file was written.
    QTest::newRow("data differs")
        << receiveResult(false, comm::CommandErrorCode::KeyboardDataDifferent, backupSample(10, 1))
        << "Keyboard Data is Different\nNo backup file was written." << QStringList();
    QTest::newRow("cancelled") << receiveResult(false, comm::CommandErrorCode::Cancelled) << QString()
                               << QStringList();
    // A value of another type must cause neither a box nor a file, but still has to be passed on
    // when the command finishes.
    QTest::newRow("no record") << QVariant(QStringLiteral("not a result")) << QString() << QStringList();
    QTest::newRow("empty") << QVariant() << QString() << QStringList();
}

void TestBackupButtons::receiveOutcomes()
{
    QFETCH(QVariant, result);
    QFETCH(QString, message);
    QFETCH(QStringList, files);

    QSignalSpy finished(m_receive.get(), &AbstractCommandButton::commandFinished);
    BoxWatcher watcher;
    finishReceive(result);
    // Waits only where a box is expected; the exact count after settle() then catches a second or
    // an unwanted one.
    if (!message.isEmpty())
        QTRY_COMPARE(watcher.seen.size(), 1);
    settle();
    QCOMPARE(watcher.seen.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QCOMPARE(watcher.seen.first().text, message);
    QCOMPARE(finished.size(), 1);
    // The spy stores a QVariant argument as it is, not wrapped in another, so its type can be
    // compared with the one sent in.
    const QVariant relayed = finished.first().first();
    QCOMPARE(relayed.metaType(), result.metaType());
    // Result records are compared by their error and data fields, the other variants as whole
    // values.
    if (result.canConvert<comm::BulkReceiveCommandResult>()) {
        QCOMPARE(relayed.value<comm::BulkReceiveCommandResult>().error,
                 result.value<comm::BulkReceiveCommandResult>().error);
        QCOMPARE(relayed.value<comm::BulkReceiveCommandResult>().data,
                 result.value<comm::BulkReceiveCommandResult>().data);
    } else {
        QCOMPARE(relayed, result);
    }
    QCOMPARE(backupFilesIn(dataPath()), files);
}

// A backup that cannot be saved where it belongs is saved where the user says.
void TestBackupButtons::failedSaveKeepsTheBackup()
{
    // Lies beside the data folder, not in it, so locking that folder leaves this one writable.
    const QString elsewhere = QDir(m_root->path()).filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    // Keeps the proposed file name and swaps only the folder, so the final check also covers the
    // name that was proposed.
    gui::setSavePathQuestion([&](QWidget *, const QString &, const QString &proposed, const QString &) {
        return QDir(elsewhere).filePath(QFileInfo(proposed).fileName());
    });
    QSignalSpy finished(m_receive.get(), &AbstractCommandButton::commandFinished);
    BoxWatcher watcher;
    {
        UnwritableFolder locked(dataPath());
        finishReceive(receiveResult(true, comm::CommandErrorCode::NoError, backupSample(50, 4)));
    }
    // Checked without waiting: the error, the question and the second save all happen inside
    // finishReceive().
    QCOMPARE(finished.size(), 1);
    QVERIFY(!watcher.seen.isEmpty());
    QVERIFY(watcher.seen.first().text.startsWith(QStringLiteral("File Write Error")));
    QVERIFY(backupFilesIn(dataPath()).isEmpty());
    QCOMPARE(backupblocks::fileData(QDir(elsewhere).filePath(QStringLiteral("QZ-N5_150428.ZAL"))), backupSample(50, 4));
}

void TestBackupButtons::sendFilePathFollowsOneSelection_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("stored");
    // The stored column is what sendFilePath() returns afterwards. With no path or two, the button
    // is disabled but the earlier path stays.
    QTest::newRow("none") << QStringList{} << false << "/kept/a.ZAL";
    QTest::newRow("one") << QStringList{"/new/b.ZAL"} << true << "/new/b.ZAL";
    QTest::newRow("two") << QStringList{"/new/b.ZAL", "/new/c.ZAL"} << false << "/kept/a.ZAL";
}

void TestBackupButtons::sendFilePathFollowsOneSelection()
{
    QFETCH(QStringList, paths);
    QFETCH(bool, enabled);
    QFETCH(QString, stored);

    QVERIFY(!m_send->isEnabled());
    QVERIFY(m_send->sendFilePath().isEmpty());
    // Sets a known path first, so that a row which must leave the path alone has something to
    // keep.
    m_send->setSendFilePath({QStringLiteral("/kept/a.ZAL")});
    QVERIFY(m_send->isEnabled());
    m_send->setSendFilePath(paths);
    QCOMPARE(m_send->isEnabled(), enabled);
    QCOMPARE(m_send->sendFilePath(), stored);
}

void TestBackupButtons::badBackupIsNotSent_data()
{
    QTest::addColumn<BadBackup>("backup");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << BadBackup::Missing << "File Read Error";
    QTest::newRow("damaged") << BadBackup::Damaged << "File Format Error";
    QTest::newRow("oversized") << BadBackup::Oversized << "File Too Large";
}

void TestBackupButtons::badBackupIsNotSent()
{
    QFETCH(BadBackup, backup);
    QFETCH(QString, message);

    // For the missing kind nothing is written, so this path simply does not exist.
    const QString path = dataFile(QStringLiteral("x.ZAL"));
    if (backup == BadBackup::Damaged)
        writeRaw(path, "not a backup at all");
    else if (backup == BadBackup::Oversized)
        writeOversizedBackup(path);
    QSignalSpy registered(m_send.get(), &AbstractCommandButton::newCommandRegistered);
    instrument().clearTranscript();
    BoxWatcher watcher(Answers{QMessageBox::Ok, QMessageBox::No});
    m_send->beginAllDataSend(path);
    QTRY_COMPARE(watcher.seen.size(), 1);
    QVERIFY2(watcher.seen.first().text.startsWith(message), qPrintable(watcher.seen.first().text));
    QVERIFY(watcher.seen.first().text.contains(QStringLiteral("x.ZAL")));
    // A second box, such as the question whether to restore, would show up here and break the
    // count of one.
    settle();
    QCOMPARE(watcher.seen.size(), 1);
    QCOMPARE(registered.size(), 0);
    QVERIFY(queuesEmpty());
    QVERIFY(m_rig.drain(5000));
    QVERIFY(instrument().transcript().isEmpty());
}

void TestBackupButtons::declinedRestoreQueuesNothing()
{
    const QByteArray image = fillBlocks(1);
    // Writes a well-formed backup, so that the restore gets as far as its question instead of
    // being refused for the file.
    backupblocks::writeFile(dataFile(QStringLiteral("x.ZAL")), fillBlocks(2));
    // Comes after the fills, so that only traffic caused by the click can appear in the
    // transcript.
    instrument().clearTranscript();
    QSignalSpy registered(m_send.get(), &AbstractCommandButton::newCommandRegistered);
    m_send->setSendFilePath({dataFile(QStringLiteral("x.ZAL"))});
    BoxWatcher watcher(QMessageBox::No);
    m_send->click();
    // No waiting is needed, because the question is asked and answered before click() returns.
    QCOMPARE(watcher.seen.size(), 1);
    QCOMPARE(watcher.seen.first().text, QStringLiteral("Restore from \"x.ZAL\",\nSure?"));
    QCOMPARE(registered.size(), 0);
    QVERIFY(queuesEmpty());
    QVERIFY(m_rig.drain(5000));
    QVERIFY(instrument().transcript().isEmpty());
}

// A real backup of the instrument, then a restore of it over changed memory.
void TestBackupButtons::backupAndRestoreRoundTrip()
{
    const QByteArray image = fillBlocks(3);
    QSignalSpy received(m_receive.get(), &AbstractCommandButton::commandFinished);
    QSignalSpy receiveStarted(m_receive.get(), &AbstractCommandButton::commandStarted);
    // Yes is meant for the restore question; the count of one at the end also shows that the
    // backup opened no box.
    BoxWatcher watcher(QMessageBox::Yes);
    m_receive->click();
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, BackupTimeoutMs);
    QCOMPARE(receiveStarted.first().first().toString(), QStringLiteral("Receiving Backup Data"));
    const QString backup = dataFile(QStringLiteral("QZ-N5_150428.ZAL"));
    QCOMPARE(backupFilesIn(dataPath()), QStringList{"QZ-N5_150428.ZAL"});
    QCOMPARE(backupblocks::fileData(backup), image);
    // The finish signal alone does not show that the queues are empty, and the memory must not be
    // refilled while a transfer is still at work.
    QVERIFY(QTest::qWaitFor([this] { return queuesEmpty(); }, BackupTimeoutMs));
    QVERIFY(instrument().waitIdle(5000));

    // Changes the memory and proves it differs; otherwise a restore that sent nothing would pass
    // the final comparison.
    QVERIFY(fillBlocks(9) != image);
    QSignalSpy sent(m_send.get(), &AbstractCommandButton::commandFinished);
    QSignalSpy sendStarted(m_send.get(), &AbstractCommandButton::commandStarted);
    QSignalSpy registered(m_send.get(), &AbstractCommandButton::newCommandRegistered);
    m_send->beginAllDataSend(backup);
    // The command is registered before beginAllDataSend() returns, while the transfer itself runs
    // on and is waited for below.
    QCOMPARE(registered.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 1, BackupTimeoutMs);
    QCOMPARE(sendStarted.first().first().toString(), QStringLiteral("Sending \"QZ-N5_150428.ZAL\""));
    QCOMPARE(sent.first().first().value<comm::BulkSendCommandResult>().error, comm::CommandErrorCode::NoError);
    QCOMPARE(watcher.seen.size(), 1);
    QCOMPARE(watcher.seen.first().text, QStringLiteral("Restore from \"QZ-N5_150428.ZAL\",\nSure?"));
    // Lets the instrument take in the last of the data before its memory is read back.
    QVERIFY(instrument().waitIdle(5000));
    QCOMPARE(instrumentImage(), image);
}

// Supplies main() with a QApplication, which the widgets need; the moc include after it is
// required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestBackupButtons)
#include "tst_backupbuttons.moc"
