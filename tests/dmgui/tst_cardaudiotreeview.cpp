/*
 * Tests the card's audio list on a card folder built in a sandbox: what it shows and reports, what
 * it lets the user drag, how it imports dropped files and how it deletes entries. init() sets up
 * the sandbox, a fixed disk size, the window and the view for every test row; listCard() then
 * writes the control file and loads it. Imports run on the communicator's thread, so the tests
 * wait for the view's signals, whereas a deletion is complete when sendToTrash() returns. Message
 * boxes are caught by a BoxWatcher created beforehand.
 */
#include "boxwatcher.h"
#include "cardaudioplayonlytreeview.h"
#include "cardcommandfixture.h"
#include "communicatorfixture.h"
#include "dmguiresources.h"
#include "messagedialog.h"
#include "mimedata.h"
#include "scriptedcommand.h"
#include "wavchunks.h"

#include <QAbstractItemModelTester>
#include <QDrag>
#include <QHeaderView>
#include <QImage>
#include <QMimeData>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace kez::dman;
using cardtest::CardSandbox;
using cardtest::Entry;
using file::CardAudioControlFile;
using gui::CardAudioPlayOnlyTreeView;
using gui::CardAudioTreeView;

// Named, not anonymous: the test class below holds members of these types.
namespace cardaudiotreeviewtest {

constexpr quint64 KiB = 1024;
constexpr quint64 MiB = 1024 * KiB;
constexpr quint64 GiB = 1024 * MiB;
// An upper limit for slow machines; the waiting macros return as soon as their condition holds.
constexpr int FinishWaitMs = 60000;

// The list with its protected members reachable; a drag is noted, not run.
class CardView : public CardAudioPlayOnlyTreeView
{
public:
    using CardAudioPlayOnlyTreeView::CardAudioPlayOnlyTreeView;
    using CardAudioPlayOnlyTreeView::createMimeData;
    using CardAudioPlayOnlyTreeView::dragPixmap;
    using CardAudioPlayOnlyTreeView::sizeText;

    int dragRuns = 0;
    QStringList draggedPaths;

protected:
    // Copies the paths out of the payload, so a test can read them after the drag has ended. They
    // stay empty if the payload is not a data::MimeData.
    Qt::DropAction execDrag(QDrag *drag) override
    {
        ++dragRuns;
        if (const auto *payload = qobject_cast<const data::MimeData *>(drag->mimeData()))
            draggedPaths = payload->filePaths;
        return Qt::CopyAction;
    }
};

// Entries as the card holds them: data names filled up with blanks.
Entry audioEntry(const QString &name, const QString &dataName, quint32 dataSize = 4 * KiB)
{
    return cardtest::entry(name, 2, dataName.leftJustified(Entry::DataNameLength), dataSize);
}

// The code is what makes the entry a recording. A size of 0 gives a recording without data, which
// cannot be dragged.
Entry recordingEntry(const QString &name, const QString &dataName, quint32 dataSize)
{
    return cardtest::entry(name, Entry::RecordingCode, dataName.leftJustified(Entry::DataNameLength), dataSize);
}

// A card-format WAV file of `frames` frames.
QByteArray cardWav(int frames)
{
    // Four bytes for each frame, so 500 frames make 2000 bytes of data.
    QByteArray data(frames * 4, Qt::Uninitialized);
    // The pattern varies from byte to byte, and i / 253 keeps it from repeating every 256 bytes.
    // Byte 1 is 7; byte 253 is 1771 + 1 = 1772, which leaves 236 in eight bits.
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(i * 7 + i / 253);
    return wavchunks::canonical(data);
}

// The names in a folder's file list, hidden ones included, sorted.
QStringList filesIn(const QDir &folder)
{
    QStringList names = folder.entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

// Puts an expected list in the same order as filesIn(), so it can be written down in any order.
QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

// Replaces the disk query for the whole process until the next call. A test may therefore change
// it freely, as init() sets it again.
void reportSpace(quint64 freeBytes, quint64 totalBytes)
{
    etc::DiskSpaceInfo::setQuery(
        [freeBytes, totalBytes](const QDir &) { return etc::DiskSpaceInfo::Space{freeBytes, totalBytes}; });
}

// The order in which the listing reported came.
class SignalLog : public QObject
{
public:
    // The signals go into one list, the sizes with their number, so a single comparison checks
    // order and values. With `this` as context the connections end with the log, which the tests
    // create later than the view and destroy earlier.
    explicit SignalLog(CardAudioTreeView *view)
    {
        connect(view, &CardAudioTreeView::requireAudioSizeReset, this, [this] { log.append("reset"); });
        connect(view, &CardAudioTreeView::cardLoadSucceeded, this, [this] { log.append("succeeded"); });
        connect(view, &CardAudioTreeView::cardLoadFailed, this, [this] { log.append("failed"); });
        connect(view, &CardAudioTreeView::notifyAudioSizeTotal, this,
                [this](int mb) { log.append(QStringLiteral("total %1").arg(mb)); });
        connect(view, &CardAudioTreeView::notifyAudioSizeCurrent, this,
                [this](int mb) { log.append(QStringLiteral("current %1").arg(mb)); });
    }
    QStringList log;
};

} // namespace cardaudiotreeviewtest

using namespace cardaudiotreeviewtest;

// Each test row gets its own card, window and view from init(); the communicator alone is shared
// by all of them.
class TestCardAudioTreeView : public QObject
{
    Q_OBJECT
public:
    // Sizes read the system locale: pin it before the application exists.
    static void initMain()
    {
        qunsetenv("LC_ALL");
        qputenv("LC_NUMERIC", "de_DE.UTF-8");
    }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void listing();
    void capacity_data();
    void capacity();
    void emptyControlFileShowsNoData();
    void resizeIsReported();
    void failedListing_data();
    void failedListing();
    void payload_data();
    void payload();
    void dragStartsOnlyWithAPayload();
    void dragMoveAcceptsOnlyOurPayload_data();
    void dragMoveAcceptsOnlyOurPayload();
    void droppedFilesAreImported();
    void refusedImportShowsItsFile();
    void dropsWithoutPathsRegisterNothing();
    void importsFollowTheStoredCancel();
    void unexpectedFinishValueShowsNothing();
    void deleteSelectedEntries();
    void deleteStopsAtARecording();
    void deleteWithAnUnloadableControlFile_data();
    void deleteWithAnUnloadableControlFile();
    void deleteRefusedEntry_data();
    void deleteRefusedEntry();
    void sizeText_data();
    void sizeText();

private:
    QDir cardRoot() const { return QDir(m_card->root().filePath(QStringLiteral("card"))); }
    // Writes the entries (each audio entry with its file) and lists the card.
    void listCard(const QList<Entry> &entries);
    void selectRows(const QList<int> &rows);
    QStringList column(int column) const;
    std::unique_ptr<data::MimeData> payloadOf(const QList<int> &rows);
    // Drops a payload of these paths from another list on the middle of the view.
    void dropPaths(const QStringList &paths);
    // Drops the payload at the position after the drag entered there.
    bool drop(const QPoint &pos, const QMimeData *payload);
    void mouse(QEvent::Type type, const QPoint &pos, Qt::MouseButton button, Qt::MouseButtons buttons);
    QPoint cellCentre(int row, int column) const;

    // Created once in initTestCase() and deleted in cleanupTestCase(); the views only borrow it.
    communicatortest::TestKeyboardCommunicator *m_communicator = nullptr;
    std::unique_ptr<CardSandbox> m_card;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window, so it is valid between init() and cleanup().
    CardView *m_view = nullptr;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    QObject m_otherList; // the source of dropped payloads
};

void TestCardAudioTreeView::initTestCase()
{
    gui::initDmGuiResources();
    gui::MessageDialog::createInstance();
    // Imports need the communication thread only, no instrument.
    comm::BaseKeyboardCommunicator::setSearchOnCreation(false);
    // Creating the object makes it the shared instance, which the next line checks. The search has
    // to be switched off before this point.
    m_communicator = new communicatortest::TestKeyboardCommunicator;
    QCOMPARE(comm::KeyboardCommunicator::instance(), m_communicator);
}

void TestCardAudioTreeView::cleanupTestCase()
{
    delete m_communicator;
}

// The view is ready for events afterwards but has listed no card yet, a state that
// dropsWithoutPathsRegisterNothing() makes use of.
void TestCardAudioTreeView::init()
{
    m_card = std::make_unique<CardSandbox>();
    QVERIFY(m_card->isValid());
    // The real disk would give different numbers on each machine. 1 GiB free of 3 GiB makes the
    // list report 3072 in total and 2048 in use.
    reportSpace(1 * GiB, 3 * GiB);
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    m_view = new CardView(m_window.get());
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setDragEnabled(true);
    m_view->setKeyboardCommunicator(m_communicator);
    layout->addWidget(m_view);
    // Attached before the first listing, so filling, clearing and refilling the model are all
    // checked.
    m_tester = std::make_unique<QAbstractItemModelTester>(m_view->standardModel());
    m_window->resize(420, 300);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// The window goes before the card, so the view does not outlive the folder it works on.
void TestCardAudioTreeView::cleanup()
{
    m_tester.reset();
    m_window.reset();
    m_view = nullptr;
    m_card.reset();
}

// Recordings get a file as well, for instance REC00001.WV7. The signals are sent during reload(),
// so a SignalLog has to be connected before this call.
void TestCardAudioTreeView::listCard(const QList<Entry> &entries)
{
    m_card->writeControlFile(entries);
    for (const Entry &e : entries)
        m_card->cardFile(CardAudioTreeView::entryFileName(e), "RIFF");
    m_view->reload(cardRoot());
    QVERIFY(m_view->isEnabled());
}

// Adds the rows one after another, so the order of the list is the order of selection; one payload
// test passes {2, 1, 0} to show that it does not matter.
void TestCardAudioTreeView::selectRows(const QList<int> &rows)
{
    m_view->clearSelection();
    for (int row : rows)
        m_view->selectionModel()->select(m_view->model()->index(row, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// A cell without data gives an empty text, so the result has one element for each row.
QStringList TestCardAudioTreeView::column(int column) const
{
    QStringList texts;
    for (int row = 0; row < m_view->model()->rowCount(); ++row)
        texts.append(m_view->model()->index(row, column).data().toString());
    return texts;
}

// The rows stay selected afterwards, which deleteStopsAtARecording() relies on when it calls
// sendToTrash() next. The result is null if none of the rows can be dragged.
std::unique_ptr<data::MimeData> TestCardAudioTreeView::payloadOf(const QList<int> &rows)
{
    selectRows(rows);
    return std::unique_ptr<data::MimeData>(m_view->createMimeData(m_view->selectionModel()->selectedIndexes()));
}

// Sets no URLs, so an import can take its files from filePaths alone. The drop must be accepted
// even if the list is empty or no card is loaded; the difference shows in the registered commands.
void TestCardAudioTreeView::dropPaths(const QStringList &paths)
{
    data::MimeData payload(&m_otherList);
    payload.filePaths = paths;
    QVERIFY(drop(m_view->viewport()->rect().center(), &payload));
}

// Sends the entry first, because Qt delivers a drop only to a widget that took it. Whether the
// entry was accepted is not checked, so refused payloads can be passed too.
bool TestCardAudioTreeView::drop(const QPoint &pos, const QMimeData *payload)
{
    QDragEnterEvent enter(pos, Qt::CopyAction, payload, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_view->viewport(), &enter);
    QDropEvent event(pos, Qt::CopyAction, payload, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_view->viewport(), &event);
    return event.isAccepted();
}

void TestCardAudioTreeView::mouse(QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
                                  Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, m_view->viewport()->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(m_view->viewport(), &event);
}

QPoint TestCardAudioTreeView::cellCentre(int row, int column) const
{
    return m_view->visualRect(m_view->model()->index(row, column)).center();
}

void TestCardAudioTreeView::listing()
{
    // The sizes cover the rounding: 3.5 MiB shows as "3 MB", 500 KiB as "1 MB", and the recording
    // without data as "0 MB".
    const QList<Entry> entries{
        audioEntry("_0000001", "Song A      ", quint32(3 * MiB + MiB / 2)),
        recordingEntry("REC00001", " Take 1", quint32(500 * KiB)),
        recordingEntry("REC00002", "Empty take  ", 0),
        audioEntry("_0000002", "Ballad", quint32(12 * MiB)),
    };
    SignalLog log(m_view);
    listCard(entries);

    // The sizes are reported last, after the success. In use are 3 GiB - 1 GiB = 2 GiB, which is
    // 2048.
    QCOMPARE(log.log, (QStringList{"reset", "succeeded", "total 3072", "current 2048"}));
    const QAbstractItemModel *model = m_view->model();
    QCOMPARE(model->rowCount(), 4);
    QCOMPARE(column(0), (QStringList{"1", "2", "3", "4"}));
    // The data names keep their blanks, the leading one of " Take 1" included.
    QCOMPARE(column(1), (QStringList{"Song A      ", " Take 1     ", "Empty take  ", "Ballad      "}));
    QCOMPARE(column(2), (QStringList{"3 MB", "1 MB", "0 MB", "12 MB"}));
    // QIcon has no comparison, so both icons are drawn at the same size and the images compared.
    const QImage icon = QIcon(QStringLiteral(":/images/wv7.png")).pixmap(24, 24).toImage();
    QVERIFY(!icon.isNull());
    for (int row = 0; row < entries.size(); ++row) {
        for (int c = 0; c < 3; ++c) {
            const QModelIndex index = model->index(row, c);
            QCOMPARE(index.data(Qt::FontRole).value<QFont>().bold(), entries.at(row).isRecording());
            QVERIFY(!(index.flags() & Qt::ItemIsEditable));
            QCOMPARE(bool(index.flags() & Qt::ItemIsSelectable), c != 2);
        }
        QCOMPARE(model->index(row, 0).data(Qt::TextAlignmentRole).toInt(), 130);
        QCOMPARE(model->index(row, 2).data(Qt::TextAlignmentRole).toInt(), 130);
        QCOMPARE(model->index(row, 1).data(Qt::DecorationRole).value<QIcon>().pixmap(24, 24).toImage(), icon);
    }
    QCOMPARE(model->index(0, 0).data(Qt::SizeHintRole).toSize(), QSize(26, 26));
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("File"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Data Name"));
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Size"));
    QCOMPARE(m_view->header()->sectionResizeMode(0), QHeaderView::ResizeToContents);
    QCOMPARE(m_view->header()->sectionResizeMode(1), QHeaderView::Stretch);
    QCOMPARE(m_view->header()->sectionResizeMode(2), QHeaderView::ResizeToContents);
    // The name column takes up the spare width, so the last column must not stretch as well.
    QVERIFY(!m_view->header()->stretchLastSection());
    QVERIFY(m_view->columnWidth(1) > m_view->columnWidth(2));
    QCOMPARE(m_view->rootDirectory(), cardRoot());

    // reload() lists the same root again, and files outside the control file get no row.
    m_card->cardFile(QStringLiteral("_STRAY01.WV7"), "RIFF");
    // Emptied so that the second listing is compared on its own; it must send the complete
    // sequence again.
    log.log.clear();
    m_view->reload();
    QCOMPARE(log.log, (QStringList{"reset", "succeeded", "total 3072", "current 2048"}));
    QCOMPARE(column(1), (QStringList{"Song A      ", " Take 1     ", "Empty take  ", "Ballad      "}));
}

// The used size is the total minus the free bytes, in MiB, and an amount above 0 but below one MiB
// counts as 1.
void TestCardAudioTreeView::capacity_data()
{
    QTest::addColumn<quint64>("freeBytes");
    QTest::addColumn<quint64>("totalBytes");
    QTest::addColumn<QStringList>("reported");
    QTest::newRow("3 GiB, 1 GiB free") << 1 * GiB << 3 * GiB << QStringList{"total 3072", "current 2048"};
    // Used are exactly the 500 KiB held back from the free space, reported as 1 and not as 0.
    QTest::newRow("500 KiB used") << 3 * GiB - 500 * KiB << 3 * GiB << QStringList{"total 3072", "current 1"};
    QTest::newRow("nothing used") << 3 * GiB << 3 * GiB << QStringList{"total 3072", "current 0"};
    // 600 KiB in total and 500 KiB used are both less than one MiB, so both give 1.
    QTest::newRow("below one MiB in all") << 100 * KiB << 600 * KiB << QStringList{"total 1", "current 1"};
    // 2^62 bytes are 2^42 MiB, far more than the signals' int can hold, so both numbers stop at
    // its largest value.
    QTest::newRow("beyond what an int counts")
        << 1 * GiB << (quint64(1) << 62) << QStringList{"total 2147483647", "current 2147483647"};
}

void TestCardAudioTreeView::capacity()
{
    QFETCH(quint64, freeBytes);
    QFETCH(quint64, totalBytes);
    QFETCH(QStringList, reported);
    reportSpace(freeBytes, totalBytes);
    SignalLog log(m_view);
    listCard({audioEntry("_0000001", "Song")});
    // The numbers come from the disk query and not from the listed song, whose size is the same in
    // every row.
    QCOMPARE(log.log, QStringList({"reset", "succeeded"}) + reported);
}

// An empty card shows one row of placeholder texts. Its cells cannot be selected, so it gives no
// payload either.
void TestCardAudioTreeView::emptyControlFileShowsNoData()
{
    listCard({});
    QCOMPARE(column(0), QStringList{"-"});
    QCOMPARE(column(1), QStringList{"No Data"});
    QCOMPARE(column(2), QStringList{"-"});
    for (int c = 0; c < 3; ++c)
        QVERIFY(!(m_view->model()->index(0, c).flags() & Qt::ItemIsSelectable));
    QCOMPARE(m_view->model()->index(0, 0).data(Qt::SizeHintRole).toSize(), QSize(26, 26));
    QVERIFY(!payloadOf({0}));
}

void TestCardAudioTreeView::resizeIsReported()
{
    QSignalSpy resized(m_view, &CardAudioTreeView::resized);
    // Has to differ from the 420 by 300 set in init(), or no resize event would follow.
    m_window->resize(500, 320);
    QTRY_VERIFY(!resized.isEmpty());
}

// Each row holds a function that spoils the card or the disk report and returns the folder to
// load. It runs inside the test, after a good listing, because the sandbox does not exist yet when
// the rows are built.
void TestCardAudioTreeView::failedListing_data()
{
    using Breaker = std::function<QDir(TestCardAudioTreeView &, CardSandbox &)>;
    QTest::addColumn<Breaker>("breakCard");
    const auto root = [](TestCardAudioTreeView &t, CardSandbox &) { return t.cardRoot(); };
    QTest::newRow("missing root") << Breaker([](TestCardAudioTreeView &t, CardSandbox &) {
        return QDir(t.cardRoot().filePath(QStringLiteral("nothing")));
    });
    // The current folder is a good card, so only its own rule refuses it.
    QTest::newRow("a QDir of an empty path") << Breaker([](TestCardAudioTreeView &t, CardSandbox &) {
        // A QDir of an empty path stands for the current folder. With a good card there the
        // listing would succeed, unless the empty path itself is refused.
        QDir::setCurrent(t.cardRoot().path());
        return QDir(QString());
    });
    QTest::newRow("no control file") << Breaker([root](TestCardAudioTreeView &t, CardSandbox &card) {
        // A file without write permission cannot be overwritten, and on Windows not removed
        // either, so the permission is set first. The next case does the same.
        QFile::setPermissions(card.controlFilePath(), QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(card.controlFilePath());
        return root(t, card);
    });
    QTest::newRow("bad content") << Breaker([root](TestCardAudioTreeView &t, CardSandbox &card) {
        QFile::setPermissions(card.controlFilePath(), QFile::ReadOwner | QFile::WriteOwner);
        writeBytes(card.controlFilePath(), QByteArray(33, 'x'));
        return root(t, card);
    });
    QTest::newRow("total 0") << Breaker([root](TestCardAudioTreeView &t, CardSandbox &card) {
        // The control file is still good here; the disk report alone makes the listing fail.
        reportSpace(0, 0);
        return root(t, card);
    });
    QTest::newRow("free above total") << Breaker([root](TestCardAudioTreeView &t, CardSandbox &card) {
        // The used size would be 1 GiB - 2 GiB, which an unsigned number cannot express.
        reportSpace(2 * GiB, 1 * GiB);
        return root(t, card);
    });
}

void TestCardAudioTreeView::failedListing()
{
    using Breaker = std::function<QDir(TestCardAudioTreeView &, CardSandbox &)>;
    QFETCH(Breaker, breakCard);
    const QString workingFolder = QDir::currentPath();
    // The working folder belongs to the whole process, and a failed check returns early, so the
    // guard puts it back.
    const auto restoreWorkingFolder = qScopeGuard([&] { QDir::setCurrent(workingFolder); });
    // Starts from a good listing, so the checks below also show that the old row has gone.
    listCard({audioEntry("_0000001", "Song")});
    QSignalSpy failed(m_view, &CardAudioTreeView::cardLoadFailed);
    SignalLog log(m_view);
    m_view->reload(breakCard(*this, *m_card));

    // The reset still comes first, but no sizes follow a failure.
    QCOMPARE(log.log, (QStringList{"reset", "failed"}));
    QVERIFY(!m_view->isEnabled());
    // The view is left with a single row of three empty cells, and the headers remain.
    QCOMPARE(m_view->model()->rowCount(), 1);
    QCOMPARE(m_view->model()->columnCount(), 3);
    QCOMPARE(column(0) + column(1) + column(2), (QStringList{"", "", ""}));
    QCOMPARE(m_view->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Data Name"));
    QVERIFY(!payloadOf({0}));

    // A good card lists again.
    QDir::setCurrent(workingFolder);
    reportSpace(1 * GiB, 3 * GiB);
    // If the test row has already removed the control file, these two calls fail without harm and
    // listCard() writes a new one.
    QFile::setPermissions(m_card->controlFilePath(), QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(m_card->controlFilePath());
    listCard({audioEntry("_0000001", "Song"), audioEntry("_0000002", "Other")});
    QCOMPARE(column(1), (QStringList{"Song        ", "Other       "}));
    // Skips the "reset" and "failed" of the first attempt.
    QCOMPARE(log.log.mid(2), (QStringList{"reset", "succeeded", "total 3072", "current 2048"}));
}

// Recordings without data and entries whose name leads out of the folder are left out of a
// payload. A recording with data is carried, but makes the whole payload unfit for the trash.
void TestCardAudioTreeView::payload_data()
{
    QTest::addColumn<QList<Entry>>("entries");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("expected"); // positions in the payload; none: no payload
    QTest::addColumn<bool>("trashable");

    const Entry a = audioEntry("_0000001", "A");
    const Entry b = audioEntry("_0000002", "B");
    const Entry emptyTake = recordingEntry("REC00001", "Empty", 0);
    const Entry take = recordingEntry("REC00002", "Take", 4096);
    const Entry outside = audioEntry("../x", "Outside");
    // With no expected position the test ends after the null check, so the last column does not
    // count in such a row.
    QTest::newRow("only recordings without data")
        << QList<Entry>{emptyTake, recordingEntry("REC00003", "Also empty", 0), a} << QList<int>{0, 1} << QList<int>{}
        << true;
    // All four rows are selected; position 2, the empty take, is left out, and the take at
    // position 1 sets trashable to false.
    QTest::newRow("recording with data among audio entries")
        << QList<Entry>{a, take, emptyTake, b} << QList<int>{0, 1, 2, 3} << QList<int>{0, 1, 3} << false;
    // Selected from the bottom up, yet the payload holds position 0 before position 2.
    QTest::newRow("audio entries in row order")
        << QList<Entry>{a, emptyTake, b} << QList<int>{2, 1, 0} << QList<int>{0, 2} << true;
    QTest::newRow("an entry leaving its folder")
        << QList<Entry>{outside, a} << QList<int>{0, 1} << QList<int>{1} << true;
    QTest::newRow("only an entry leaving its folder")
        << QList<Entry>{outside, a} << QList<int>{0} << QList<int>{} << true;
}

void TestCardAudioTreeView::payload()
{
    QFETCH(QList<Entry>, entries);
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, expected);
    QFETCH(bool, trashable);
    listCard(entries);
    const std::unique_ptr<data::MimeData> payload = payloadOf(rows);
    if (expected.isEmpty()) {
        QVERIFY(!payload);
        return;
    }
    QVERIFY(payload);
    QList<Entry> expectedEntries;
    QStringList expectedPaths;
    for (int position : expected) {
        expectedEntries.append(entries.at(position));
        expectedPaths.append(m_card->audio().absoluteFilePath(CardAudioTreeView::entryFileName(entries.at(position))));
    }
    QCOMPARE(payload->cardEntries, expectedEntries);
    QCOMPARE(payload->filePaths, expectedPaths);
    QCOMPARE(payload->trashable, trashable);
    QCOMPARE(payload->source, m_view);
    // Without URLs other programs are offered no files; the paths travel in filePaths, which only
    // the program's own lists read.
    QVERIFY(payload->urls().isEmpty());
    QVERIFY(payload->itemNumbers.isEmpty());

    const QImage picture = m_view->dragPixmap({}).toImage();
    QCOMPARE(picture.size(), QSize(24, 24));
    // 127 of 255 means that the picture is drawn half transparent.
    QCOMPARE(qAlpha(picture.pixel(12, 12)), 127);
}

// Makes the same gesture twice: first from the recording without data, which yields no payload and
// so no drag, then from the song.
void TestCardAudioTreeView::dragStartsOnlyWithAPayload()
{
    listCard({recordingEntry("REC00001", "Empty", 0), audioEntry("_0000001", "Song")});
    QSignalSpy started(m_view, &CardAudioTreeView::dragStarted);
    mouse(QEvent::MouseButtonPress, cellCentre(0, 1), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, cellCentre(1, 1) + QPoint(0, 20), Qt::NoButton, Qt::LeftButton);
    // Ends the first gesture, so the next press starts a new one.
    mouse(QEvent::MouseButtonRelease, cellCentre(1, 1), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(m_view->dragRuns, 0);
    QCOMPARE(started.count(), 0);

    mouse(QEvent::MouseButtonPress, cellCentre(1, 1), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, cellCentre(0, 1), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(m_view->dragRuns, 1);
    QCOMPARE(started.count(), 1);
    QCOMPARE(m_view->draggedPaths, QStringList{m_card->audio().absoluteFilePath("_0000001.WV7")});
}

void TestCardAudioTreeView::dragMoveAcceptsOnlyOurPayload_data()
{
    QTest::addColumn<bool>("ours");
    QTest::addColumn<bool>("belowTheRows");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("our payload on a row") << true << false << true;
    QTest::newRow("our payload below the rows") << true << true << true;
    QTest::newRow("files from outside") << false << false << false;
}

void TestCardAudioTreeView::dragMoveAcceptsOnlyOurPayload()
{
    QFETCH(bool, ours);
    QFETCH(bool, belowTheRows);
    QFETCH(bool, accepted);
    // An empty card still shows its placeholder row, which gives the "on a row" case something to
    // point at.
    listCard({});
    const QString file = m_card->pcFile(QStringLiteral("a.wav"), cardWav(10));
    std::unique_ptr<QMimeData> payload;
    if (ours) {
        auto *mime = new data::MimeData(&m_otherList);
        mime->filePaths = {file};
        payload.reset(mime);
    } else {
        payload = std::make_unique<QMimeData>();
    }
    // Both payloads carry the same URL, so the type of the payload alone decides.
    payload->setUrls({QUrl::fromLocalFile(file)});
    const QPoint pos = belowTheRows ? QPoint(10, m_view->viewport()->height() - 5) : cellCentre(0, 1);
    // Checks the position itself: it must miss the rows exactly when the test row says so.
    QVERIFY(!m_view->indexAt(pos).isValid() == belowTheRows);
    QDragEnterEvent enter(pos, Qt::CopyAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_view->viewport(), &enter);
    QDragMoveEvent move(pos, Qt::CopyAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_view->viewport(), &move);
    QCOMPARE(move.isAccepted(), accepted);
    QVERIFY(m_view->selectionModel()->selectedIndexes().isEmpty());

    // A drop of outside files registers nothing either.
    QSignalSpy registered(m_view, &CardAudioTreeView::newCommandRegistered);
    // Limited to the outside payload, since a drop of the other would start an import.
    if (!ours) {
        QVERIFY(!drop(pos, payload.get()));
        QCOMPARE(registered.count(), 0);
    }
}

// Follows three imports from the drop to the new entries. The commands are registered before the
// drop returns, but they run on the communication thread, hence the wait for three finish signals.
void TestCardAudioTreeView::droppedFilesAreImported()
{
    listCard({});
    QStringList paths;
    for (const char *name : {"a.wav", "b.wav", "c.wav"})
        paths.append(m_card->pcFile(QString::fromLatin1(name), cardWav(500)));
    BoxWatcher watcher;
    QSignalSpy registered(m_view, &CardAudioTreeView::newCommandRegistered);
    QSignalSpy started(m_view, &CardAudioTreeView::commandStarted);
    QSignalSpy finished(m_view, &CardAudioTreeView::commandFinished);
    QSignalSpy progress(m_view, &CardAudioTreeView::commandProgress);
    QSignalSpy reloadRequired(m_view, &CardAudioTreeView::allReloadRequired);
    dropPaths(paths);
    QCOMPARE(registered.count(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 3, FinishWaitMs);

    QStringList titles;
    for (const QList<QVariant> &args : std::as_const(started))
        titles.append(args.at(0).toString());
    QCOMPARE(titles, (QStringList{"Importing \"a.wav\"", "Importing \"b.wav\"", "Importing \"c.wav\""}));
    QVERIFY(!progress.isEmpty());
    // Each finished import asks for a reload, not just the last one.
    QCOMPARE(reloadRequired.count(), 3);
    for (int i = 0; i < 3; ++i) {
        // The signal carries its result as a QVariant, so it has to be unpacked before the error
        // and path can be read.
        const auto result = comm::FileCopyCommandResult::fromVariant(finished.at(i).at(0));
        QCOMPARE(result.error, comm::CommandErrorCode::NoError);
        QCOMPARE(result.sourcePath, paths.at(i));
    }
    QCOMPARE(m_card->entries().size(), 3);
    // Nothing in this test answers allReloadRequired, so the list has to be loaded by hand.
    m_view->reload();
    QCOMPARE(column(0), (QStringList{"1", "2", "3"}));
    // Lets a box that is still on its way appear before the count is checked.
    QCoreApplication::processEvents();
    QCOMPARE(watcher.seen.size(), 0);
}

void TestCardAudioTreeView::refusedImportShowsItsFile()
{
    listCard({audioEntry("_0000001", "Song")});
    // Kept so that the end of the test can show that the refused file left the control file
    // unchanged, byte for byte.
    const QByteArray before = m_card->controlBytes();
    const QString bad = m_card->pcFile(QStringLiteral("notes.wav"), QByteArray("not a WAV file at all"));
    BoxWatcher watcher;
    QSignalSpy finished(m_view, &CardAudioTreeView::commandFinished);
    QSignalSpy reloadRequired(m_view, &CardAudioTreeView::allReloadRequired);
    dropPaths({bad});
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, FinishWaitMs);
    QTRY_COMPARE(watcher.seen.size(), 1);
    // The error comes first, then the file name without its folder.
    QCOMPARE(watcher.seen.first().text, QStringLiteral("File Format Error\nnotes.wav"));
    QCOMPARE(reloadRequired.count(), 1);
    QCOMPARE(m_card->controlBytes(), before);
}

// Watches two places: the view's own signal and the communicator's, so a command that reached the
// communicator unannounced by the view would be noticed too.
void TestCardAudioTreeView::dropsWithoutPathsRegisterNothing()
{
    QSignalSpy registered(m_view, &CardAudioTreeView::newCommandRegistered);
    QSignalSpy announced(m_communicator, &comm::BaseKeyboardCommunicator::newHeavyCommandRegistered);
    // Before any listing there is no card to import into.
    dropPaths({m_card->pcFile(QStringLiteral("early.wav"), cardWav(10))});
    listCard({});
    dropPaths({});
    // A payload from this list itself is never imported.
    data::MimeData own(m_view);
    own.filePaths = {m_card->pcFile(QStringLiteral("a.wav"), cardWav(10))};
    // The return value is ignored on purpose: what matters here is that no command is registered.
    drop(m_view->viewport()->rect().center(), &own);
    QCOMPARE(registered.count(), 0);
    QCOMPARE(announced.count(), 0);
}

// The progress indicator's cancel, stored in the list, reaches its imports.
void TestCardAudioTreeView::importsFollowTheStoredCancel()
{
    listCard({});
    cardtest::ProgressSender indicator;
    // The signals are given as text, so a spelling that does not match ProgressSender would show
    // up only at run time. This has to come before the drop, as the imports are connected when
    // they are made.
    m_view->setCommandControl(&indicator, SIGNAL(cancelRequested()), &indicator, SIGNAL(suspendRequested(bool)));
    BoxWatcher watcher;
    QSignalSpy finished(m_view, &CardAudioTreeView::commandFinished);
    {
        // Holds the communication thread until both imports are registered and the cancel is sent;
        // otherwise the first could finish before it. The scope ends before the wait below, so the
        // thread can go on.
        StepHold hold;
        holdCommunicationThread(*m_communicator, hold);
        dropPaths({m_card->pcFile(QStringLiteral("a.wav"), cardWav(500)),
                   m_card->pcFile(QStringLiteral("b.wav"), cardWav(500))});
        emit indicator.cancelRequested();
    }
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, FinishWaitMs);
    for (const QList<QVariant> &args : std::as_const(finished))
        QCOMPARE(comm::FileCopyCommandResult::fromVariant(args.at(0)).error, comm::CommandErrorCode::Cancelled);
    QCOMPARE(m_card->entries(), QList<Entry>());
    QCoreApplication::processEvents();
    // A cancelled import is the user's own wish and shows no box, unlike a failed one.
    QCOMPARE(watcher.seen.size(), 0);
}

void TestCardAudioTreeView::unexpectedFinishValueShowsNothing()
{
    BoxWatcher watcher;
    QSignalSpy finished(m_view, &CardAudioTreeView::commandFinished);
    QSignalSpy reloadRequired(m_view, &CardAudioTreeView::allReloadRequired);
    // The slot is called by its name through the meta-object, and invokeMethod() returns false if
    // the name or argument does not match. The number 42 is no copy result, yet it must be passed
    // on unchanged and a reload asked for.
    QVERIFY(QMetaObject::invokeMethod(m_view, "onFinishCommand", Q_ARG(QVariant, QVariant(42))));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first(), QVariant(42));
    QCOMPARE(reloadRequired.count(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(watcher.seen.size(), 0);
}

void TestCardAudioTreeView::deleteSelectedEntries()
{
    const Entry a = audioEntry("_0000001", "A");
    const Entry b = audioEntry("_0000002", "B");
    const Entry c = audioEntry("_0000003", "C");
    listCard({a, b, c});
    BoxWatcher watcher;
    QSignalSpy reloadRequired(m_view, &CardAudioTreeView::allReloadRequired);
    m_view->sendToTrash(); // nothing selected
    QCOMPARE(reloadRequired.count(), 0);

    selectRows({0, 2});
    m_view->sendToTrash();
    // One reload is asked for the whole deletion, not one for each entry.
    QCOMPARE(reloadRequired.count(), 1);
    // The control file lies in the same folder as the audio files, so it is part of the expected
    // list.
    QCOMPARE(filesIn(m_card->audio()), sorted({CardAudioControlFile::FileName, "_0000002.WV7"}));
    QCOMPARE(m_card->entries(), QList<Entry>{b});
    QCoreApplication::processEvents();
    QCOMPARE(watcher.seen.size(), 0);
}

// Selects a song and an empty recording. The song is deleted, the recording stops the deletion
// with an error, and what was done up to then is still written to the control file.
void TestCardAudioTreeView::deleteStopsAtARecording()
{
    const Entry a = audioEntry("_0000001", "A");
    const Entry take = recordingEntry("REC00001", "Empty", 0);
    const Entry gone = audioEntry("_0000002", "Gone");
    const Entry c = audioEntry("_0000003", "C");
    listCard({a, take, gone, c});
    // Removed after the listing, so the row is still shown. The entry is not selected, yet the
    // test expects it to be missing from the control file afterwards, because its file no longer
    // exists.
    QVERIFY(QFile::remove(m_card->audio().filePath("_0000002.WV7")));
    const std::unique_ptr<data::MimeData> payload = payloadOf({0, 1});
    QVERIFY(payload);
    // The empty recording is not in the payload and so does not affect the flag. The deletion
    // works on the selection, which does contain it.
    QVERIFY(payload->trashable);
    BoxWatcher watcher;
    m_view->sendToTrash();

    QCOMPARE(filesIn(m_card->audio()), sorted({"REC00001.WV7", CardAudioControlFile::FileName, "_0000003.WV7"}));
    QCOMPARE(m_card->entries(), (QList<Entry>{take, c}));
    QTRY_COMPARE(watcher.seen.size(), 1);
    QCOMPARE(watcher.seen.first().text, QStringLiteral("File Write Error"));
    // Gives a second box the chance to appear; one error must give one box.
    QCoreApplication::processEvents();
    QCOMPARE(watcher.seen.size(), 1);
}

void TestCardAudioTreeView::deleteWithAnUnloadableControlFile_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: the file is gone
    QTest::addColumn<QString>("message");
    CardAudioControlFile good;
    good.appendEntry(audioEntry("_0000001", "A"));
    QByteArray record;
    // Turns a control file with one entry into bytes, from which the damaged content is made
    // below.
    QCOMPARE(good.serialise(record), 0);
    QTest::newRow("missing") << QByteArray() << "File Read Error";
    // Keeps the first and last 32 bytes and puts 32 others between them, so the start still reads
    // well and the damage comes later.
    QTest::newRow("damaged after its first entry")
        << record.left(32) + QByteArray(32, 'x') + record.right(32) << "File Format Error";
}

// If the control file cannot be loaded, no audio file may be deleted, not even one whose entry
// precedes the damage.
void TestCardAudioTreeView::deleteWithAnUnloadableControlFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    listCard({audioEntry("_0000001", "A"), audioEntry("_0000002", "B")});
    QFile::setPermissions(m_card->controlFilePath(), QFile::ReadOwner | QFile::WriteOwner);
    if (content.isEmpty())
        QVERIFY(QFile::remove(m_card->controlFilePath()));
    else
        writeBytes(m_card->controlFilePath(), content);
    // Taken after the control file was changed, so in the "missing" case it is not expected here.
    const QStringList filesBefore = filesIn(m_card->audio());
    selectRows({0, 1});
    BoxWatcher watcher;
    QSignalSpy reloadRequired(m_view, &CardAudioTreeView::allReloadRequired);
    m_view->sendToTrash();

    QCOMPARE(filesIn(m_card->audio()), filesBefore);
    // For a missing file `content` is empty, so this also checks that the deletion did not create
    // a new one.
    QCOMPARE(m_card->controlBytes(), content);
    QCOMPARE(reloadRequired.count(), 1);
    QTRY_COMPARE(watcher.seen.size(), 1);
    QCOMPARE(watcher.seen.first().text, message);
    QCoreApplication::processEvents();
    QCOMPARE(watcher.seen.size(), 1);
}

void TestCardAudioTreeView::deleteRefusedEntry_data()
{
    using Change = std::function<QList<Entry>(CardSandbox &)>; // the card's entries afterwards
    QTest::addColumn<QList<Entry>>("listed");
    QTest::addColumn<Change>("change");
    const Entry a = audioEntry("_0000001", "A");
    const Entry c = audioEntry("_0000003", "C");
    // Row 0 still shows entry A while the card now holds D in its place. Deleting by position
    // would hit D, so the listed entry has to be compared with the stored one.
    QTest::newRow("replaced since the listing") << QList<Entry>{a, c} << Change([c](CardSandbox &card) {
        const Entry d = audioEntry("_0000004", "D");
        card.cardFile(QStringLiteral("_0000004.WV7"), "RIFF");
        QFile::setPermissions(card.controlFilePath(), QFile::ReadOwner | QFile::WriteOwner);
        card.writeControlFile({d, c});
        return QList<Entry>{d, c};
    });
    // The card is not changed here; the name alone leads to the refusal.
    QTest::newRow("a name leaving its folder") << QList<Entry>{audioEntry("../x", "Outside"), c}
                                               << Change([c](CardSandbox &) {
                                                      return QList<Entry>{audioEntry("../x", "Outside"), c};
                                                  });
}

void TestCardAudioTreeView::deleteRefusedEntry()
{
    using Change = std::function<QList<Entry>(CardSandbox &)>;
    QFETCH(QList<Entry>, listed);
    QFETCH(Change, change);
    listCard(listed);
    const QList<Entry> expected = change(*m_card);
    const QStringList filesBefore = filesIn(m_card->audio());
    // A name starting with ../ points out of the audio folder, so the files of the card's root are
    // compared as well.
    const QStringList rootFilesBefore = filesIn(cardRoot());
    selectRows({0});
    BoxWatcher watcher;
    m_view->sendToTrash();

    QCOMPARE(filesIn(m_card->audio()), filesBefore);
    QCOMPARE(filesIn(cardRoot()), rootFilesBefore);
    QCOMPARE(m_card->entries(), expected);
    QTRY_COMPARE(watcher.seen.size(), 1);
    QCOMPARE(watcher.seen.first().text, QStringLiteral("File Write Error"));
}

// Whole MiB are rounded down, so 3.5 MiB give 3 and one byte less than 2 MiB gives 1. Any size
// from 1 byte up to 1 MiB gives 1, and 0 is kept for no data at all. The dot in "1.000 MB" comes
// from the German number format set in initMain().
void TestCardAudioTreeView::sizeText_data()
{
    QTest::addColumn<quint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0ULL << "0 MB";
    QTest::newRow("1 byte") << 1ULL << "1 MB";
    QTest::newRow("500 KiB") << 500 * KiB << "1 MB";
    QTest::newRow("just below 2 MiB") << 2 * MiB - 1 << "1 MB";
    QTest::newRow("3.5 MiB") << 3 * MiB + MiB / 2 << "3 MB";
    QTest::newRow("1,000 MiB") << 1000 * MiB << "1.000 MB";
}

void TestCardAudioTreeView::sizeText()
{
    QFETCH(quint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(m_view->sizeText(bytes), text);
}

QTEST_MAIN(TestCardAudioTreeView)
#include "tst_cardaudiotreeview.moc"
