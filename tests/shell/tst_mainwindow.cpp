/*
 * Drives a real main window with no instrument attached and checks its pages, mode locks, saved
 * settings and layout. One communicator serves the whole run and must exist before the first
 * window and outlive the last, while each test gets a new window built from settings reset just
 * before. Tests reach the widgets by object name and watch signals through spies. Where queued
 * commands matter, a test first blocks the communication thread, so that what it queues stays
 * there to be examined. Tests about start-up behaviour drop the ready-made window, change the
 * settings and build another.
 */
#include "commandprogressindicator.h"
#include "boxwatcher.h"
#include "datacategorycombobox.h"
#include "dataresources.h"
#include "detachabletabsettings.h"
#include "detachabletabwidget.h"
#include "deviceinfolist.h"
#include "filesizelimit.h"
#include "keyboardcommunicator.h"
#include "keyboardinfo.h"
#include "mainwindow.h"
#include "messagedialog.h"
#include "psresources.h"
#include "reloadbutton.h"
#include "scriptedcommand.h"
#include "settings.h"
#include "settingsfile.h"
#include "shellresources.h"
#include "splashwindow.h"
#include "toneeditorsettings.h"
#include "waitingnotifierwindow.h"
#include "windowtestprocess.h"

#include <QScopedValueRollback>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace kez::dman;
using namespace kez::dman::gui;

// Named, not anonymous: the test class below holds members of these types.
namespace mainwindowtest {

// The program's communicator with its queue reachable, so that a test can
// hold the communication thread and queue commands behind it.
class TestKeyboardCommunicator : public comm::KeyboardCommunicator
{
public:
    // Takes the place of the program's single communicator by setting s_instance, so code asking
    // for instance() gets this object. The application object must already exist, as it is handed
    // to the base class.
    TestKeyboardCommunicator() : KeyboardCommunicator(QCoreApplication::instance()) { s_instance = this; }
    using KeyboardCommunicator::enqueue;
};

etc::Settings *settings()
{
    return etc::Settings::instance();
}

// The position in this array is the number in the "signal" column of
// modeButtonsSelectTheirPages_data(): 0 is the transfer page, 1 backup, 7 preference. Reordering
// or inserting a name shifts those rows. The names stand without parentheses because the test adds
// the rest of the signature.
const char *const TransitionSignals[] = {
    "transferModeTransitioned",        "backupModeTransitioned",      "packageEditModeTransitioned",
    "packageTransferModeTransitioned", "userWaveConvertModeTransitioned", "audioModeTransitioned",
    "parameterEditModeTransitioned",   "preferenceModeTransitioned",
};

} // namespace mainwindowtest

using namespace mainwindowtest;

// Receives the answer of a model-name request queued after the window's own:
// once it is there, every earlier request has been answered too.
class AnswerMarker : public QObject
{
    Q_OBJECT
public:
    // Set once and never cleared, so each wait needs a marker of its own.
    bool answered = false;

public Q_SLOTS:
    // The name itself is ignored: an empty answer from a failed attempt counts as much as a real
    // one. The signature is also spelled out in the SLOT() string of waitForConnectionRequests(),
    // and a mismatch there shows only at run time.
    void onName(const QString &) { answered = true; }
};

// Init() and cleanup() run around each test and each data row, so no test sees another's window.
// Values in the settings object do outlive a test, except the model, revision and geometry that
// init() puts back.
class TestMainWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void stateAfterConstruction();
    void modeButtonsSelectTheirPages_data();
    void modeButtonsSelectTheirPages();
    void pageChangeDropsQueuedCommands();
    void currentPageButtonDoesNothing();
    void heavyWorkLocksTheModes();
    void batchEndReleasesTheModes();
    void savedGeometryIsKeptInsideTheScreen_data();
    void savedGeometryIsKeptInsideTheScreen();
    void currentModelFromTheSettings_data();
    void currentModelFromTheSettings();
    void detachedTabsAreRestoredHidden();
    void transferPageListsTheCategories();
    void reloadButtonRefillsAndChecksTheConnection();
    void comingBackRefillsWithoutConnectionCheck();
    void unsavedSettingsAreReportedOnce();
    void preferenceTextsShowWhole_data();
    void preferenceTextsShowWhole();

private:
    // Searches the whole widget tree for a child with this object name that is also a T; a wrong
    // name or type trips the assertion in debug builds. Needs a window, so it must not be called
    // between m_window.reset() and the next construction.
    template<typename T = QWidget>
    T *child(const char *name) const
    {
        T *widget = m_window->findChild<T *>(QLatin1String(name));
        Q_ASSERT(widget);
        return widget;
    }
    // Holds the communication thread in `hold` until it is released.
    QSharedPointer<ScriptedCommand> queue(int level);
    // Waits until every model-name request queued so far has been answered.
    void waitForConnectionRequests();

    // Owned by hand: created in initTestCase() and deleted in cleanupTestCase(), after the last
    // window is gone.
    TestKeyboardCommunicator *m_communicator = nullptr;
    // Rebuilt for every test; empty only while a test prepares settings for a window of its own.
    std::unique_ptr<MainWindow> m_window;
};

void TestMainWindow::initTestCase()
{
    prepareWindowTestProcess(200);
    m_communicator = new TestKeyboardCommunicator;
    // The tests queue and emit through m_communicator and expect the window to react, which works
    // only if both use the same object.
    QCOMPARE(comm::KeyboardCommunicator::instance(), m_communicator);
}

void TestMainWindow::cleanupTestCase()
{
    // A window must not outlive the communicator it uses, so it goes first, even if a test left
    // one behind.
    m_window.reset();
    delete m_communicator;
}

// The settings are put in place before the window is built, because its constructor reads them.
// Saving them also gives unsavedSettingsAreReportedOnce() a file with known contents to compare
// against.
void TestMainWindow::init()
{
    settings()->lastConnectedModel.clear();
    settings()->lastConnectedRevision = 0;
    settings()->windowGeometry = QRect(20, 30, 702, 504);
    settings()->save();
    m_window = std::make_unique<MainWindow>();
}

void TestMainWindow::cleanup()
{
    m_window.reset();
    // Cleared after the window has gone, so that anything it queued up to its end is dropped too
    // and cannot run in the next test.
    m_communicator->clearQueue();
}

// Returns at once without waiting for the command. With a free communication thread it could run
// immediately, so callers hold the thread first. The returned pointer keeps the command readable
// after the queue has dropped it.
QSharedPointer<ScriptedCommand> TestMainWindow::queue(int level)
{
    auto command = QSharedPointer<ScriptedCommand>::create(nullptr);
    m_communicator->enqueue(level, command);
    return command;
}

void TestMainWindow::stateAfterConstruction()
{
    QCOMPARE(child<QStackedWidget>("stackedWidget")->currentIndex(), 0);
    QVERIFY(child<QToolButton>("toolButtonTransfer")->isChecked());
    SplashWindow *splash = m_window->findChild<SplashWindow *>();
    QVERIFY(splash);
    QVERIFY(!splash->isVisible());
    // The window is never shown in this test, so isVisible() would be false for every child.
    // isHidden() tells the buttons hidden on purpose from those that would appear with the window.
    QVERIFY(child("toolButtonForCheck")->isHidden());
    QVERIFY(child("toolButtonForMultiple")->isHidden());
    QVERIFY(child("toolButtonUserWaveConvert")->isHidden());
    QVERIFY(!child("toolButtonAudioImport")->isHidden());
    QVERIFY(!child("frameWave")->isHidden());
    QVERIFY(child<CommandProgressIndicator>("commandProgressIndicator")->isHidden());
    // No instrument here: the first attempt ends disconnected.
    QCOMPARE(m_window->windowTitle(), QStringLiteral("VORNE Data Editor for QZ-N5 <Disconnected>"));
    QCOMPARE(m_window->minimumSize(), QSize(640, 480));
    // The pointer is checked first because a failed QVERIFY leaves the test, which keeps the next
    // line from following a null pointer.
    QVERIFY(kez::ted::data::g_toneEditorSettings);
    QVERIFY(!kez::ted::data::g_toneEditorSettings->isEnabled());
    WaitingNotifierWindow box;
    QVERIFY(box.isActive());
}

void TestMainWindow::modeButtonsSelectTheirPages_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("page");
    // Index into TransitionSignals of the one signal expected. -1 matches no index, so the "check"
    // and "multiple" rows demand that no transition signal is sent at all.
    QTest::addColumn<int>("signal");
    QTest::newRow("backup") << "toolButtonBackup" << "pageBackup" << 1;
    QTest::newRow("package edit") << "toolButtonPackageEdit" << "pagePackageEdit" << 2;
    QTest::newRow("package transfer") << "toolButtonPackageTransfer" << "pagePackageTransfer" << 3;
    QTest::newRow("audio") << "toolButtonAudioImport" << "pageAudio" << 5;
    QTest::newRow("parameter edit") << "toolButtonParameterEdit" << "pageParameterEditor" << 6;
    QTest::newRow("preference") << "toolButtonPreference" << "pagePreference" << 7;
    QTest::newRow("check") << "toolButtonForCheck" << "pageForCheck" << -1;
    QTest::newRow("multiple") << "toolButtonForMultiple" << "pageForMultiple" << -1;
}

void TestMainWindow::modeButtonsSelectTheirPages()
{
    QFETCH(QString, button);
    QFETCH(QString, page);
    QFETCH(int, signal);
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const char *name : TransitionSignals) {
        // QSignalSpy takes the text that the SIGNAL() macro would produce, which is the signature
        // with a leading "2": "backupModeTransitioned" becomes "2backupModeTransitioned()".
        const QByteArray signature = QByteArray("2") + name + "()";
        spies.push_back(std::make_unique<QSignalSpy>(m_window.get(), signature.constData()));
    }
    // click() works on a hidden button, as the "check" and "multiple" ones are, but does nothing
    // on a disabled one.
    child<QToolButton>(button.toLatin1().constData())->click();
    QCOMPARE(child<QStackedWidget>("stackedWidget")->currentWidget()->objectName(), page);
    // For the "backup" row, signal is 1: spies[1] must hold one emission and the other seven none.
    for (int i = 0; i < int(spies.size()); ++i)
        QCOMPARE(spies[i]->count(), i == signal ? 1 : 0);

    // Back to the transfer page: its own signal only.
    child<QToolButton>("toolButtonTransfer")->click();
    QCOMPARE(child<QStackedWidget>("stackedWidget")->currentIndex(), 0);
    // The loop above found this spy at 0 in every row, so the single emission comes from the way
    // back.
    QCOMPARE(spies[0]->count(), 1);
}

// Leaving a page empties the queue at every level but lets the command already running finish. One
// command occupies the thread while three more wait at levels 3, 4 and 1, so an empty queue after
// the click can only mean they were dropped.
void TestMainWindow::pageChangeDropsQueuedCommands()
{
    StepHold running;
    Outcome runningOutcome;
    // Watched before the thread gets the command, so that its end cannot be missed.
    runningOutcome.watch(running.command.data());
    holdCommunicationThread(*m_communicator, running);
    const auto queuedParameter = queue(3);
    const auto queuedHeavy = queue(4);
    const auto queuedModelName = queue(1);
    // The heavy command locked the modes; the batch's end would release them.
    QVERIFY(!child("frameModeChanger")->isEnabled());
    // Without this the backup button would stay disabled with its frame and the click would have
    // no effect.
    m_window->enableModeChange();
    child<QToolButton>("toolButtonBackup")->click();
    QCOMPARE(child<QStackedWidget>("stackedWidget")->currentIndex(), 1);
    for (int level = 0; level < 5; ++level)
        QVERIFY2(m_communicator->isQueueEmpty(level), QByteArray::number(level));
    // The running command is let go only after the queue was examined; released earlier, the
    // thread could have taken the waiting commands itself.
    running.release();
    QTRY_VERIFY(runningOutcome.finished);

    // Queued last at the last level, the marker runs after anything still queued.
    const auto marker = QSharedPointer<ScriptedCommand>::create(nullptr);
    Outcome markerOutcome;
    markerOutcome.watch(marker.data());
    m_communicator->enqueue(4, marker);
    QTRY_VERIFY(markerOutcome.finished);
    // An empty queue alone does not show that a command never ran. The pointers kept here allow a
    // look at the commands themselves, once the marker has proved that the thread got past their
    // turn.
    QVERIFY(queuedParameter->calls.isEmpty());
    QVERIFY(queuedHeavy->calls.isEmpty());
    QVERIFY(queuedModelName->calls.isEmpty());
}

// The counterpart of pageChangeDropsQueuedCommands(): a new window already shows the transfer
// page, so its button changes nothing, sends no signal and must leave the queue alone.
void TestMainWindow::currentPageButtonDoesNothing()
{
    StepHold running;
    holdCommunicationThread(*m_communicator, running);
    const auto queued = queue(3);
    Outcome queuedOutcome;
    queuedOutcome.watch(queued.data());
    QSignalSpy transfer(m_window.get(), &MainWindow::transferModeTransitioned);
    child<QToolButton>("toolButtonTransfer")->click();
    QCOMPARE(transfer.count(), 0);
    QVERIFY(!m_communicator->isQueueEmpty(3));
    running.release();
    // The command not only stayed in the queue but still runs to its end.
    QTRY_VERIFY(queuedOutcome.finished);
}

void TestMainWindow::heavyWorkLocksTheModes()
{
    // Emitting the signal directly gives the lock without a command that would have to be held and
    // cleaned up.
    emit m_communicator->newHeavyCommandRegistered();
    QVERIFY(!child("frameModeChanger")->isEnabled());
    QVERIFY(!child("toolButtonBackup")->isEnabled());
    QVERIFY(!child("pageBackup")->isEnabled());
    QVERIFY(!child("pagePackageTransfer")->isEnabled());
    QVERIFY(child("pagePackageEdit")->isEnabled());
    // The lock has three parts with a release each: the mode frame, the backup page and the
    // package transfer page. Releasing the frame leaves the backup page locked, as the check two
    // lines on shows.
    m_window->enableModeChange();
    QVERIFY(child("frameModeChanger")->isEnabled());
    QVERIFY(!child("pageBackup")->isEnabled());
    m_window->enableBackupMode();
    QVERIFY(child("pageBackup")->isEnabled());
    m_window->enablePackageTransferMode();
    QVERIFY(child("pagePackageTransfer")->isEnabled());
}

void TestMainWindow::batchEndReleasesTheModes()
{
    // The indicator can only be visible inside a shown window, and this test depends on it
    // appearing and disappearing.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    emit m_communicator->newHeavyCommandRegistered();
    QVERIFY(!child("frameModeChanger")->isEnabled());
    auto *indicator = child<CommandProgressIndicator>("commandProgressIndicator");
    indicator->start(QStringLiteral("Sending"));
    QVERIFY(indicator->isVisible());
    QVERIFY(!child("pageBackup")->isEnabled());
    // Hiding the indicator stands for the end of a batch and releases all three parts together,
    // where heavyWorkLocksTheModes() needs three calls.
    indicator->hide();
    QVERIFY(child("frameModeChanger")->isEnabled());
    QVERIFY(child("pageBackup")->isEnabled());
    QVERIFY(child("pagePackageTransfer")->isEnabled());
}

void TestMainWindow::savedGeometryIsKeptInsideTheScreen_data()
{
    // Where the frame must end: 0 at the area's top-left, 1 at its bottom-right,
    // 2 where it was saved.
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<int>("placement");
    QTest::newRow("larger than the screen")
        << QRect(avail.left() + 50, avail.top() + 40, avail.width() * 2, avail.height() * 2) << 0;
    // On an area of 1920 x 1080 at 0,0, right() is 1919 and bottom() 1079. The window is saved at
    // 1819,979 and would reach 2518,1478, so it has to move until its frame ends at 1919,1079.
    QTest::newRow("beyond the bottom right") << QRect(avail.right() - 100, avail.bottom() - 100, 700, 500) << 1;
    QTest::newRow("inside") << QRect(avail.left() + 10, avail.top() + 20, 700, 500) << 2;
}

void TestMainWindow::savedGeometryIsKeptInsideTheScreen()
{
    QFETCH(QRect, saved);
    QFETCH(int, placement);
    // The old window goes before the setting changes, so it cannot touch the new value; the
    // geometry takes effect only when a window is built.
    m_window.reset();
    settings()->windowGeometry = saved;
    m_window = std::make_unique<MainWindow>();
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = m_window->frameGeometry();
    switch (placement) {
    case 0:
        // Only the corner is compared, as a window of twice the area's size cannot keep its saved
        // size within it.
        QCOMPARE(frame.topLeft(), avail.topLeft());
        break;
    case 1:
        QCOMPARE(frame.bottomRight(), avail.bottomRight());
        // The window is moved, not shrunk: it fits the area and so keeps its size.
        QCOMPARE(m_window->size(), saved.size());
        break;
    default:
        QCOMPARE(m_window->geometry(), saved);
        break;
    }
}

// With no model saved, or one that is not supported, the first entry of the list is used. The last
// entry is the saved model in the third row because it differs from that fallback whenever the
// list holds more than one.
void TestMainWindow::currentModelFromTheSettings_data()
{
    const QList<const data::KeyboardInfo *> models = data::KeyboardInfo::supportedList();
    QTest::addColumn<QString>("model");
    QTest::addColumn<uint>("revision");
    QTest::addColumn<const data::KeyboardInfo *>("expected");
    const data::KeyboardInfo *last = models.constLast();
    QTest::newRow("none saved") << QString() << 0u << models.constFirst();
    QTest::newRow("unsupported") << QStringLiteral("XY-Z9") << 1u << models.constFirst();
    QTest::newRow("last registered") << last->modelId() << last->revisionRange().first << last;
}

void TestMainWindow::currentModelFromTheSettings()
{
    QFETCH(QString, model);
    QFETCH(uint, revision);
    QFETCH(const data::KeyboardInfo *, expected);
    m_window.reset();
    // The current model is global and still set by the window from init(). Cleared here, it can
    // only match if the new window sets it.
    data::setCurrentKeyboardInfo(nullptr);
    settings()->lastConnectedModel = model;
    settings()->lastConnectedRevision = revision;
    m_window = std::make_unique<MainWindow>();
    QCOMPARE(data::currentKeyboardInfo(), expected);
}

void TestMainWindow::detachedTabsAreRestoredHidden()
{
    // The tab widget has to exist before the window is built, since building the window is what
    // restores the tabs.
    m_window.reset();
    DetachableTabWidget tabs;
    tabs.setProperty("ID", QStringLiteral("Restore"));
    tabs.addTab(new QWidget, QStringLiteral("First"));
    tabs.addTab(new QWidget, QStringLiteral("Second"));
    tabs.addTab(new QWidget, QStringLiteral("Third"));
    const QRect saved(120, 130, 320, 240);
    // The key is the widget's "ID" property, a hyphen and the tab's text. "Second" is saved as
    // detached, "First" as attached, and "Third" has no entry, so only index 1 may end up
    // detached.
    settings()->saveDetachableTabSettings({QStringLiteral("Restore-Second"), true, saved, false});
    settings()->saveDetachableTabSettings({QStringLiteral("Restore-First"), false, QRect(1, 2, 3, 4), false});
    m_window = std::make_unique<MainWindow>();
    QVERIFY(!tabs.isDetached(0));
    QVERIFY(tabs.isDetached(1));
    QVERIFY(!tabs.isDetached(2));
    QWidget *window = tabs.tabWindow(1);
    QVERIFY(window->isWindow());
    QVERIFY(!window->isVisible());
    QCOMPARE(window->geometry(), saved);
    // The tab widget is a local and ends with this function, whereas the window would last until
    // cleanup(); it is dropped here so that it goes first.
    m_window.reset();
}

void TestMainWindow::waitForConnectionRequests()
{
    AnswerMarker marker;
    // The answer comes from the communication thread's work, and the wait below keeps the event
    // loop running so that it can be delivered to the marker.
    m_communicator->registerModelNameCommand(&marker, SLOT(onName(QString)), Qt::AutoConnection);
    QTRY_VERIFY_WITH_TIMEOUT(marker.answered, 10000);
}

void TestMainWindow::transferPageListsTheCategories()
{
    auto *combo = child<DataCategoryComboBox>("comboBoxNormal");
    QVERIFY(child("pageTransfer")->isAncestorOf(combo));
    QCOMPARE(combo->categoryMask(), QStringList{"ALL"});
    QCOMPARE(combo->toolTip(), QStringLiteral("User Data Category"));
    QCOMPARE(combo->iconSize(), QSize(20, 20));
    QCOMPARE(combo->minimumHeight(), 24);
    QCOMPARE(combo->maximumHeight(), 24);

    QList<const data::DataCategory *> expected;
    // The combo box must list the current model's categories in table order without "ALL", the one
    // its mask names.
    for (const data::CategoryAreaRange &row : data::currentKeyboardInfo()->categoryTable()) {
        if (row.category->keyName() != QLatin1String("ALL"))
            expected.append(row.category);
    }
    QCOMPARE(combo->count(), expected.size());
    for (int row = 0; row < combo->count(); ++row)
        QCOMPARE(combo->categoryAt(row), expected.at(row));
    // Filled while the window was built and announced when it was ready.
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(combo->lastCategory(), expected.first());
    QSignalSpy announced(combo, &DataCategoryComboBox::currentCategoryChanged);
    // The first announcement was made before a spy could be attached, so the signal is sent again
    // to observe it.
    emit m_window->constructed();
    QCOMPARE(announced.count(), 1);
    QCOMPARE(announced.first().first().value<data::const_DataCategory *>(), expected.first());

    auto *reload = child<ReloadButton>("transferReloadButton");
    QVERIFY(child("frame_2")->isAncestorOf(reload));
    QCOMPARE(reload->toolTip(), QStringLiteral("Reload"));
    QCOMPARE(reload->minimumSize(), QSize(34, 34));
    QCOMPARE(reload->iconSize(), QSize(24, 24));
    QVERIFY(!reload->icon().isNull());
}

void TestMainWindow::reloadButtonRefillsAndChecksTheConnection()
{
    // Without a search a failed attempt is reported once.
    const QScopedValueRollback<bool> noSearch(settings()->midiAutoSearch, false);
    waitForConnectionRequests(); // the first attempt's late answer
    auto *combo = child<DataCategoryComboBox>("comboBoxNormal");
    // Row 2 is not the default, so a reload that fell back to the first category would show.
    combo->setCurrentIndex(2);
    const data::DataCategory *shown = combo->categoryAt(2);
    QVERIFY(!m_window->isConnected());
    // The spies start after the row was chosen and the first attempt answered, so they count only
    // what the click causes.
    QSignalSpy announced(combo, &DataCategoryComboBox::currentCategoryChanged);
    QSignalSpy failed(m_window.get(), &MainWindow::midiDeviceConnectionFailed);
    QSignalSpy succeeded(m_window.get(), &MainWindow::midiDeviceConnectionSucceeded);
    child<ReloadButton>("transferReloadButton")->click();
    QCOMPARE(announced.count(), 1);
    QCOMPARE(announced.first().first().value<data::const_DataCategory *>(), shown);
    QCOMPARE(combo->currentIndex(), 2);

    // One connection attempt, which fails without an instrument.
    waitForConnectionRequests();
    QCOMPARE(failed.count(), 1);
    QCOMPARE(succeeded.count(), 0);
    // Still one: the failed attempt must not fill the list and announce the category a second
    // time.
    QCOMPARE(announced.count(), 1);
}

void TestMainWindow::comingBackRefillsWithoutConnectionCheck()
{
    waitForConnectionRequests(); // the first attempt's late answer
    auto *combo = child<DataCategoryComboBox>("comboBoxNormal");
    // The transfer page has to be left first, since its button does nothing while it is the
    // current page.
    child<QToolButton>("toolButtonBackup")->click();
    QSignalSpy announced(combo, &DataCategoryComboBox::currentCategoryChanged);
    QSignalSpy failed(m_window.get(), &MainWindow::midiDeviceConnectionFailed);
    QSignalSpy succeeded(m_window.get(), &MainWindow::midiDeviceConnectionSucceeded);

    child<QToolButton>("toolButtonTransfer")->click();
    QCOMPARE(announced.count(), 1);
    QCOMPARE(announced.first().first().value<data::const_DataCategory *>(), combo->categoryAt(0));
    // A connection attempt would be answered late. Only after this wait do the zero counts show
    // that none was made.
    waitForConnectionRequests();
    QCOMPARE(failed.count(), 0);
    QCOMPARE(succeeded.count(), 0);
}

void TestMainWindow::unsavedSettingsAreReportedOnce()
{
    const QByteArray old = settingsFileContents();
    BoxWatcher watcher;
    {
        FileSizeLimit fullDisk(16);
        QVERIFY(fullDisk.isActive());
        // Differs from the geometry init() saved, so a write that got through would change the
        // file and fail the last comparison.
        settings()->windowGeometry = QRect(40, 50, 702, 504);
        QVERIFY(!settings()->save());
        m_window->close(); // saves the window state as the program ends
    }
    // Two saves fail, the explicit one and the one on closing, but together they bring up a single
    // box.
    QCOMPARE(watcher.seen.size(), 1);
    QVERIFY(watcher.seen.first().text.startsWith(QStringLiteral("File Write Error\n")));
    QVERIFY(watcher.seen.first().text.contains(QStringLiteral("settings.ini")));
    // Read after the size limit has ended with its block. The failed saves must leave the previous
    // file complete, not cut short.
    QCOMPARE(settingsFileContents(), old);
}

// The first size is the one init() saves, the second the window's minimum size checked in
// stateAfterConstruction().
void TestMainWindow::preferenceTextsShowWhole_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("default size") << QSize(702, 504);
    QTest::newRow("minimum size") << QSize(640, 480);
}

// Every text of the preference page shows whole and without scrolling: no
// label, button or box is squeezed below the size its text needs, and each
// lies inside the visible part of the page.
void TestMainWindow::preferenceTextsShowWhole()
{
    QFETCH(QSize, size);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->resize(size);
    child<QToolButton>("toolButtonPreference")->click();
    // Layout changes are posted as events; delivering them now gives the widgets their final
    // places before they are measured.
    QCoreApplication::sendPostedEvents();
    // Makes sure that neither the platform nor a larger minimum size changed the size under test.
    QCOMPARE(m_window->size(), size);
    const auto *area = child<QScrollArea>("scrollArea");
    const QWidget *viewport = area->viewport();
    // Collects the names so that the end of the test can show the loop really reached the texts; a
    // loop that found no widgets would otherwise pass.
    QStringList checked;
    for (QWidget *widget : child("pagePreference")->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(m_window.get())
            || !(qobject_cast<QLabel *>(widget) || qobject_cast<QAbstractButton *>(widget)
                 || qobject_cast<QGroupBox *>(widget)))
            continue;
        const QByteArray name = widget->objectName().toLatin1();
        const QSize needed = widget->minimumSizeHint();
        QVERIFY2(widget->width() >= needed.width() && widget->height() >= needed.height(), name);
        // Position in the viewport's coordinates, which needs the widget to lie inside that
        // viewport. In one 600 wide, a label at x 500 with width 120 ends at 619, beyond the last
        // column 599, and fails.
        const QRect shown(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
        QVERIFY2(viewport->rect().contains(shown), name);
        checked.append(widget->objectName());
    }
    // The texts that were cut before, among them.
    QVERIFY(checked.contains("phraseConvertStartFirstNoteMeasure"));
    QVERIFY(checked.contains("phraseConvertEventSostenuto"));
}

// Creates the QApplication that widgets need, and that the communicator's constructor asks for,
// before any test runs.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
