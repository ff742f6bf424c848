/*
 * Drops instrument areas on a LocalTreeView and checks what comes of it: saved files, message
 * boxes, command signals and the messages the virtual instrument received. A test fills areas in
 * the instrument, builds a drag payload that records their present names and sizes, and hands it
 * to processDrop. The receive then runs through the event loop, so tests wait on signal spies and
 * on the box watcher before they look at the folder. The rig lives for the whole run, while the
 * folder fixture and spies are set up again for each test; cleanup waits for idle queues before it
 * takes them down.
 */
#include "boxwatcher.h"
#include "commandcontrolstub.h"
#include "communicatorfixture.h"
#include "datacategories.h"
#include "deviceinfolist.h"
#include "dmguiresources.h"
#include "keyboardentiretylabel.h"
#include "messagedialog.h"
#include "mimedata.h"
#include "pcfolderfixture.h"
#include "qzfile.h"
#include "receiveddata.h"
#include "sysexmessage.h"
#include "unwritablefolder.h"

#include <QTest>

#include <optional>

using namespace kez::dman;
using gui::LocalTreeView;
using pcfoldertest::filesIn;
using Answers = QList<QMessageBox::StandardButton>;

namespace {

constexpr int ReceiveTreeStore = sysex::PS::Store;
constexpr int ReceiveTimeoutMs = 20000;

const data::DataCategory *performance()
{
    return data::PatchDataCategory::instance();
}

const data::DataCategory *setting()
{
    return data::SpecDataCategory::instance();
}

// Bytes stay in the seven-bit range 0 to 127, and the seed shifts the whole pattern: size 3 with
// seed 1 gives 1, 6, 11. Samples with different small seeds therefore differ from the first byte
// on, which shows up data saved under the wrong name.
QByteArray receiveTreeSample(int size, int seed)
{
    QByteArray data;
    for (int i = 0; i < size; ++i)
        data.append(char((i * 5 + seed) & 0x7F));
    return data;
}

// The entries of a saved data file as (category, bytes) pairs.
QList<QPair<int, QByteArray>> entriesIn(const data::DataCategory *category, const QString &path)
{
    // The shared pointer owns the file; the container below is only a second view of the same
    // object and must not outlive it.
    const QSharedPointer<file::AbstractFile> made = category->newFile();
    auto *container = dynamic_cast<file::QzFile *>(made.data());
    // Returned empty when the file is no QzFile or when load gives a non-zero result, so a
    // comparison with expected entries fails instead of crashing.
    QList<QPair<int, QByteArray>> list;
    if (!container || made->load(path) != 0)
        return list;
    for (const file::QzFile::Entry &entry : container->entries())
        list.append({entry.id, entry.data});
    return list;
}

// The title expected in commandStarted. The area name is looked up by position within the
// category, so the first area's number is subtracted: area first + 4 asks for position 4.
QString areaTitle(int area)
{
    const data::KeyboardInfo *model = data::currentKeyboardInfo();
    return QStringLiteral("Receiving from Performance Area ")
           + model->areaName(performance()->categoryNumber(), 2, area - model->firstArea(performance()));
}

} // namespace

// Stands in for the progress indicator's cancel and suspend buttons.
class TestLocalTreeViewReceive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls initTestCase and cleanupTestCase once, and init and cleanup around every test
    // function and every data row. A function ending in _data supplies the rows for its namesake.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void areasAreReceivedIntoFilesInOrder();
    void failedReceiveIsRejectedWithoutAFile_data();
    void failedReceiveIsRejectedWithoutAFile();
    void unwritableFolderQueuesNothing();
    void fileNames_data();
    void fileNames();
    void cancelledReceiveGivesNoFileAndNoBox();
    void viewWithoutCommunicatorOnlyRelists();
    void wholeInstrumentPayloadAsksForABackup();
    void failedSaveKeepsTheData_data();
    void failedSaveKeepsTheData();

private:
    qztest::VirtualInstrument &instrument() { return m_rig.instrument(); }
    // A user area of the category holding data and a name, as the instrument shows it.
    void fillArea(const data::DataCategory *category, int area, const QByteArray &bytes, const QString &name);
    // The payload the instrument list gives for dragged areas of the category:
    // each area with its identity as the instrument shows it now.
    data::MimeData *areaPayload(const data::DataCategory *category, const QList<int> &areas);
    // Drops the areas on the view and waits until every receive has finished.
    void dropAndWait(const data::DataCategory *category, const QList<int> &areas);
    int firstArea(const data::DataCategory *category) const
    {
        return data::currentKeyboardInfo()->firstArea(category);
    }
    // No further box comes: every queued message request has been shown.
    static void settle() { QCoreApplication::processEvents(); }

    communicatortest::CommunicatorRig m_rig;
    pcfoldertest::PcFolderFixture m_f;
    CommandControl m_control;
    QObject m_instrumentList; // the drag source of the area payloads
    // The spies are pointers because a QSignalSpy attaches to its sender when constructed: init
    // makes them after m_f.build(), and cleanup drops them before m_f.tearDown().
    std::unique_ptr<QSignalSpy> m_registered;
    std::unique_ptr<QSignalSpy> m_started;
    std::unique_ptr<QSignalSpy> m_finished;
};

void TestLocalTreeViewReceive::initTestCase()
{
    midi::setSystemPortsEnabled(false);
    gui::initDmGuiResources();
    gui::MessageDialog::createInstance();
    // If this check fails, Qt Test runs none of the test functions.
    QVERIFY(m_rig.start(1000, 300));
}

void TestLocalTreeViewReceive::cleanupTestCase()
{
    m_rig.stop();
}

void TestLocalTreeViewReceive::init()
{
    QVERIFY(m_rig.reset());
    // The virtual instrument is kept between tests, so areas filled by an earlier one have to go.
    m_rig.instrument().removeAllAreas();
    // A fixed day makes date-based file names predictable: 28 April 2015 appears as 150428 in the
    // names fileNames expects.
    gui::setDateSource([] { return QDate(2015, 4, 28); });
    m_f.build();
    // Set for every test, since viewWithoutCommunicatorOnlyRelists takes the communicator away
    // from its view.
    m_f.view->setKeyboardCommunicator(m_rig.communicator);
    m_f.view->setCommandControl(&m_control, SIGNAL(cancelRequested()), &m_control,
                                SIGNAL(suspendChangeRequested(bool)));
    m_f.view->reload(performance());
    // Attached after the setup calls, so the counts the tests compare start at zero with the first
    // drop.
    m_registered = std::make_unique<QSignalSpy>(m_f.view, &LocalTreeView::newCommandRegistered);
    m_started = std::make_unique<QSignalSpy>(m_f.view, &LocalTreeView::commandStarted);
    m_finished = std::make_unique<QSignalSpy>(m_f.view, &LocalTreeView::commandFinished);
}

void TestLocalTreeViewReceive::cleanup()
{
    // Every receive and its follow-up (session end or reject) has run.
    QVERIFY(instrument().waitIdle(5000));
    // Running the event loop here lets queued follow-ups go out, and these may give the instrument
    // new work. That is why its idle state is awaited once more afterwards.
    QVERIFY(QTest::qWaitFor([this] { return m_rig.queuesEmpty(); }, 5000));
    QVERIFY(instrument().waitIdle(5000));
    m_finished.reset();
    m_started.reset();
    m_registered.reset();
    m_f.tearDown();
    gui::setDateSource({});
    // The question installed by failedSaveKeepsTheData captures that test's locals by reference.
    // Clearing it here also covers a test that returned early from a failed check.
    gui::setSavePathQuestion({});
}

void TestLocalTreeViewReceive::fillArea(const data::DataCategory *category, int area, const QByteArray &bytes,
                                        const QString &name)
{
    const QList<sysex::PS::Category> categories = category->psCategoryList();
    // Numbers and set categories are paired by index, so an area made of several sets gets the
    // same bytes and name in each of them.
    const QList<int> numbers = category->psNumbers(category->areaPosition(), area);
    for (int i = 0; i < categories.size(); ++i)
        instrument().setArea(categories.at(i), category->transferMemoryType(), numbers.at(i), bytes, name);
}

// The caller owns the payload. Reading the names asks the instrument, so build the payload before
// faults are set and before the transcript is cleared; otherwise the request meets the fault or
// shows up among the recorded messages.
data::MimeData *TestLocalTreeViewReceive::areaPayload(const data::DataCategory *category, const QList<int> &areas)
{
    auto *payload = new data::MimeData(&m_instrumentList);
    payload->category = category;
    payload->itemNumbers = areas;
    // Name and size come from the area's first set alone; fillArea gives each set of an area the
    // same content, so one stands for the rest.
    const int categoryNumber = category->psCategoryList().first();
    for (int area : areas) {
        const int number = category->psNumbers(category->areaPosition(), area).first();
        const int memoryType = category->transferMemoryType();
        const QString name = m_rig.communicator->readAreaNameSync(categoryNumber, unsigned(number), memoryType);
        const int size = int(instrument().area(categoryNumber, memoryType, number).data.size());
        payload->areaIdentities.insert(area, {true, true, name, size});
    }
    return payload;
}

void TestLocalTreeViewReceive::dropAndWait(const data::DataCategory *category, const QList<int> &areas)
{
    // Counting from the present value allows several drops in one test: on the second single-area
    // drop the count starts at 1 and the wait is for 2.
    const qsizetype before = m_finished->size();
    std::unique_ptr<data::MimeData> payload(areaPayload(category, areas));
    m_f.view->processDrop(QModelIndex(), payload.get());
    QTRY_COMPARE_WITH_TIMEOUT(m_finished->size(), before + areas.size(), ReceiveTimeoutMs);
}

void TestLocalTreeViewReceive::areasAreReceivedIntoFilesInOrder()
{
    const int first = firstArea(performance());
    const QStringList names{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};
    // Deliberately not ascending: positions 4, 1, 7 tell drop order from area order when the
    // started titles are compared. Sizes 90, 91, 92 and seeds 0, 1, 2 keep the contents apart as
    // well.
    const QList<int> areas{first + 4, first + 1, first + 7};
    for (int i = 0; i < areas.size(); ++i)
        fillArea(performance(), areas.at(i), receiveTreeSample(90 + i, i), names.at(i));

    BoxWatcher watcher;
    dropAndWait(performance(), areas);

    QCOMPARE(m_registered->size(), 3);
    QCOMPARE(m_started->size(), 3);
    for (int i = 0; i < areas.size(); ++i) {
        QCOMPARE(m_started->at(i).first().toString(), areaTitle(areas.at(i)));
        const QString path = m_f.dataFile(names.at(i) + QStringLiteral(".ZPF"));
        const QList<QPair<int, QByteArray>> expected{{performance()->categoryNumber(), receiveTreeSample(90 + i, i)}};
        QCOMPARE(entriesIn(performance(), path), expected);
    }
    QCOMPARE(filesIn(m_f.dataPath()), QStringList({"Alpha.ZPF", "Beta.ZPF", "Gamma.ZPF"}));
    QCOMPARE(m_f.shownNames(), QStringList({"Alpha.ZPF", "Beta.ZPF", "Gamma.ZPF"}));
    // Boxes are shown through queued requests, so one still pending must get its turn before their
    // absence means anything.
    settle();
    QVERIFY(watcher.seen.isEmpty());
    // The instrument leaves its transfer mode once nothing more is queued.
    QVERIFY(instrument().waitForReceived(sysex::MsgKind::EBS, 1, ReceiveTimeoutMs));
}

void TestLocalTreeViewReceive::failedReceiveIsRejectedWithoutAFile_data()
{
    QTest::addColumn<int>("areas");       // dropped together, from the list's third row on
    QTest::addColumn<int>("changed");     // the one changed since the drag; -1: a silent instrument
    QTest::addColumn<QString>("message"); // %1, %2, %3: the areas' names on the instrument
    // Every failure names the areas as the list does: the one cut, those
    // received whole, those not reached. None of the cut area's data was read.
    const QString cut = QStringLiteral("Performance Area %1 was not received; no file was written for it.");
    QTest::newRow("area changed since the drag") << 1 << 0 << "Keyboard Data is Different\n" + cut;
    // Replacing %1 by %2 in the shared sentence makes the second area the cut one, leaving %1 for
    // the area received whole and %3 for the one not reached.
    QTest::newRow("second of three changed since the drag")
        << 3 << 1
        << "Keyboard Data is Different\n" + cut.arg(QStringLiteral("%2"))
               + "\nReceived whole: Performance Area %1.\nNot received: Performance Area %3.";
    QTest::newRow("silent instrument") << 1 << -1 << "Communication Error\n" + cut;
}

void TestLocalTreeViewReceive::failedReceiveIsRejectedWithoutAFile()
{
    QFETCH(int, areas);
    QFETCH(int, changed);
    QFETCH(QString, message);

    QList<int> dropped;
    QStringList names;
    for (int i = 0; i < areas; ++i) {
        dropped.append(firstArea(performance()) + 2 + i);
        names.append(QStringLiteral("Before%1").arg(i));
        fillArea(performance(), dropped.last(), receiveTreeSample(80 + i, i), names.last());
    }
    // Records the names and sizes as they are before the change below, which is what makes the
    // later receive find a difference.
    std::unique_ptr<data::MimeData> payload(areaPayload(performance(), dropped));
    // For the first row the size goes from 80 to 81 and the name changes too. In the three-area
    // row the second area already held 81 bytes, so of name and size only the name differs.
    if (changed >= 0)
        fillArea(performance(), dropped.at(changed), receiveTreeSample(81, 9), QStringLiteral("After"));
    qztest::InstrumentFaults faults;
    // Only the row with -1 silences the instrument; the other rows reset the faults to their
    // defaults.
    faults.silent = changed < 0;
    instrument().setFaults(faults);

    BoxWatcher watcher;
    m_f.view->processDrop(QModelIndex(), payload.get());
    // commandFinished is expected once per dropped area, including the cut one and those not
    // reached, so three dropped areas give three signals although one file is written.
    QTRY_COMPARE_WITH_TIMEOUT(m_finished->size(), areas, ReceiveTimeoutMs);
    QTRY_COMPARE(watcher.seen.size(), 1);
    for (int i = 0; i < areas; ++i) {
        // QString::arg fills the lowest-numbered marker left, so going through the areas in drop
        // order puts their names into %1, %2 and %3 in turn.
        message = message.arg(data::currentKeyboardInfo()->areaName(performance()->categoryNumber(), 2,
                                                                    dropped.at(i) - firstArea(performance())));
    }
    QCOMPARE(watcher.seen.first().text, message);
    QVERIFY(instrument().waitForReceived(sysex::MsgKind::RJC, 1, ReceiveTimeoutMs));
    // Only the areas received whole before the cut have their files.
    QStringList files;
    // The index of the changed area equals the number of areas received before it: 1 gives one
    // file, Before0.ZPF. The -1 of the silent row is raised to 0 and gives none.
    for (int i = 0; i < std::max(changed, 0); ++i)
        files.append(names.at(i) + QStringLiteral(".ZPF"));
    QCOMPARE(filesIn(m_f.dataPath()), files);
}

void TestLocalTreeViewReceive::unwritableFolderQueuesNothing()
{
    const int area = firstArea(performance());
    fillArea(performance(), area, receiveTreeSample(50, 3), QStringLiteral("Locked"));
    std::unique_ptr<data::MimeData> payload(areaPayload(performance(), {area}));
    instrument().clearTranscript();
    BoxWatcher watcher;
    {
        // The lock is limited to this block, and the box is awaited inside it, so the folder is
        // still unwritable while the drop is handled.
        UnwritableFolder locked(m_f.dataPath());
        QVERIFY(!locked.isWritable());
        m_f.view->processDrop(QModelIndex(), payload.get());
        QTRY_COMPARE(watcher.seen.size(), 1);
    }
    QCOMPARE(watcher.seen.first().text, QStringLiteral("File Write Error"));
    QCOMPARE(m_registered->size(), 0);
    settle();
    QCOMPARE(m_started->size(), 0);
    // Anything still on its way to the instrument must arrive before the transcript is read, or a
    // late message would go unnoticed.
    QVERIFY(m_rig.drain(5000));
    QVERIFY(instrument().transcript().isEmpty());
    QVERIFY(filesIn(m_f.dataPath()).isEmpty());
}

void TestLocalTreeViewReceive::fileNames_data()
{
    QTest::addColumn<const data::DataCategory *>("category");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("files");

    // An area without a name is saved under the instrument's model and the date. The second file
    // gets "(2)", and since "(" sorts before "." it is listed first.
    QTest::newRow("setting twice") << setting() << QStringList{QString(), QString()}
                                   << QStringList{"QZ-N5_150428(2).ZST", "QZ-N5_150428.ZST"};
    QTest::newRow("blanks around") << performance() << QStringList{" Piano "} << QStringList{"Piano.ZPF"};
    QTest::newRow("separators") << performance() << QStringList{"a/b:c"} << QStringList{"a_b_c.ZPF"};
    // A performance whose name is empty, or blank once trimmed, is saved as "_" rather than by
    // model and date as a setting is.
    QTest::newRow("empty") << performance() << QStringList{QString()} << QStringList{"_.ZPF"};
    QTest::newRow("blank") << performance() << QStringList{"   "} << QStringList{"_.ZPF"};
    QTest::newRow("same name twice") << performance() << QStringList{"Organ", "Organ"}
                                     << QStringList{"Organ(2).ZPF", "Organ.ZPF"};
}

// Each name is received by a drop of its own; the files are listed sorted.
void TestLocalTreeViewReceive::fileNames()
{
    QFETCH(const data::DataCategory *, category);
    QFETCH(QStringList, names);
    QFETCH(QStringList, files);

    // init leaves the view on the performance category, so the setting row needs this reload.
    m_f.view->reload(category);
    const int area = firstArea(category);
    BoxWatcher watcher;
    for (int i = 0; i < names.size(); ++i) {
        // The same area is filled again for each name. dropAndWait reads its identity afterwards,
        // so the refill is not mistaken for a change since the drag.
        fillArea(category, area, receiveTreeSample(60, i), names.at(i));
        dropAndWait(category, {area});
    }
    QCOMPARE(filesIn(m_f.dataPath()), files);
    settle();
    QVERIFY(watcher.seen.isEmpty());
}

void TestLocalTreeViewReceive::cancelledReceiveGivesNoFileAndNoBox()
{
    const int area = firstArea(performance());
    fillArea(performance(), area, receiveTreeSample(4000, 5), QStringLiteral("Long"));
    std::unique_ptr<data::MimeData> payload(areaPayload(performance(), {area}));
    qztest::InstrumentFaults faults;
    // 4000 bytes at 20 ms per answer keep the receive running long enough for the cancel to reach
    // it midway.
    faults.answerDelayMs = 20;
    instrument().setFaults(faults);

    BoxWatcher watcher;
    m_f.view->processDrop(QModelIndex(), payload.get());
    // Waiting for the start makes the cancel hit a running command and not one still in the queue.
    QTRY_COMPARE_WITH_TIMEOUT(m_started->size(), 1, ReceiveTimeoutMs);
    emit m_control.cancelRequested();
    QTRY_COMPARE_WITH_TIMEOUT(m_finished->size(), 1, ReceiveTimeoutMs);
    settle();
    QVERIFY(watcher.seen.isEmpty());
    QVERIFY(filesIn(m_f.dataPath()).isEmpty());
}

void TestLocalTreeViewReceive::viewWithoutCommunicatorOnlyRelists()
{
    const int area = firstArea(performance());
    fillArea(performance(), area, receiveTreeSample(30, 6), QStringLiteral("Away"));
    std::unique_ptr<data::MimeData> payload(areaPayload(performance(), {area}));
    // Building the payload asked the instrument for a name; that exchange must be over before the
    // transcript is cleared.
    QVERIFY(instrument().waitIdle(5000));
    instrument().clearTranscript();
    m_f.view->setKeyboardCommunicator(nullptr);
    // Added after init's reload, so the view can show it only if it has listed the folder again.
    m_f.addFile(QStringLiteral("Present.ZPF"));

    m_f.view->processDrop(QModelIndex(), payload.get());
    QCOMPARE(m_registered->size(), 0);
    QCOMPARE(m_f.shownNames(), QStringList{"Present.ZPF"});
    QVERIFY(m_rig.queuesEmpty());
    QVERIFY(m_rig.drain(5000));
    QVERIFY(instrument().transcript().isEmpty());
}

// The instrument picture's payload is no area list: the view hands it on as
// a backup request and receives nothing itself.
void TestLocalTreeViewReceive::wholeInstrumentPayloadAsksForABackup()
{
    gui::KeyboardEntiretyLabel picture;
    data::MimeData payload(&picture);
    // The payload carries a real area number, yet its source is the picture: the source decides,
    // and the number must not start a receive.
    payload.itemNumbers = {firstArea(performance())};
    QSignalSpy backup(m_f.view, &LocalTreeView::entiretyKeyboardDropped);
    QVERIFY(instrument().waitIdle(5000));
    instrument().clearTranscript();

    m_f.view->processDrop(QModelIndex(), &payload);
    QCOMPARE(backup.size(), 1);
    QCOMPARE(m_registered->size(), 0);
    QVERIFY(m_rig.queuesEmpty());
    QVERIFY(filesIn(m_f.dataPath()).isEmpty());

    // A payload of any other source is not taken for the picture's.
    data::MimeData other(&m_instrumentList);
    m_f.view->processDrop(QModelIndex(), &other);
    QCOMPARE(backup.size(), 1);
}

void TestLocalTreeViewReceive::failedSaveKeepsTheData_data()
{
    QTest::addColumn<bool>("keep");
    QTest::newRow("saved where asked") << true;
    QTest::newRow("discarded") << false;
}

// The folder passes the check before the receive is queued and fails when the
// data arrives.
void TestLocalTreeViewReceive::failedSaveKeepsTheData()
{
    QFETCH(bool, keep);

    const QString elsewhere = QDir(m_f.rootPath()).filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    int questions = 0;
    // Replaces the file dialog. A returned path is where the data goes, while an empty string
    // counts as declining, after which a second box is expected.
    gui::setSavePathQuestion([&](QWidget *, const QString &, const QString &proposed, const QString &) {
        ++questions;
        return keep ? QDir(elsewhere).filePath(QFileInfo(proposed).fileName()) : QString();
    });
    const int area = firstArea(performance()) + 3;
    fillArea(performance(), area, receiveTreeSample(120, 7), QStringLiteral("Precious"));
    std::unique_ptr<data::MimeData> payload(areaPayload(performance(), {area}));

    // The answers are used up in order: Ok for the write error, then, in the discard row only, Yes
    // for the box that follows the declined question.
    BoxWatcher watcher(keep ? Answers{QMessageBox::Ok} : Answers{QMessageBox::Ok, QMessageBox::Yes});
    {
        // Optional, so that the lock can be placed after processDrop; locking earlier would end in
        // the refusal tested by unwritableFolderQueuesNothing.
        std::optional<UnwritableFolder> locked;
        m_f.view->processDrop(QModelIndex(), payload.get());
        QCOMPARE(m_registered->size(), 1);
        locked.emplace(m_f.dataPath());
        QTRY_COMPARE_WITH_TIMEOUT(m_finished->size(), 1, ReceiveTimeoutMs);
        QVERIFY(filesIn(locked->contentPath()).isEmpty());
    }
    QCOMPARE(questions, 1);
    QVERIFY(watcher.seen.size() >= 1);
    QVERIFY(watcher.seen.first().text.startsWith(QStringLiteral("File Write Error")));
    QVERIFY(filesIn(m_f.dataPath()).isEmpty());
    if (!keep) {
        QCOMPARE(watcher.seen.size(), 2);
        QVERIFY(filesIn(elsewhere).isEmpty());
        return;
    }
    QCOMPARE(watcher.seen.size(), 1);
    const QList<QPair<int, QByteArray>> expected{{performance()->categoryNumber(), receiveTreeSample(120, 7)}};
    // The question kept the proposed file name and changed only the folder, so the area's name
    // still decides what the file is called.
    QCOMPARE(entriesIn(performance(), QDir(elsewhere).filePath(QStringLiteral("Precious.ZPF"))), expected);
}

QTEST_MAIN(TestLocalTreeViewReceive)
#include "tst_localtreeviewreceive.moc"
