/*
 * Drives a package send button against a virtual instrument and checks what the user is asked and
 * told, which commands are queued and what reaches the instrument. Some tests build a package in a
 * temporary folder, start a send and compare message boxes, signal counts and the instrument's
 * transcript; others call the button's start and finish slots by name, without a transfer. The rig
 * and the command control last for the whole run, while folder, button and command count are
 * renewed for each test. So queues must be empty and the instrument idle before a button is
 * destroyed.
 */
#include "../data/datafileimages.h"
#include "../data/slotpackage.h"
#include "../data/ziparchives.h"
#include "boxwatcher.h"
#include "bulkfixture.h"
#include "bulksendcommandresult.h"
#include "commandcontrolstub.h"
#include "communicatorfixture.h"
#include "datacategories.h"
#include "deviceinfolist.h"
#include "dmguiresources.h"
#include "messagedialog.h"
#include "packagedatasendbutton.h"
#include "packagefile.h"
#include "psresources.h"
#include "testfiles.h"
#include "tonedatacategories.h"
#include "waitingnotifierwindow.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace kez::dman;
using gui::AbstractCommandButton;
using gui::PackageDataSendButton;
using Answers = QList<QMessageBox::StandardButton>;

namespace {

// Length of the lead-in of a phrase file that the instrument does not store: a file with a
// 600-byte body is compared from byte 28 on with what the slot holds.
constexpr int PhraseHeader = 28;
constexpr int PackageSendTimeoutMs = 60000;
const QByteArray IndexMagic = "VORNE KEZ DATAMANAGER PACKAGE FILE\nVERSION:1\nMODELNAME:QZ-N5   \n";

// Gives the same bytes for the same size and seed, so stored data can be compared and searched
// for. With seed 1 the bytes start 20, 171, 66: 0 + 17 + 3, then 151 + 20, then 302 + 20 = 322,
// cut to 66.
QByteArray noise(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 151 + seed * 17 + 3) & 0xFF);
    return bytes;
}

QByteArray packagePhraseFile(int bodySize, int seed)
{
    return singleBodyImage("ZPH", 0, sysex::PS::PhraseDir, noise(bodySize, seed));
}

QByteArray synthFile()
{
    return data::SynthDataCategory::instance()->emptyFileData(0);
}

QByteArray patchFile()
{
    return data::PatchDataCategory::instance()->emptyFileData(0);
}

QVariant sendResult(comm::CommandErrorCode::T error, int category, int number)
{
    return QVariant::fromValue(comm::BulkSendCommandResult{error, category, sysex::PS::Store, number, {}});
}

} // namespace

class TestPackageDataSendButton : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void refusedPackagesQueueNothing_data();
    void refusedPackagesQueueNothing();
    void filledSlotsAreSentInTransferOrder();
    void badSlotIsReportedAndTheOthersSent_data();
    void badSlotIsReportedAndTheOthersSent();
    void declinedSendShowsNoWaitingWindow();
    void selectionDecidesTheFileAClickSends_data();
    void selectionDecidesTheFileAClickSends();
    void deletedSelectionIsAReadError();
    void finishedSendsCloseOrLeaveTheTransfer_data();
    void finishedSendsCloseOrLeaveTheTransfer();
    void startTitleIsTheCommandName();
    void failedSendNamesTheSlotsSentAndTheOneThatStopped();

private:
    qztest::VirtualInstrument &instrument() { return m_rig.instrument(); }
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString writePackage(const QString &name, const QList<PackageSlot> &filled,
                         const QString &model = QStringLiteral("QZ-N5   "))
    {
        return writeSlotPackage(m_dir->path(), name, filled, model);
    }
    bool queuesEmpty() const { return m_rig.queuesEmpty(); }

    // Declared before m_button, so the button goes first on destruction and does not outlive the
    // communicator or the control it was given.
    communicatortest::CommunicatorRig m_rig;
    CommandControl m_control;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PackageDataSendButton> m_button;
    int m_heavyCommands = 0;
};

void TestPackageDataSendButton::initTestCase()
{
    midi::setSystemPortsEnabled(false);
    sysex::initPsResources();
    gui::initDmGuiResources();
    gui::MessageDialog::createInstance();
    QVERIFY(m_rig.start(2000, 300));
    connect(m_rig.communicator, &comm::KeyboardCommunicator::newHeavyCommandRegistered, this,
            [this] { ++m_heavyCommands; });
}

void TestPackageDataSendButton::cleanupTestCase()
{
    m_rig.stop();
}

void TestPackageDataSendButton::init()
{
    QVERIFY(m_rig.reset());
    // Phrase blocks left by the memory-full row would make later phrase sends fail for lack of
    // space, so the instrument's areas are removed before each test.
    m_rig.instrument().removeAllAreas();
    m_heavyCommands = 0;
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_button = std::make_unique<PackageDataSendButton>();
    m_button->setKeyboardCommunicator(m_rig.communicator);
    m_button->setCommandControl(&m_control, SIGNAL(cancelRequested()), &m_control,
                                SIGNAL(suspendChangeRequested(bool)));
}

// Waits for the work a test started before taking the button away. A command still running would
// otherwise signal into the next test and count there, and the package folder could vanish while a
// send is under way.
void TestPackageDataSendButton::cleanup()
{
    QVERIFY(QTest::qWaitFor([this] { return queuesEmpty(); }, PackageSendTimeoutMs));
    QVERIFY(instrument().waitIdle(5000));
    m_button.reset();
    m_dir.reset();
}

// The rows give the fault to set up, the text of the second box and whether the check gets as far
// as asking the instrument for its data sizes. The first three are refused from the file alone;
// the last two need the instrument's answer, or the lack of it.
void TestPackageDataSendButton::refusedPackagesQueueNothing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("sizesRead");
    QTest::newRow("another model") << "model" << "Model Name Mismatch" << false;
    QTest::newRow("not a zip") << "text" << "File Format Error\np.ZPK" << false;
    QTest::newRow("unreadable") << "missing" << "File Read Error\np.ZPK" << false;
    QTest::newRow("phrase memory full") << "full" << "Memory Full" << true;
    QTest::newRow("another phrase area count") << "silent" << "Communication Error" << true;
}

// Each fault runs the same course: the question is asked and answered Yes, one error box follows,
// and no command is registered. Even a missing file gets the question first, as beginSend is told
// the path and asks before it reports on the file.
void TestPackageDataSendButton::refusedPackagesQueueNothing()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QFETCH(bool, sizesRead);

    const QList<PackageSlot> phrase{{"PHRASE", 0, "Riff.ZPH", packagePhraseFile(500, 1)}};
    if (fault == "model")
        writePackage("p.ZPK", phrase, "QZ-N7   ");
    else if (fault == "text")
        writeBytes(path("p.ZPK"), "no archive at all");
    else if (fault != "missing")
        writePackage("p.ZPK", phrase);
    if (fault == "full") {
        // The instrument's other areas already fill the phrase memory.
        const int capacity = data::currentKeyboardInfo()->maxDataSize(data::PhraseDataCategory::instance());
        // Areas count from 1, leaving slot 0 free, so the refusal is due to memory and not to an
        // occupied slot. A capacity of 20000 would give blocks of 8000, 8000 and 4000; the loop
        // ends when left drops to -4000.
        for (int area = 1, left = capacity; left > 0; ++area, left -= 8000)
            instrument().setArea(sysex::PS::PhraseDir, sysex::PS::Store, area, noise(qMin(left, 8000), area));
    } else if (fault == "silent") {
        qztest::InstrumentFaults faults;
        faults.silentParameters = {31}; // the data sizes do not come back
        instrument().setFaults(faults);
    }
    instrument().clearTranscript();
    QSignalSpy registered(m_button.get(), &AbstractCommandButton::newCommandRegistered);
    BoxWatcher watcher(Answers{QMessageBox::Yes, QMessageBox::Ok});
    m_button->beginSend(path("p.ZPK"));
    QTRY_COMPARE(watcher.seen.size(), 2);
    QCOMPARE(watcher.seen.at(0).text, QStringLiteral("Send Package \"p.ZPK\",\nSure?"));
    QCOMPARE(watcher.seen.at(1).text, message);
    QCOMPARE(registered.size(), 0);
    QCOMPARE(m_heavyCommands, 0);
    QVERIFY(queuesEmpty());
    QVERIFY(instrument().waitIdle(5000));
    const QStringList sizeReads = bulktest::matching(bulktest::transcriptLines(instrument()), "IPR 0/31");
    QCOMPARE(!sizeReads.isEmpty(), sizesRead);
    QCOMPARE(instrument().received(sysex::MsgKind::SBS).size(), 0);
    QCOMPARE(gui::WaitingNotifierWindow::instanceCount(), 0);
}

void TestPackageDataSendButton::filledSlotsAreSentInTransferOrder()
{
    const QByteArray riff = packagePhraseFile(600, 2);
    // The expected order of synth, patch, phrase differs from the order here, from the slot
    // numbers (patch 0, synth 1, phrase 2) and from the alphabet of the file names, so none of
    // these can pass for the transfer order.
    const QString package = writePackage("p.ZPK", {{"PATCH", 0, "Song.ZPF", patchFile()},
                                                   {"PHRASE", 2, "Riff.ZPH", riff},
                                                   {"SYNTH", 1, "Bass.ZSY", synthFile()}});
    QSignalSpy registered(m_button.get(), &AbstractCommandButton::newCommandRegistered);
    QSignalSpy started(m_button.get(), &AbstractCommandButton::commandStarted);
    QSignalSpy finished(m_button.get(), &AbstractCommandButton::commandFinished);
    BoxWatcher watcher(QMessageBox::Yes);
    m_button->beginSend(package);
    QCOMPARE(registered.size(), 3);
    QCOMPARE(m_heavyCommands, 3);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 3, PackageSendTimeoutMs);
    QStringList titles;
    for (const QList<QVariant> &arguments : started)
        titles.append(arguments.first().toString());
    QCOMPARE(titles.size(), 3);
    QVERIFY2(titles.at(0).startsWith("Sending \"Bass.ZSY\""), qPrintable(titles.join('|')));
    QVERIFY2(titles.at(1).startsWith("Sending \"Song.ZPF\""), qPrintable(titles.join('|')));
    QVERIFY2(titles.at(2).startsWith("Sending \"Riff.ZPH\""), qPrintable(titles.join('|')));
    for (const QList<QVariant> &arguments : finished)
        QCOMPARE(arguments.first().value<comm::BulkSendCommandResult>().error, comm::CommandErrorCode::NoError);
    // The last finished send closes the instrument's transfer.
    QVERIFY(instrument().waitForReceived(sysex::MsgKind::EBS, 1, PackageSendTimeoutMs));
    QVERIFY(instrument().waitIdle(5000));
    QCOMPARE(instrument().area(sysex::PS::PhraseDir, sysex::PS::Store, 2).data, riff.mid(PhraseHeader));
    QCOMPARE(watcher.seen.size(), 1); // only the question
    QCOMPARE(gui::WaitingNotifierWindow::instanceCount(), 0);
}

// In the last two rows the index names an entry that the archive does not hold. Such a name must
// not be taken as a path on disk. The word outside is replaced in the test by a path that is known
// only once init has made the folder.
void TestPackageDataSendButton::badSlotIsReportedAndTheOthersSent_data()
{
    QTest::addColumn<QString>("entry");   // the index's entry name of the bad slot
    QTest::addColumn<bool>("damaged");    // the entry is in the archive, its data damaged
    QTest::newRow("damaged entry") << "1.ZSY" << true;
    QTest::newRow("a system file") << "/etc/hostname" << false;
    QTest::newRow("a good file outside the archive") << "outside" << false;
}

// One bad slot costs only itself: the good synth and the patch are queued and sent, and one box
// names the bad slot by its file name, not its entry name.
void TestPackageDataSendButton::badSlotIsReportedAndTheOthersSent()
{
    QFETCH(QString, entry);
    QFETCH(bool, damaged);

    // A valid synth file on disk: read from there it would be sent.
    const QString outside = path("Outside.ZSY");
    writeBytes(outside, synthFile());
    if (entry == "outside")
        entry = outside;
    const QByteArray broken = noise(700, 3);
    // The index holds file names in hex, so Lead.ZSY is written as 4c6561642e5a5359 and a name
    // cannot clash with the colons between fields.
    const auto hex = [](const QByteArray &name) { return name.toHex(); };
    const QByteArray index = IndexMagic + "SYNTH:0.ZSY:" + hex("Lead.ZSY") + ":" + entry.toUtf8() + ":"
                             + hex("Bad.ZSY") + "\n" + "PATCH:0.ZPF:" + hex("Song.ZPF") + "\n";
    QList<QPair<QByteArray, QByteArray>> entries{{"package.dat", index}, {"0.ZSY", synthFile()},
                                                 {"0.ZPF", patchFile()}};
    if (damaged)
        entries.append({entry.toUtf8(), broken});
    QVERIFY(writeTestArchive(path("p.ZPK"), entries, true));
    if (damaged) {
        QByteArray archive = readBytes(path("p.ZPK"));
        // The raw bytes can be found only if the entry is stored uncompressed. A miss gives -1,
        // which the next check catches before a byte outside the entry is changed.
        const qsizetype at = archive.indexOf(broken);
        QVERIFY(at > 0);
        // Flips bits of one byte inside the entry, 0x32 to 0x67, and leaves the lengths as they
        // were. The entry can still be found in the archive, but its data no longer matches the
        // CRC-32 that zip keeps for it.
        archive[at + 100] = char(archive.at(at + 100) ^ 0x55);
        writeBytes(path("p.ZPK"), archive);
    }

    QSignalSpy registered(m_button.get(), &AbstractCommandButton::newCommandRegistered);
    QSignalSpy finished(m_button.get(), &AbstractCommandButton::commandFinished);
    BoxWatcher watcher(Answers{QMessageBox::Yes, QMessageBox::Ok});
    m_button->beginSend(path("p.ZPK"));
    QCOMPARE(registered.size(), 2);
    QTRY_COMPARE(watcher.seen.size(), 2);
    QCOMPARE(watcher.seen.at(1).text, QStringLiteral("File Read Error\nBad.ZSY"));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, PackageSendTimeoutMs);
    QVERIFY(instrument().waitIdle(5000));
    QCOMPARE(watcher.seen.size(), 2);
    QCOMPARE(m_heavyCommands, 2);
}

void TestPackageDataSendButton::declinedSendShowsNoWaitingWindow()
{
    const QString package = writePackage("p.ZPK", {{"SYNTH", 0, "Lead.ZSY", synthFile()}});
    instrument().clearTranscript();
    QSignalSpy registered(m_button.get(), &AbstractCommandButton::newCommandRegistered);
    // Starts at -1 so that the comparison with 0 fails if the timer never got to see the question.
    int windowsDuringQuestion = -1;
    BoxWatcher watcher(QMessageBox::NoButton);
    QTimer answer;
    // beginSend blocks in the box's own event loop, where this timer still fires. It reads the
    // window count first and clicks No afterwards, since the click ends the question.
    connect(&answer, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        windowsDuringQuestion = gui::WaitingNotifierWindow::instanceCount();
        box->button(QMessageBox::No)->click();
    });
    answer.start(2);
    m_button->beginSend(package);
    answer.stop();
    QCOMPARE(watcher.seen.size(), 1);
    QCOMPARE(windowsDuringQuestion, 0);
    QCOMPARE(gui::WaitingNotifierWindow::instanceCount(), 0);
    QCOMPARE(registered.size(), 0);
    QVERIFY(queuesEmpty());
    QVERIFY(m_rig.drain(5000));
    QVERIFY(instrument().transcript().isEmpty());
}

void TestPackageDataSendButton::selectionDecidesTheFileAClickSends_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("none") << QStringList{} << false;
    QTest::newRow("one") << QStringList{"b.ZPK"} << true;
    QTest::newRow("two") << QStringList{"b.ZPK", "c.ZPK"} << false;
}

void TestPackageDataSendButton::selectionDecidesTheFileAClickSends()
{
    QFETCH(QStringList, paths);
    QFETCH(bool, enabled);

    QVERIFY(!m_button->isEnabled());
    // Selecting one file first gives the button a path, so the rows with none and two show that it
    // is dropped. The file a.ZPK is not written anywhere: a selection is accepted without the file
    // existing.
    m_button->fileSelected({path("a.ZPK")});
    QVERIFY(m_button->isEnabled());
    QCOMPARE(m_button->sendFilePath(), path("a.ZPK"));
    QStringList full;
    for (const QString &name : paths)
        full.append(path(name));
    m_button->fileSelected(full);
    QCOMPARE(m_button->isEnabled(), enabled);
    QCOMPARE(m_button->sendFilePath(), enabled ? full.first() : QString());

    // A click asks about the stored file only.
    if (enabled) {
        writeBytes(full.first(), "no archive");
        BoxWatcher watcher(Answers{QMessageBox::No});
        m_button->click();
        QCOMPARE(watcher.seen.size(), 1);
        QCOMPARE(watcher.seen.first().text, QStringLiteral("Send Package \"b.ZPK\",\nSure?"));
    }
}

// A click finds out that the file is gone before it asks anything. The single box has no file
// name, unlike the File Read Error that beginSend gives after the question.
void TestPackageDataSendButton::deletedSelectionIsAReadError()
{
    const QString package = writePackage("p.ZPK", {{"SYNTH", 0, "Lead.ZSY", synthFile()}});
    m_button->fileSelected({package});
    QVERIFY(QFile::remove(package));
    QSignalSpy registered(m_button.get(), &AbstractCommandButton::newCommandRegistered);
    BoxWatcher watcher(QMessageBox::Ok);
    m_button->click();
    QTRY_COMPARE(watcher.seen.size(), 1);
    QCOMPARE(watcher.seen.first().text, QStringLiteral("File Read Error"));
    QCOMPARE(registered.size(), 0);
}

void TestPackageDataSendButton::finishedSendsCloseOrLeaveTheTransfer_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("kind"); // what the instrument receives
    QTest::addColumn<QString>("message");
    QTest::newRow("success") << int(comm::CommandErrorCode::NoError) << int(sysex::MsgKind::EBS) << QString();
    QTest::newRow("cancelled") << int(comm::CommandErrorCode::Cancelled) << int(sysex::MsgKind::RJC) << QString();
    QTest::newRow("communication error") << int(comm::CommandErrorCode::CommunicationError)
                                         << int(sysex::MsgKind::RJC) << "Communication Error\nNo slot was sent.";
    // A message that carries no detail of its own still tells the slots.
    QTest::newRow("memory full") << int(comm::CommandErrorCode::MemoryFull) << int(sysex::MsgKind::RJC)
                                 << "Memory Full\nNo slot was sent.";
}

// Calls the finish slot directly while the queues are empty, so the button takes this result as
// the last one and ends the transfer on the instrument.
void TestPackageDataSendButton::finishedSendsCloseOrLeaveTheTransfer()
{
    QFETCH(int, error);
    QFETCH(int, kind);
    QFETCH(QString, message);

    QSignalSpy finished(m_button.get(), &AbstractCommandButton::commandFinished);
    BoxWatcher watcher(QMessageBox::Ok);
    const QVariant result = sendResult(comm::CommandErrorCode::T(error), sysex::PS::Synth, 3);
    // invokeMethod finds the slot by its name and returns false if name or argument no longer fit,
    // so a renamed slot fails here.
    QVERIFY(QMetaObject::invokeMethod(m_button.get(), "onCommandFinish", Q_ARG(QVariant, result)));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().value<comm::BulkSendCommandResult>().error, comm::CommandErrorCode::T(error));
    QVERIFY(instrument().waitForReceived(kind, 1, 10000));
    if (!message.isEmpty())
        QTRY_COMPARE(watcher.seen.size(), 1);
    QVERIFY(queuesEmpty() || QTest::qWaitFor([this] { return queuesEmpty(); }, 10000));
    // Gives a box that should not appear the chance to do so before the boxes are counted.
    QCoreApplication::processEvents();
    QCOMPARE(watcher.seen.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QCOMPARE(watcher.seen.first().text, message);
    const int other = kind == sysex::MsgKind::EBS ? sysex::MsgKind::RJC : sysex::MsgKind::EBS;
    QCOMPARE(instrument().received(other).size(), 0);
}

// The start title is taken from the command info. A variant of another type, here the number 7,
// still emits the signal, with an empty title.
void TestPackageDataSendButton::startTitleIsTheCommandName()
{
    QSignalSpy started(m_button.get(), &AbstractCommandButton::commandStarted);
    const comm::BulkSendCommandInfo info{QStringLiteral("Sending \"Lead.ZSY\""), sysex::PS::Synth, 0};
    QVERIFY(QMetaObject::invokeMethod(m_button.get(), "onCommandStart", Q_ARG(QVariant, QVariant::fromValue(info))));
    QVERIFY(QMetaObject::invokeMethod(m_button.get(), "onCommandStart", Q_ARG(QVariant, QVariant(7))));
    QCOMPARE(started.size(), 2);
    QCOMPARE(started.at(0).first(), QVariant(QStringLiteral("Sending \"Lead.ZSY\"")));
    QCOMPARE(started.at(1).first(), QVariant(QString()));
}

// The button remembers slots from the start titles and outcomes from the finish calls. Slot 0
// starts and succeeds, slot 1 starts and fails; the message then lists the first as sent and the
// second as the stop, each being its title without the leading Sending.
void TestPackageDataSendButton::failedSendNamesTheSlotsSentAndTheOneThatStopped()
{
    BoxWatcher watcher(QMessageBox::Ok);
    const auto start = [this](const char *name, int number) {
        const comm::BulkSendCommandInfo info{QString::fromLatin1(name), sysex::PS::Synth, number};
        QVERIFY(QMetaObject::invokeMethod(m_button.get(), "onCommandStart", Q_ARG(QVariant, QVariant::fromValue(info))));
    };
    start("Sending \"Lead.ZSY\" to Synth U001", 0);
    QVERIFY(QMetaObject::invokeMethod(m_button.get(), "onCommandFinish",
                                      Q_ARG(QVariant, sendResult(comm::CommandErrorCode::NoError, sysex::PS::Synth, 0))));
    start("Sending \"Pad.ZSY\" to Synth U002", 1);
    comm::BulkSendCommandResult failed{comm::CommandErrorCode::Rejected, sysex::PS::Synth, sysex::PS::Store, 1,
                                       QStringLiteral("Lost on the way.")};
    QVERIFY(QMetaObject::invokeMethod(m_button.get(), "onCommandFinish", Q_ARG(QVariant, QVariant::fromValue(failed))));
    QTRY_COMPARE(watcher.seen.size(), 1);
    QCOMPARE(watcher.seen.first().text, QStringLiteral("Communication Error\nLost on the way.\n"
                                                       "The package send stopped at the slot \"Pad.ZSY\" to Synth U002.\n"
                                                       "Slots sent: \"Lead.ZSY\" to Synth U001."));
    QVERIFY(QTest::qWaitFor([this] { return queuesEmpty(); }, 10000));
}

QTEST_MAIN(TestPackageDataSendButton)
#include "tst_packagedatasendbutton.moc"
