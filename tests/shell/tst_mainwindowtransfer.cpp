/*
 * Runs the built main window against a loopback instrument and checks its transfer page from the
 * outside, through named child widgets, list texts and message boxes. A test first puts areas into
 * the virtual instrument, then calls build(), whose window connects and starts reading names into
 * the list; as the answers arrive later, results of a read are awaited with the QTRY macros. One
 * instrument and one communicator serve the whole run, while the window is new for each test. That
 * is why init() resets instrument and settings before a window exists, and cleanup() drains the
 * traffic after it is gone.
 */
#include "abstractcommand.h"
#include "abstractfile.h"
#include "commandprogressindicator.h"
#include "mimedata.h"
#include "trashlabel.h"
#include "boxwatcher.h"
#include "datacategories.h"
#include "datacategorycombobox.h"
#include "dataresources.h"
#include "deviceinfolist.h"
#include "devicenotifier.h"
#include "keyboardcommunicator.h"
#include "keyboardinfo.h"
#include "keyboardtreeview.h"
#include "loopbackinstrument.h"
#include "loopbackwindow.h"
#include "mainwindow.h"
#include "messagedialog.h"
#include "psresources.h"
#include "pstypes.h"
#include "settings.h"
#include "shellresources.h"
#include "testfiles.h"
#include "windowtestprocess.h"

#include <QAbstractItemModelTester>
#include <QDragEnterEvent>
#include <QDir>
#include <QSignalSpy>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>

using namespace kez::dman;
using namespace kez::dman::gui;

namespace {

// Memory type of all the areas the tests set up, so they differ only in category, number, data and
// name.
constexpr int Store = sysex::PS::Store;

// The one settings instance of the process: what a test changes here stays for the next one unless
// init() sets it again.
etc::Settings *transferSettings()
{
    return etc::Settings::instance();
}

} // namespace

// The transfer page's instrument side in the built window, on the loopback
// instrument.
class TestMainWindowTransfer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test finds its tests as private slots and runs them in this order: initTestCase() and
    // cleanupTestCase() once around the run, init() and cleanup() around each test, and around
    // each row of a test that has a _data function.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void formPlacesTheInstrumentList();
    void listsTheFirstCategoryWithItsNames();
    void sizesShowWholeAtTheDefaultSize();
    void memoryBarShowsUseOrError();
    void disconnectionLeavesOneBlankRow();
    void trashClearsDroppedAreas();
    void clearedAreasCountAsDone();
    void failedSendShowsItsMessage_data();
    void failedSendShowsItsMessage();
    void indicatorHidingReleasesQueuedRows();
    void silentInstrumentIsToldOnceWithItsReason();

private:
    // Comes after the instrument's areas and the settings are in place, since the window starts
    // from what it finds.
    void build();
    template<typename T = QWidget>
    T *child(const char *name) const
    {
        // Searches the whole widget tree by object name. The type counts too: a widget of that
        // name that is no T gives null and stops at the assertion.
        T *widget = m_window->findChild<T *>(QLatin1String(name));
        Q_ASSERT(widget);
        return widget;
    }
    KeyboardTreeView *keyboardView() const { return child<KeyboardTreeView>("keyboardTreeView"); }
    QString text(int row, int column) const
    {
        // An item not yet created reads as an empty string, so comparing with QString() holds for
        // a blank cell and for a missing one alike.
        const QStandardItem *item = keyboardView()->standardModel()->item(row, column);
        return item ? item->text() : QString();
    }
    qztest::VirtualInstrument &instrument() { return m_instrument->instrument(); }
    // Builds the window with the phrase areas 2 and 4 holding data, shown
    // and read, and selects those two rows.
    void showTwoPhraseAreasSelected();
    // Members are destroyed in reverse order, so even without cleanup() the tester goes before the
    // window and the window before the instrument.
    std::unique_ptr<qztest::LoopbackInstrument> m_instrument;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void TestMainWindowTransfer::initTestCase()
{
    prepareWindowTestProcess(300);
    // The instrument has to exist before instance() is asked for the communicator, which is
    // expected to be open on it. If the check fails, Qt Test runs none of the tests.
    m_instrument = std::make_unique<qztest::LoopbackInstrument>();
    QVERIFY(comm::KeyboardCommunicator::instance()->isOpened());
}

void TestMainWindowTransfer::cleanupTestCase()
{
    // Users go before what they use: the window first, then the communicator it sends through, and
    // last the instrument at the other end.
    m_window.reset();
    delete comm::KeyboardCommunicator::instance();
    m_instrument.reset();
}

void TestMainWindowTransfer::init()
{
    // Faults and areas outlive a test because the instrument does; a test that left it silent
    // would otherwise keep the next window from connecting.
    instrument().setFaults({});
    instrument().removeAllAreas();
    // With automatic search on and both port names empty, no port choice is carried over from an
    // earlier test.
    transferSettings()->midiAutoSearch = true;
    transferSettings()->midiIn.clear();
    transferSettings()->midiOut.clear();
    // A fixed geometry keeps layout checks independent of the size an earlier window had.
    transferSettings()->windowGeometry = QRect(20, 30, 900, 600);
    transferSettings()->save();
}

void TestMainWindowTransfer::cleanup()
{
    // The tester watches the model of the window's list, so it is let go first.
    m_tester.reset();
    m_window.reset();
    // With the window gone, its leftover commands are dropped; the wait then lets traffic already
    // under way end before init() changes the instrument for the next test.
    comm::KeyboardCommunicator::instance()->clearQueue();
    QVERIFY(instrument().waitIdle(5000));
}

void TestMainWindowTransfer::build()
{
    m_window = std::make_unique<MainWindow>();
    // 3600 * 1000 is 3,600,000, an interval long enough that no poll falls into a test. Loss and
    // return of the instrument happen only when a test brings them about.
    m_window->deviceNotifier()->setPollInterval(3600 * 1000);
    // Attached before the window is shown, so the model's changes are checked from then on while
    // the list fills, in each test that builds a window.
    m_tester = std::make_unique<QAbstractItemModelTester>(keyboardView()->standardModel());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(m_window->isConnected());
}

void TestMainWindowTransfer::formPlacesTheInstrumentList()
{
    build();
    QWidget *column = child("widgetTransferKeyboard");
    QVERIFY(child("pageTransfer")->isAncestorOf(column));
    QVERIFY(column->isEnabled());
    for (const char *name : {"transferKeyboardIcon", "labelKeyboardName", "keyboardProgressBar", "keyboardTreeView"})
        QVERIFY2(column->isAncestorOf(child(name)), name);
    QCOMPARE(child<QLabel>("labelKeyboardName")->text(), QStringLiteral("QZ-N5"));
    const QPixmap picture = child<QLabel>("transferKeyboardIcon")->pixmap();
    const QPixmap original(data::KeyboardInfo::firstSupportedInfo()->keyboardImagePath());
    QCOMPARE(picture.height(), 24);
    // The width follows from the height of 24 in whole numbers, rounded down: an original of 250
    // by 100 would give 250 * 24 / 100 = 60.
    QCOMPARE(picture.width(), original.width() * 24 / original.height());

    auto *bar = child<QProgressBar>("keyboardProgressBar");
    QCOMPARE(bar->format(), QStringLiteral("%p% used"));
    QCOMPARE(bar->toolTip(), QStringLiteral("Memory Capacity"));
    QCOMPARE(bar->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(bar->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(bar->sizePolicy().horizontalStretch(), 20);
    QCOMPARE(bar->style()->name(), QStringLiteral("fusion"));
    // The name alone would not tell the bar's own style from an application style that is also
    // fusion; comparing the pointers does.
    QVERIFY(bar->style() != QApplication::style());

    KeyboardTreeView *view = keyboardView();
    QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(view->dragDropMode(), QAbstractItemView::DragDrop);
    QCOMPARE(view->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(view->verticalScrollMode(), QAbstractItemView::ScrollPerPixel);
    QVERIFY(view->dragEnabled());
    QVERIFY(!view->rootIsDecorated());
    QVERIFY(!view->itemsExpandable());
    QVERIFY(!view->header()->stretchLastSection());
}

void TestMainWindowTransfer::listsTheFirstCategoryWithItsNames()
{
    const data::DataCategory *first = data::PatchDataCategory::instance();
    // Areas 0 and 2 are filled and area 1 stays empty, so a name that landed one row off would
    // show.
    instrument().setArea(first->indexCategoryNumber(), Store, first->indexOfArea(0), patternBytes(200, 1),
                         QStringLiteral("Grand Stage"));
    instrument().setArea(first->indexCategoryNumber(), Store, first->indexOfArea(2), patternBytes(300, 2),
                         QStringLiteral("Warm Pad"));
    build();
    QCOMPARE(child<DataCategoryComboBox>("comboBoxNormal")->lastCategory(), first);
    QCOMPARE(keyboardView()->category(), first);
    QCOMPARE(keyboardView()->standardModel()->rowCount(), data::currentKeyboardInfo()->areaCount(first));
    QTRY_COMPARE_WITH_TIMEOUT(text(0, 1), QStringLiteral("Grand Stage"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(text(2, 1), QStringLiteral("Warm Pad"), 10000);
    // Checked after both neighbours have their names, so the blank is not just a list that has
    // read nothing yet.
    QTRY_COMPARE(text(1, 1), QString());
    QCOMPARE(text(0, 0), data::currentKeyboardInfo()->areaName(first->categoryNumber(), 2, 0));
    // The bar stays hidden for this category; the phrase category, in memoryBarShowsUseOrError(),
    // shows it.
    QVERIFY(!child("keyboardProgressBar")->isVisible());
}

// At the default window size the instrument list's sizes show whole beside
// the scroll bar, the smallest and the largest a performance can have.
void TestMainWindowTransfer::sizesShowWholeAtTheDefaultSize()
{
    const data::DataCategory *first = data::PatchDataCategory::instance();
    instrument().setArea(first->indexCategoryNumber(), Store, first->indexOfArea(0), patternBytes(3, 1),
                         QStringLiteral("Tiny"));
    instrument().setArea(first->indexCategoryNumber(), Store, first->indexOfArea(1),
                         patternBytes(int(first->emptyDataSize()) * 10, 2), QStringLiteral("Large"));
    // Replaces the 900 by 600 from init(), and is saved before build() so that the window already
    // starts at the smaller size.
    transferSettings()->windowGeometry = QRect(0, 0, 800, 600);
    transferSettings()->save();
    build();
    m_window->resize(800, 600);
    KeyboardTreeView *view = keyboardView();
    QTRY_COMPARE_WITH_TIMEOUT(text(0, 1), QStringLiteral("Tiny"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(text(1, 1), QStringLiteral("Large"), 10000);
    // The scroll bar takes its width from the columns, so the sizes are measured only once it is
    // there.
    QTRY_VERIFY(view->verticalScrollBar()->isVisible());
    for (int row : {0, 1}) {
        const QModelIndex size = view->standardModel()->index(row, 2);
        QVERIFY(!size.data().toString().isEmpty());
        // The cell must be wider than its text, not just as wide, or the text would have no room
        // for margins.
        QTRY_VERIFY2(view->visualRect(size).width() > view->fontMetrics().horizontalAdvance(size.data().toString()),
                     qPrintable(size.data().toString()));
        // The viewport leaves out the scroll bar, so a cell inside it is not covered. The right
        // edge is drawn in by one pixel, which lets a cell overrun the viewport by that much.
        QVERIFY2(view->viewport()->rect().contains(view->visualRect(size).adjusted(0, 0, -1, 0)),
                 qPrintable(size.data().toString()));
    }
    QCOMPARE(m_window->width(), 800);
    // The picture is for looking at, but saving it is part of the test: a grab directory that
    // can't be written to fails it.
    QVERIFY(child("pageTransfer")->grab().save(QDir(QStringLiteral(QZ_GRAB_DIR)).filePath(QStringLiteral("transferpage800.png"))));
}

void TestMainWindowTransfer::memoryBarShowsUseOrError()
{
    instrument().setAreaSize(sysex::PS::PhraseDir, 20000);
    instrument().setArea(sysex::PS::PhraseDir, Store, 0, patternBytes(9000, 3), QStringLiteral("Groove"));
    build();
    auto *combo = child<DataCategoryComboBox>("comboBoxNormal");
    // The category is chosen by its shown name, as a user would; the list has changed over by the
    // time setCurrentIndex() returns, so the next check needs no wait.
    combo->setCurrentIndex(combo->findText(data::PhraseDataCategory::instance()->displayName()));
    QCOMPARE(keyboardView()->category(), data::PhraseDataCategory::instance());
    auto *bar = child<QProgressBar>("keyboardProgressBar");
    QVERIFY(bar->isVisible());
    // 5,000 of the 16,000 bytes beside the empty areas' 4,000.
    QTRY_COMPARE_WITH_TIMEOUT(bar->value(), 31, 10000);
    QCOMPARE(bar->maximum(), 100);
    QCOMPARE(bar->format(), QStringLiteral("%p% used"));
    QCOMPARE(bar->text(), QStringLiteral("31% used"));
    QTRY_COMPARE_WITH_TIMEOUT(text(0, 1), QStringLiteral("Groove"), 10000);

    // Called by name through the meta-object, so a renamed method still compiles and shows up only
    // in the comparisons below. In the same thread the call is direct, and they need no wait.
    QMetaObject::invokeMethod(keyboardView(), "notifyCategoryMemoryError");
    QCOMPARE(bar->format(), QStringLiteral("<Error>"));
    QCOMPARE(bar->text(), QStringLiteral("<Error>"));
    // A range of 0 to 1 with value 0 draws an empty bar, and a format without %p leaves just the
    // error text.
    QCOMPARE(bar->maximum(), 1);
    QCOMPARE(bar->value(), 0);
    // The next answer shows the use again.
    keyboardView()->reload();
    QTRY_COMPARE_WITH_TIMEOUT(bar->text(), QStringLiteral("31% used"), 10000);

    combo->setCurrentIndex(0);
    QVERIFY(!bar->isVisible());
}

void TestMainWindowTransfer::disconnectionLeavesOneBlankRow()
{
    build();
    // init() removed all areas, so a blank name is what a finished read of row 0 gives.
    QTRY_COMPARE_WITH_TIMEOUT(text(0, 1), QString(), 10000);
    qztest::InstrumentFaults silence;
    silence.silent = true;
    // Silence comes before the signal, so nothing the window might ask while it handles the
    // removal gets an answer.
    instrument().setFaults(silence);
    emit m_window->deviceNotifier()->instrumentRemoved();
    QVERIFY(!m_window->isConnected());
    QCOMPARE(keyboardView()->standardModel()->rowCount(), 1);
    // The one row that is left must be blank in all three columns, not a remainder of the old
    // list.
    for (int column = 0; column < 3; ++column)
        QCOMPARE(text(0, column), QString());
    QVERIFY(!child("widgetTransferKeyboard")->isEnabled());
    QCOMPARE(child<QLabel>("labelKeyboardName")->text(), QStringLiteral("<Disconnected>"));
    QVERIFY(!child("keyboardProgressBar")->isVisible());

    // Back again: the list fills once more.
    instrument().setFaults({});
    // The instrument answers again before this call; the connection may take a while, so it is
    // awaited, and the checks after it rely on it.
    m_window->challengeReconnect();
    QTRY_VERIFY_WITH_TIMEOUT(m_window->isConnected(), 10000);
    QVERIFY(child("widgetTransferKeyboard")->isEnabled());
    QCOMPARE(child<QLabel>("labelKeyboardName")->text(), QStringLiteral("QZ-N5"));
    QCOMPARE(keyboardView()->standardModel()->rowCount(), 100);
    QTRY_COMPARE_WITH_TIMEOUT(text(0, 1), QString(), 10000);
}

void TestMainWindowTransfer::showTwoPhraseAreasSelected()
{
    instrument().setArea(sysex::PS::PhraseDir, Store, 2, patternBytes(500, 2), QStringLiteral("Two"));
    instrument().setArea(sysex::PS::PhraseDir, Store, 4, patternBytes(700, 4), QStringLiteral("Four"));
    build();
    auto *combo = child<DataCategoryComboBox>("comboBoxNormal");
    combo->setCurrentIndex(combo->findText(data::PhraseDataCategory::instance()->displayName()));
    QTRY_COMPARE_WITH_TIMEOUT(text(2, 1), QStringLiteral("Two"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(text(4, 1), QStringLiteral("Four"), 10000);
    for (int row : {2, 4}) {
        // Select without Clear adds to the selection, so row 2 stays selected when row 4 joins it;
        // Rows widens the one index to the whole row.
        keyboardView()->selectionModel()->select(keyboardView()->standardModel()->index(row, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void TestMainWindowTransfer::trashClearsDroppedAreas()
{
    // Yes stands ready for a question box, but the end of the test expects that none was seen:
    // dropping on the trash clears without asking.
    BoxWatcher boxes(QMessageBox::Yes);
    showTwoPhraseAreasSelected();
    auto *trash = child<TrashLabel>("trashLabel");
    QVERIFY(child("pageTransfer")->isAncestorOf(trash));
    QVERIFY(trash->acceptDrops());
    QCOMPARE(trash->toolTip(), QStringLiteral("Trash Box"));
    QCOMPARE(trash->pixmap().toImage(), QPixmap(QStringLiteral(":/images/trash.png")).toImage());
    QVERIFY(!trash->pixmap().isNull());

    // The payload names the list as its source and is marked trashable by hand, as no real drag
    // takes place. Both events point to it, so it has to live until the drop is handled.
    data::MimeData payload(keyboardView());
    payload.trashable = true;
    const QPoint centre = trash->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
    // sendEvent() delivers at once, so acceptance can be read on the next line. The label has to
    // accept the enter event before a drop makes sense.
    QApplication::sendEvent(trash, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(centre, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(trash, &drop);

    const data::DataCategory *phrase = data::PhraseDataCategory::instance();
    const int first = data::currentKeyboardInfo()->firstArea(phrase);
    for (int row : {2, 4}) {
        // The expected bytes are built the way a transfer would build them: an empty file for the
        // area, turned into transfer items, of which the last is compared. Row 2 stands for area
        // first + 2, and the item itself says where in the instrument to look.
        const QSharedPointer<file::AbstractFile> empty = phrase->newFile();
        empty->parse(phrase->emptyFileData(first + row));
        const comm::BulkDataItem item = phrase->transferItems(empty.data(), first + row).last();
        QTRY_COMPARE_WITH_TIMEOUT(instrument().area(item.category, item.memType, item.number).data, item.data,
                                  20000);
    }
    auto *indicator = child<CommandProgressIndicator>("commandProgressIndicator");
    // Two cleared areas count as two commands, both done.
    QTRY_COMPARE_WITH_TIMEOUT(indicator->commandCountDone(), 2, 10000);
    QCOMPARE(indicator->commandCountTotal(), 2);
    QVERIFY(boxes.seen.isEmpty());
}

void TestMainWindowTransfer::clearedAreasCountAsDone()
{
    build();
    auto *indicator = child<CommandProgressIndicator>("commandProgressIndicator");
    // Compared with the count before the signal, not with a fixed number, so commands counted
    // while the window was built don't matter.
    const int done = indicator->commandCountDone();
    emit keyboardView()->areaDeleteFinished();
    QCOMPARE(indicator->commandCountDone(), done + 1);
}

void TestMainWindowTransfer::failedSendShowsItsMessage_data()
{
    // The code travels as a plain int, which Qt Test can store without registering the enum; the
    // test casts it back.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text"); // what the list tells of its drop's areas
    QTest::addColumn<QString>("box");

    // What became of the drop's areas goes below every message.
    const QString areas = QStringLiteral("Nothing was sent to Phrase Area 2.\nSent whole: Phrase Area 1.");
    QTest::newRow("data differs") << int(comm::CommandErrorCode::KeyboardDataDifferent) << areas
                                  << "Keyboard Data is Different\n" + areas;
    QTest::newRow("memory full") << int(comm::CommandErrorCode::MemoryFull) << areas << "Memory Full\n" + areas;
    QTest::newRow("communication") << int(comm::CommandErrorCode::CommunicationError) << areas
                                   << "Communication Error\n" + areas;
    // With no text from the list the box holds the bare message, without a trailing line break.
    QTest::newRow("unreadable file, nothing to add")
        << int(comm::CommandErrorCode::FileReadError) << QString() << "File Read Error";
}

void TestMainWindowTransfer::failedSendShowsItsMessage()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(QString, box);

    BoxWatcher boxes(QMessageBox::Ok);
    build();
    // No transfer runs: the list's signal is emitted directly, so this covers only the way from
    // the error to the box. Here text is the fetched column and hides the member function text().
    emit keyboardView()->notifyError(comm::CommandErrorCode::T(code), text);
    QTRY_COMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen.first().text, box);
}

void TestMainWindowTransfer::indicatorHidingReleasesQueuedRows()
{
    showTwoPhraseAreasSelected();
    // The spy is set up before the commands are queued, so that neither finish is missed.
    QSignalSpy finished(keyboardView(), &KeyboardTreeView::commandFinished);
    keyboardView()->sendToTrash();
    // No event loop runs from here to the check after hided(), so the rows change through that
    // signal and not through a finished command.
    QCOMPARE(text(2, 1), KeyboardTreeView::QueuedText);
    QCOMPARE(text(4, 1), KeyboardTreeView::QueuedText);
    emit child<CommandProgressIndicator>("commandProgressIndicator")->hided();
    for (int row : {2, 4})
        QVERIFY(text(row, 1) != KeyboardTreeView::QueuedText);
    // Hiding the indicator releases the rows but does not cancel the work: both commands still
    // finish.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 20000);
}

// The instrument stops answering while the list reads its areas' names:
// once its quiet retries are used up, the list stops reading, marks the rows
// it could not read and says in one box what failed and what to do.
void TestMainWindowTransfer::silentInstrumentIsToldOnceWithItsReason()
{
    BoxWatcher boxes(QMessageBox::Ok);
    build();
    QTRY_COMPARE_WITH_TIMEOUT(text(0, 1), QString(), 10000);
    // The first listing's reads still queued would be answered as the
    // silence begins; their answers are in before it does.
    loopbackwindow::waitForQueuedListReads();
    qztest::InstrumentFaults silence;
    silence.silent = true;
    instrument().setFaults(silence);
    // Counts the requests for a message apart from the boxes shown, so a second request that never
    // became a box would be noticed too.
    QSignalSpy requested(MessageDialog::instance(), qOverload<int, const QVariant &>(&MessageDialog::requested));

    keyboardView()->reload();
    // The long limit leaves room for the retries to run out before the box comes up.
    QTRY_COMPARE_WITH_TIMEOUT(boxes.seen.size(), 1, 30000);
    QCOMPARE(boxes.seen.first().text,
             QStringLiteral("Communication Error\n"
                            "The instrument did not answer while the list read the names of its areas.\n"
                            "The rows that show <Error> were not read.\n"
                            "Check that the instrument is switched on and connected, then click Reload."));
    // Reads that were still queued could report a failure of their own; once they are through, the
    // counts below show that the first box stayed the only one.
    loopbackwindow::waitForQueuedListReads();
    for (int row = 0; row < keyboardView()->standardModel()->rowCount(); ++row)
        QCOMPARE(text(row, 1), KeyboardTreeView::ErrorText);
    QCOMPARE(requested.size(), 1);
    QCOMPARE(boxes.seen.size(), 1);
}

// The class is declared in a .cpp file, so its moc output is included here, after the class it
// refers to.
QTEST_MAIN(TestMainWindowTransfer)
#include "tst_mainwindowtransfer.moc"
