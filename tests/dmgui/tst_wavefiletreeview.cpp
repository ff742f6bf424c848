/*
 * Checks what a WaveFileTreeView does with files dropped on it, with finished exports and with the
 * contents of its folder, using a sandbox that holds a card and a PC folder. init() builds a new
 * sandbox, window and view for each test, while one test communicator is shared by them all.
 * dropCardEntries() writes the card files, packs paths and entries into a MimeData object and
 * hands it to processDrop(). Commands are registered during that call but finish later, so tests
 * check registration at once and wait for completion.
 */
#include "boxwatcher.h"
#include "cardaudiotreeview.h"
#include "cardcommandfixture.h"
#include "communicatorfixture.h"
#include "dmguiresources.h"
#include "messagedialog.h"
#include "mimedata.h"
#include "settings.h"
#include "wavchunks.h"
#include "wavefiletreeview.h"
#include "wavfile.h"

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

using namespace kez::dman;
using cardtest::CardSandbox;
using cardtest::Entry;
using comm::CommandErrorCode::T;
using file::CardAudioControlFile;
using gui::AbstractWaveFileTreeView;
using gui::WaveFileTreeView;

// Named, not anonymous: the test class below holds members of these types.
namespace wavefiletreeviewtest {

// An upper limit for exports that run in the background. The waits return as soon as the expected
// count is reached, so a generous value costs time just on failure.
constexpr int WaveTreeFinishWaitMs = 60000;
// A small extra RIFF chunk: a 4-byte id, a little-endian length of 4 and 4 bytes of content. The
// explicit size of 12 is needed because the zero bytes would otherwise end the string early.
const QByteArray TrailingBytes("LIST\x04\0\0\0junk", 12);

// Makes processDrop() callable from the tests, so a drop can be made without simulating a whole
// drag.
class WaveView : public WaveFileTreeView
{
public:
    using WaveFileTreeView::WaveFileTreeView;
    using WaveFileTreeView::processDrop;
};

// A card-format WAV file of `frames` frames.
QByteArray waveTreeCardWav(int frames)
{
    QByteArray data(frames * 4, Qt::Uninitialized);
    // Fills the data with a repeating pattern from -100 to 99, so lost or shifted bytes show up in
    // a comparison: byte 0 is -100, byte 3 is 111 - 100 = 11 and byte 6 is 22 - 100 = -78.
    for (int i = 0; i < data.size(); ++i)
        data[i] = char((i * 37) % 200 - 100);
    return wavchunks::canonical(data);
}

Entry cardEntry(const QString &name, int code, const QString &dataName)
{
    // The name is padded with spaces to the full field length. The tests expect "SONG" without
    // padding in titles and file names, so the view has to trim it.
    return cardtest::entry(name, code, dataName.leftJustified(Entry::DataNameLength));
}

QStringList waveTreeSorted(QStringList names)
{
    // Sorting a copy makes comparisons independent of the order in which a folder is read.
    // Upper-case letters come before lower-case ones.
    names.sort();
    return names;
}

} // namespace wavefiletreeviewtest

using namespace wavefiletreeviewtest;

// Signal spies store arguments as QVariant, and reading the error code back with value<T>() needs
// this declaration. It has to stand at global scope.
Q_DECLARE_METATYPE(T)

class TestWaveFileTreeView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void droppedCardEntriesAreExported();
    void unusableCardFile_data();
    void unusableCardFile();
    void dropsThatRegisterNothing();
    void finishedExport_data();
    void finishedExport();
    void listing_data();
    void listing();
    void outsideDrops_data();
    void outsideDrops();

private:
    // Writes the card files of the entries (each name's bytes) and drops them.
    void dropCardEntries(const QList<Entry> &entries, const QList<QByteArray> &bytes);
    QStringList listedNames() const;
    QString cardPath(const Entry &entry) const
    {
        return m_card->audio().filePath(gui::CardAudioTreeView::entryFileName(entry));
    }

    communicatortest::TestKeyboardCommunicator *m_communicator = nullptr;
    std::unique_ptr<CardSandbox> m_card;
    // Owns the view as a child widget, so m_view is a plain pointer that becomes invalid when the
    // window is destroyed.
    std::unique_ptr<QWidget> m_window;
    WaveView *m_view = nullptr;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    QObject m_otherList; // the source of the dropped card entries
};

void TestWaveFileTreeView::initTestCase()
{
    qRegisterMetaType<T>();
    gui::initDmGuiResources();
    gui::MessageDialog::createInstance();
    // This static switch concerns the creation of a communicator, so it is set before the one
    // below is constructed.
    comm::BaseKeyboardCommunicator::setSearchOnCreation(false);
    m_communicator = new communicatortest::TestKeyboardCommunicator;
}

void TestWaveFileTreeView::cleanupTestCase()
{
    delete m_communicator;
}

void TestWaveFileTreeView::init()
{
    m_card = std::make_unique<CardSandbox>();
    QVERIFY(m_card->isValid());
    // Reports 4 GiB free, so the outcome does not depend on the space left on the test machine.
    // The cast comes first because shifting a plain int by 32 is undefined.
    CardSandbox::reportFreeBytes(quint64(1) << 32);
    // Set before the view is created, so the view works in the sandbox from the start.
    etc::Settings::instance()->waveDataDirectory = m_card->pc().absolutePath();
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    m_view = new WaveView(m_window.get());
    m_view->setKeyboardCommunicator(m_communicator);
    m_view->setSortingEnabled(true);
    m_view->sortByColumn(0, Qt::AscendingOrder);
    layout->addWidget(m_view);
    // Watches the model for the whole test and reports inconsistent signals or indexes while rows
    // come and go.
    m_tester = std::make_unique<QAbstractItemModelTester>(m_view->standardModel());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestWaveFileTreeView::cleanup()
{
    // The tester refers to the view's model, so it goes before the window that owns both. The
    // sandbox goes last, once no view is using its folders.
    m_tester.reset();
    m_window.reset();
    m_view = nullptr;
    m_card.reset();
}

void TestWaveFileTreeView::dropCardEntries(const QList<Entry> &entries, const QList<QByteArray> &bytes)
{
    data::MimeData payload(&m_otherList);
    for (int i = 0; i < entries.size(); ++i) {
        const QString path = cardPath(entries.at(i));
        // A null byte array means that the file is not written, while its path and entry still go
        // into the payload. That is how the "missing" row is made.
        if (!bytes.at(i).isNull())
            m_card->cardFile(QFileInfo(path).fileName(), bytes.at(i));
        // The two lists run in parallel: the path at an index belongs to the entry at the same
        // index.
        payload.filePaths.append(path);
        payload.cardEntries.append(entries.at(i));
    }
    m_view->processDrop(QModelIndex(), &payload);
}

QStringList TestWaveFileTreeView::listedNames() const
{
    QStringList names;
    // Reads the rows through the view's own model, so the names come in displayed order and a
    // placeholder row counts as well.
    for (int row = 0; row < m_view->model()->rowCount(); ++row)
        names.append(m_view->model()->index(row, 0).data().toString());
    return names;
}

// A recording is exported, a 44100 Hz file copied, a 42819 Hz file left
// alone; what follows a card file's data chunk is not taken along.
void TestWaveFileTreeView::droppedCardEntriesAreExported()
{
    const QByteArray song = waveTreeCardWav(3000);
    const QByteArray take = waveTreeCardWav(700);
    BoxWatcher watcher;
    QSignalSpy registered(m_view, &AbstractWaveFileTreeView::newCommandRegistered);
    QSignalSpy started(m_view, &AbstractWaveFileTreeView::commandStarted);
    QSignalSpy finished(m_view, &AbstractWaveFileTreeView::commandFinished);
    QSignalSpy errors(m_view, &AbstractWaveFileTreeView::notifyError);
    QSignalSpy reloads(m_view, &AbstractWaveFileTreeView::allReloadRequired);
    // The second argument decides the treatment: 0 goes through the audio export, 1 registers
    // nothing and 2 is copied. Three entries therefore give two commands.
    dropCardEntries({cardEntry("_0000001", 0, "SONG"), cardEntry("_0000002", 1, "OLD"),
                     cardEntry("_0000003", 2, "TAKE")},
                    {song + TrailingBytes, waveTreeCardWav(100), take + TrailingBytes});
    QCOMPARE(registered.count(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, WaveTreeFinishWaitMs);

    QStringList titles;
    for (const QList<QVariant> &args : std::as_const(started))
        titles.append(args.at(0).toString());
    QCOMPARE(titles, (QStringList{"Exporting \"SONG\"", "Exporting \"TAKE\""}));
    // notifyError is sent for successful commands too, with NoError and an empty text, so its
    // count equals the number of finished commands.
    QCOMPARE(errors.count(), 2);
    for (const QList<QVariant> &args : std::as_const(errors)) {
        QCOMPARE(args.at(0).value<T>(), comm::CommandErrorCode::NoError);
        QCOMPARE(args.at(1).toString(), QString());
    }
    QCOMPARE(reloads.count(), 2);
    const QDir wave = m_card->pc();
    QCOMPARE(waveTreeSorted(wave.entryList(QDir::Files)), (QStringList{"SONG.WAV", "TAKE.wav"}));
    // The copy equals the card file without its trailing bytes, so it has been cut after the data
    // chunk and not copied whole.
    QCOMPARE(readBytes(wave.filePath("TAKE.wav")), take);
    audio::WavInfo exported;
    QCOMPARE(audio::readWavInfo(exported, wave.filePath("SONG.WAV")), 0);
    // dataEnd is the offset of the last data byte, so a file that stops right there is one byte
    // longer than that offset. A larger size would mean that the extra chunk was taken along.
    QCOMPARE(QFileInfo(wave.filePath("SONG.WAV")).size(), qint64(exported.dataEnd) + 1);
    QCOMPARE(exported.dataSize, quint32(3000 * 4));
    // Gives a message box queued by the commands the chance to open before the check that there
    // was none.
    QCoreApplication::processEvents();
    QCOMPARE(watcher.seen.size(), 0);
}

void TestWaveFileTreeView::unusableCardFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("code");
    QTest::newRow("not a WAV file") << QByteArray("not a WAV file at all") << 3;
    // A well-formed WAV file with other format values is refused with the same code as a file that
    // is no WAV at all.
    QTest::newRow("not the card's format") << wavchunks::canonical(QByteArray(400, 'x'), wavchunks::pcm(1, 22050, 8))
                                           << 3;
    QTest::newRow("missing") << QByteArray() << 6;
}

// One error for the bad file, nothing registered for it, the next entry handled.
void TestWaveFileTreeView::unusableCardFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, code);
    QSignalSpy registered(m_view, &AbstractWaveFileTreeView::newCommandRegistered);
    QSignalSpy started(m_view, &AbstractWaveFileTreeView::commandStarted);
    QSignalSpy finished(m_view, &AbstractWaveFileTreeView::commandFinished);
    QSignalSpy errors(m_view, &AbstractWaveFileTreeView::notifyError);
    QSignalSpy reloads(m_view, &AbstractWaveFileTreeView::allReloadRequired);
    dropCardEntries({cardEntry("_0000001", 2, "BAD"), cardEntry("_0000002", 2, "GOOD")}, {bytes, waveTreeCardWav(50)});
    // These counts are taken before the event loop runs again. The good entry sends its own
    // notifyError and reload when its command finishes, so the checks for the bad one must come
    // before the wait.
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.first().at(0).value<T>(), T(code));
    QCOMPARE(errors.first().at(1).toString(), QString());
    QCOMPARE(reloads.count(), 1);
    QCOMPARE(registered.count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, WaveTreeFinishWaitMs);
    QCOMPARE(started.first().at(0).toString(), QStringLiteral("Exporting \"GOOD\""));
    // The good entry comes second in the drop, so its file shows that the bad one did not end the
    // loop, and no file is left for "BAD".
    QCOMPARE(m_card->pc().entryList(QDir::Files), QStringList{"GOOD.wav"});
}

void TestWaveFileTreeView::dropsThatRegisterNothing()
{
    QSignalSpy registered(m_view, &AbstractWaveFileTreeView::newCommandRegistered);
    QSignalSpy announced(m_communicator, &comm::BaseKeyboardCommunicator::newHeavyCommandRegistered);
    const Entry take = cardEntry("_0000001", 2, "TAKE");
    m_card->cardFile(QFileInfo(cardPath(take)).fileName(), waveTreeCardWav(50));
    data::MimeData mismatched(&m_otherList);
    // Two paths with one entry break the pairing, and the whole drop is ignored, including the
    // pair that would match.
    mismatched.filePaths = {cardPath(take), cardPath(take)};
    mismatched.cardEntries = {take};
    m_view->processDrop(QModelIndex(), &mismatched);
    data::MimeData pathsOnly(&m_otherList);
    pathsOnly.filePaths = {cardPath(take)};
    m_view->processDrop(QModelIndex(), &pathsOnly);
    // The communicator is removed last, so the two drops above are refused for their contents and
    // not because it is absent.
    m_view->setKeyboardCommunicator(nullptr);
    dropCardEntries({take}, {waveTreeCardWav(50)});
    QCOMPARE(registered.count(), 0);
    QCOMPARE(announced.count(), 0);
    QCOMPARE(m_card->pc().entryList(QDir::Files), QStringList());
}

void TestWaveFileTreeView::finishedExport_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("kept");
    QTest::newRow("done") << 0 << true;
    QTest::newRow("cancelled") << 5 << false;
    QTest::newRow("write error") << 7 << false;
    QTest::newRow("unexpected") << 10 << false;
}

// A failed or cancelled export leaves nothing behind; the code goes on to the page.
void TestWaveFileTreeView::finishedExport()
{
    QFETCH(int, code);
    QFETCH(bool, kept);
    // Takes the place of the file an export would have written, so the slots can be tested without
    // running a command.
    const QString target = m_card->pcFile(QStringLiteral("TAKE.wav"), waveTreeCardWav(10));
    comm::FileCopyCommandResult result;
    result.error = T(code);
    result.sourcePath = cardPath(cardEntry("_0000001", 2, "TAKE"));
    result.targetPath = target;
    QSignalSpy finished(m_view, &AbstractWaveFileTreeView::commandFinished);
    QSignalSpy errors(m_view, &AbstractWaveFileTreeView::notifyError);
    QSignalSpy reloads(m_view, &AbstractWaveFileTreeView::allReloadRequired);
    // Both slots must treat the result alike. The file is written again after each call because a
    // failing code has deleted it, and the second slot needs the same start.
    for (const char *slot : {"onFinishFileCopyCommand", "onFinishFileAudioExportCommand"}) {
        QVERIFY(QMetaObject::invokeMethod(m_view, slot, Q_ARG(QVariant, result.toVariant())));
        QCOMPARE(QFileInfo::exists(target), kept);
        m_card->pcFile(QStringLiteral("TAKE.wav"), waveTreeCardWav(10));
    }
    QCOMPARE(finished.count(), 2);
    QCOMPARE(reloads.count(), 2);
    QCOMPARE(errors.count(), 2);
    QCOMPARE(errors.first().at(0).value<T>(), T(code));
}

void TestWaveFileTreeView::listing_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<bool>("controlLoads");
    QTest::addColumn<QStringList>("listed");
    const QStringList all{"_0000001.WAV", "_0000002.WAV", "a.WAV", "b.wav"};
    // Recordings named in the control file are hidden just when the folder is called MUSICDAT in
    // that exact case and the control file loads. Otherwise they are listed like other WAV files,
    // and c.txt appears in no row.
    QTest::newRow("card folder") << "MUSICDAT" << true << QStringList{"a.WAV", "b.wav"};
    QTest::newRow("card folder, damaged control file") << "MUSICDAT" << false << all;
    QTest::newRow("other case") << "musicdat" << true << all;
    QTest::newRow("other folder") << "WAVE" << true << all;
}

void TestWaveFileTreeView::listing()
{
    QFETCH(QString, folderName);
    QFETCH(bool, controlLoads);
    QFETCH(QStringList, listed);
    const QDir folder(m_card->root().filePath(QStringLiteral("pcside/") + folderName));
    etc::Settings::instance()->waveDataDirectory = folder.absolutePath();
    // Nothing here creates the folder, yet files are written into it next, so it must exist after
    // this first reload.
    m_view->reload();
    QVERIFY(folder.exists());
    for (const char *name : {"_0000001.WAV", "_0000002.WAV", "a.WAV", "b.wav", "c.txt"})
        writeBytes(folder.filePath(QString::fromLatin1(name)), waveTreeCardWav(10));
    const QString controlPath = folder.filePath(QLatin1String(CardAudioControlFile::FileName));
    if (controlLoads) {
        CardAudioControlFile control;
        for (const char *name : {"_0000001", "_0000002"}) {
            Entry e = cardEntry(QString::fromLatin1(name), 2, QStringLiteral("X"));
            // The recordings on disk are called "_0000001.WAV" and so on, so the entries need this
            // extension to refer to them.
            e.extension = QStringLiteral("WAV");
            control.appendEntry(e);
        }
        control.setEndMark(CardAudioControlFile::EndMark(0, 7));
        QCOMPARE(control.saveToCard(controlPath), 0);
    } else {
        writeBytes(controlPath, QByteArray("damaged"));
    }
    // The files and the control file were written after the first reload, so the listing has to be
    // read again.
    m_view->reload();
    QCOMPARE(listedNames(), listed);
}

void TestWaveFileTreeView::outsideDrops_data()
{
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("copied");
    // One WAV file is enough for the drag to be accepted, and the others in the same drop are left
    // out of the copy. The suffix counts in either case and is kept as it was.
    QTest::newRow("upper-case suffix") << QStringList{"x.WAV", "x.txt"} << true << QStringList{"x.WAV"};
    QTest::newRow("lower-case suffix") << QStringList{"y.wav"} << true << QStringList{"y.wav"};
    QTest::newRow("no WAV file") << QStringList{"x.txt"} << false << QStringList();
}

void TestWaveFileTreeView::outsideDrops()
{
    QFETCH(QStringList, dropped);
    QFETCH(bool, accepted);
    QFETCH(QStringList, copied);
    QTemporaryDir desktop;
    QMimeData outside;
    QList<QUrl> urls;
    for (const QString &name : dropped) {
        writeBytes(QDir(desktop.path()).filePath(name), waveTreeCardWav(10));
        urls.append(QUrl::fromLocalFile(QDir(desktop.path()).filePath(name)));
    }
    outside.setUrls(urls);
    const QPoint pos = m_view->viewport()->rect().center();
    // The event is sent to the viewport, since that is the widget which receives drags in an item
    // view.
    QDragEnterEvent enter(pos, Qt::CopyAction, &outside, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_view->viewport(), &enter);
    QCOMPARE(enter.isAccepted(), accepted);
    // The drop is made even after a refused drag, to show that processDrop() filters the files by
    // itself.
    m_view->processDrop(QModelIndex(), &outside);
    QCOMPARE(waveTreeSorted(m_card->pc().entryList(QDir::Files)), copied);
    // An empty folder shows one "No File" row, so the expected list is never empty.
    QCOMPARE(listedNames(), copied.isEmpty() ? QStringList{"No File"} : copied);
}

// The macro creates the QApplication that the window and view need. The moc include must follow
// the class because it is declared in this source file.
QTEST_MAIN(TestWaveFileTreeView)
#include "tst_wavefiletreeview.moc"
