/*
 * Drives the backup page of the real main window through its buttons, its file list and synthetic
 * drops, against an instrument on a loopback pair. Tests fill the instrument's memory with a
 * pattern, put files into the rig's data folder, build the window and open the page with
 * showBackupPage(). A backup is compared with the image that backupblocks::fill() returned, a
 * restore with the image read back from the instrument, and the boxes shown are checked through
 * BoxWatcher. Other tests silence the instrument, unplug it or hang one request to see how a
 * transfer ends. The rig starts once for the run, while cleanup() waits for a running transfer
 * before it tears the window down.
 */
#include "alldatareceivebutton.h"
#include "alldatasendbutton.h"
#include "backupblocks.h"
#include "boxwatcher.h"
#include "bulkdumpcommand.h"
#include "commandprogressindicator.h"
#include "datacategories.h"
#include "keyboardcommunicator.h"
#include "keyboardentiretylabel.h"
#include "loopbackwindow.h"
#include "mainwindow.h"
#include "messagedialog.h"
#include "mimedata.h"
#include "pctreeview.h"
#include "receiveddata.h"
#include "reloadbutton.h"
#include "sentlog.h"
#include "settings.h"
#include "syntheticdrop.h"
#include "sysexmessage.h"
#include "systemparametercommand.h"
#include "trashlabel.h"

#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace kez::dman;
using namespace kez::dman::gui;

namespace {

// A whole backup or restore on the loopback instrument takes seconds.
constexpr int BackupTimeoutMs = 180000;
// The day the date source reports during the run. Its two-digit year, month and day make the
// 150428 in BackupName, so the name of a new backup is known beforehand.
const QDate BackupDay(2015, 4, 28);
const QString BackupName = QStringLiteral("QZ-N5_150428.ZAL");

} // namespace

// The backup page in the built window, the instrument on a loopback pair.
class TestMainWindowBackup : public QObject
{
    Q_OBJECT
public:
    static void initMain() { qputenv("LC_ALL", "C.UTF-8"); }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void pageIsInPlace();
    void listShowsBackupsOnEachVisit();
    void backupNamesShowWholeAtTheDefaultSize();
    void sendButtonFollowsTheSelection();
    void fileDroppedOnThePictureIsRestored();
    void pictureDroppedOnTheListStartsABackup();
    void disconnectedInstrumentDisablesThePage();
    void backupAndRestoreThroughTheButtons();
    void vanishingInstrumentEndsTheTransfer_data();
    void vanishingInstrumentEndsTheTransfer();
    void hungNameReadAfterTheBackupIsTold_data();
    void hungNameReadAfterTheBackupIsTold();

private:
    // The search starts at the page and not at the window, so a widget of the same name on another
    // page cannot be picked up. The default type serves tests that only look at general state such
    // as isEnabled().
    template<typename T = QWidget>
    T *child(const char *name) const
    {
        T *widget = page() ? page()->findChild<T *>(QLatin1String(name)) : nullptr;
        Q_ASSERT(widget);
        return widget;
    }
    QWidget *page() const { return m_rig.window->findChild<QWidget *>(QStringLiteral("pageBackup")); }
    PcTreeView *list() const { return child<PcTreeView>("pcBackupFileTreeView"); }
    // Looked up from the window and not through child(), which sees only what lies below the page.
    // There is no assertion here, so a missing widget comes back as null.
    CommandProgressIndicator *indicator() const
    {
        return m_rig.window->findChild<CommandProgressIndicator *>(QStringLiteral("commandProgressIndicator"));
    }
    QWidget *modeButtons() const { return m_rig.window->findChild<QWidget *>(QStringLiteral("frameModeChanger")); }
    void build() { m_rig.build(); }
    void showBackupPage();
    void showTransferPage();
    QString dataFile(const QString &name) const { return QDir(m_rig.data->path()).filePath(name); }
    QStringList listed() const { return loopbackwindow::listedNames(list()); }
    // Selects the listed files of these names at once.
    void select(const QStringList &names);
    qztest::VirtualInstrument &instrument() { return m_rig.instrument(); }

    loopbackwindow::WindowRig m_rig;
};

void TestMainWindowBackup::initTestCase()
{
    QVERIFY(m_rig.start());
    // Installed before a window exists, so each backup in the run is named after the same day.
    // cleanupTestCase() clears it again.
    setDateSource([] { return BackupDay; });
}

void TestMainWindowBackup::cleanupTestCase()
{
    m_rig.stop();
    setDateSource({});
}

void TestMainWindowBackup::init()
{
    m_rig.prepare();
}

void TestMainWindowBackup::cleanup()
{
    // A test can fail before it has built its window, and indicator() would then dereference null.
    // Otherwise a transfer still under way gets time to end before the window is destroyed.
    if (m_rig.window)
        QTRY_VERIFY_WITH_TIMEOUT(!indicator()->isVisible(), BackupTimeoutMs);
    m_rig.tearDown();
    // One test raises this static default to ten minutes. Putting it back here covers a failure in
    // the middle of that test too, as QTest runs cleanup() either way.
    comm::BulkDumpCommand::setDefaultReplyTimeout(comm::BulkDumpCommand::DefaultReplyTimeout);
}

void TestMainWindowBackup::showBackupPage()
{
    // The spy has to exist before the click, because the transition is counted straight after it,
    // without waiting. Exactly one is expected for each visit.
    QSignalSpy shown(m_rig.window.get(), &MainWindow::backupModeTransitioned);
    m_rig.window->findChild<QToolButton *>(QStringLiteral("toolButtonBackup"))->click();
    QCOMPARE(shown.size(), 1);
}

void TestMainWindowBackup::showTransferPage()
{
    m_rig.window->findChild<QToolButton *>(QStringLiteral("toolButtonTransfer"))->click();
}

void TestMainWindowBackup::select(const QStringList &names)
{
    const QAbstractItemModel *model = list()->model();
    // The rows are gathered first and applied in one call, so the selection goes from old to new
    // without passing through states with only some of the rows. Names that are not listed are
    // skipped silently.
    QItemSelection rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (names.contains(model->index(row, 0).data().toString()))
            rows.select(model->index(row, 0), model->index(row, 0));
    }
    // The ranges cover column 0 alone; the Rows flag widens them to whole rows, and ClearAndSelect
    // drops what was selected before.
    list()->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TestMainWindowBackup::pageIsInPlace()
{
    struct Expected
    {
        const char *name;
        const char *className;
        // Serves twice: for command buttons it is also the expected button text.
        const char *toolTip;
    };
    static constexpr Expected widgets[] = {
        {"backupReloadButton", "kez::dman::gui::ReloadButton", "Reload"},
        {"trashLabel_4", "kez::dman::gui::TrashLabel", "Trash Box"},
        {"pcBackupFileTreeView", "kez::dman::gui::PcTreeView", ""},
        {"saveBackupPushButton", "kez::dman::gui::AllDataReceiveButton", "Receive Backup Data"},
        {"loadBackupPushButton", "kez::dman::gui::AllDataSendButton", "Send Backup Data"},
        {"labelBackupKeyboardName", "QLabel", ""},
        {"backupDataKeyboardLabel", "kez::dman::gui::KeyboardEntiretyLabel", ""},
        {"widgetBackupKeyboard", "QWidget", ""},
        {"widgetBackupSendReceive", "QWidget", ""},
    };
    build();
    showBackupPage();
    for (const Expected &expected : widgets) {
        QWidget *widget = child(expected.name);
        // Compares the exact class. child() alone would not do, since it asks for a QWidget here
        // and accepts anything derived from it.
        QCOMPARE(widget->metaObject()->className(), expected.className);
        QCOMPARE(widget->toolTip(), QLatin1String(expected.toolTip));
        // A widget counts as visible only when its parents are shown too, so the page has to be
        // the current one by now.
        QVERIFY2(widget->isVisible(), expected.name);
        if (auto *button = qobject_cast<QToolButton *>(widget)) {
            QVERIFY(!button->icon().isNull());
            QCOMPARE(button->iconSize(), QSize(24, 24));
        }
        if (auto *button = qobject_cast<AbstractCommandButton *>(widget)) {
            QCOMPARE(button->size(), QSize(34, 34));
            QCOMPARE(button->text(), QLatin1String(expected.toolTip));
        }
    }
    auto *picture = child<KeyboardEntiretyLabel>("backupDataKeyboardLabel");
    QVERIFY(!picture->pixmap().isNull());
    QVERIFY(picture->acceptDrops());
    QVERIFY(picture->dragEnabled());
    QVERIFY(!child<QLabel>("trashLabel_4")->pixmap().isNull());
    QCOMPARE(child<QLabel>("labelBackupKeyboardName")->text(), QStringLiteral("QZ-N5"));
    QCOMPARE(child<QLabel>("label_2")->text(), QStringLiteral("PC Backup Files"));
    QVERIFY(list()->isSortingEnabled());
    QVERIFY(list()->header()->isSortIndicatorShown());
    QCOMPARE(list()->selectionMode(), QAbstractItemView::ExtendedSelection);
    QVERIFY(list()->dragEnabled());
    QVERIFY(list()->acceptDrops());
    QVERIFY(page()->grab().save(QDir(QStringLiteral(QZ_GRAB_DIR)).filePath(QStringLiteral("backuppage.png"))));
}

// At the default window size a backup's whole name shows: the name column
// takes its contents' width.
void TestMainWindowBackup::backupNamesShowWholeAtTheDefaultSize()
{
    writeBytes(dataFile("QZ-N5_261213.ZAL"), "a");
    writeBytes(dataFile("QZ-N5_261213(2).ZAL"), QByteArray(917556, 'b')); // a whole-memory backup's size
    // Set before build() so that the window can start from it; the explicit resize afterwards
    // makes sure of the 800 x 600 the widths are measured at.
    kez::dman::etc::Settings::instance()->windowGeometry = QRect(0, 0, 800, 600);
    build();
    m_rig.window->resize(800, 600);
    showBackupPage();
    QTRY_VERIFY(list()->isVisible());
    const QStringList names = listed();
    QCOMPARE(names.size(), 2);
    // The row is found by name, so the test does not depend on how the list is sorted.
    const QModelIndex longest = list()->model()->index(int(names.indexOf(QStringLiteral("QZ-N5_261213(2).ZAL"))), 0);
    // The icon stands in front of the name in the same cell, so its width is added. The cell must
    // be strictly wider than this sum, and the check is repeated because column widths may settle
    // later.
    const int needed = list()->fontMetrics().horizontalAdvance(longest.data().toString()) + list()->iconSize().width();
    QTRY_VERIFY2(list()->visualRect(longest).width() > needed,
             qPrintable(QStringLiteral("%1 <= %2").arg(list()->visualRect(longest).width()).arg(needed)));
    // The size beside it shows whole too, inside the list's viewport.
    const QModelIndex size = longest.siblingAtColumn(1);
    const QRect sizeRect = list()->visualRect(size);
    QVERIFY2(sizeRect.width() > list()->fontMetrics().horizontalAdvance(size.data().toString()),
             qPrintable(size.data().toString()));
    // One pixel of overhang at the right is allowed: a column at x = 300 with width 100 ends at
    // pixel 399, is shortened to 398 and still fits a viewport 399 pixels wide.
    QVERIFY(list()->viewport()->rect().contains(sizeRect.adjusted(0, 0, -1, 0)));
    // Wide columns must not have been paid for by a wider window.
    QCOMPARE(m_rig.window->width(), 800);
    QVERIFY(page()->grab().save(QDir(QStringLiteral(QZ_GRAB_DIR)).filePath(QStringLiteral("backuppage800.png"))));
}

void TestMainWindowBackup::listShowsBackupsOnEachVisit()
{
    writeBytes(dataFile("a.ZAL"), "a");
    // Neither this file nor the text file may appear: the list takes only the .ZAL files of its
    // category.
    writeBytes(dataFile("b.ZPF"), "b");
    writeBytes(dataFile("notes.txt"), "c");
    build();
    QCOMPARE(list()->category(), data::AllDataCategory::instance());
    QCOMPARE(listed(), QStringList{"a.ZAL"});

    writeBytes(dataFile("c.ZAL"), "c");
    showBackupPage();
    QCOMPARE(listed(), (QStringList{"a.ZAL", "c.ZAL"}));
    // Written while the page is open. The test then leaves and comes back, as it is the next visit
    // that has to list the file.
    writeBytes(dataFile("d.ZAL"), "d");
    showTransferPage();
    showBackupPage();
    QCOMPARE(listed(), (QStringList{"a.ZAL", "c.ZAL", "d.ZAL"}));
}

void TestMainWindowBackup::sendButtonFollowsTheSelection()
{
    for (const char *name : {"a.ZAL", "b.ZAL"})
        writeBytes(dataFile(name), "x");
    build();
    showBackupPage();
    auto *send = child<AllDataSendButton>("loadBackupPushButton");
    QVERIFY(!send->isEnabled());
    select({"b.ZAL"});
    QVERIFY(send->isEnabled());
    QCOMPARE(send->sendFilePath(), dataFile("b.ZAL"));
    select({"a.ZAL", "b.ZAL"});
    QVERIFY(!send->isEnabled());
    // With two files selected the button is disabled but still holds the path of the last single
    // selection, so the path alone does not tell whether there is something to send.
    QCOMPARE(send->sendFilePath(), dataFile("b.ZAL"));
    list()->clearSelection();
    QVERIFY(!send->isEnabled());
}

// A backup file dragged from the list onto the instrument's picture asks to
// restore it, whatever the list selects.
void TestMainWindowBackup::fileDroppedOnThePictureIsRestored()
{
    backupblocks::writeFile(dataFile("x.ZAL"), backupblocks::fill(instrument(), 1));
    writeBytes(dataFile("y.ZAL"), "y");
    build();
    showBackupPage();
    // A different file is selected on purpose: a restore that went by the selection would ask
    // about y.ZAL and fail the text check below.
    select({"y.ZAL"});
    auto *send = child<AllDataSendButton>("loadBackupPushButton");
    QSignalSpy registered(send, &AbstractCommandButton::newCommandRegistered);
    data::MimeData payload(list());
    payload.filePaths = {dataFile("x.ZAL")};
    payload.setUrls({QUrl::fromLocalFile(dataFile("x.ZAL"))});
    // Created before the drop, since the question comes up and is answered while dropOn() is still
    // running. The answer No must leave no command registered.
    BoxWatcher watcher(QMessageBox::No);
    auto *picture = child<KeyboardEntiretyLabel>("backupDataKeyboardLabel");
    dropOn(picture, picture->rect().center(), &payload);
    QCOMPARE(watcher.seen.size(), 1);
    QCOMPARE(watcher.seen.first().text, QStringLiteral("Restore from \"x.ZAL\",\nSure?"));
    QCOMPARE(registered.size(), 0);
}

void TestMainWindowBackup::pictureDroppedOnTheListStartsABackup()
{
    // fill() writes a pattern into the instrument's memory and returns the bytes expected in the
    // backup file. The number selects the pattern.
    const QByteArray image = backupblocks::fill(instrument(), 2);
    build();
    showBackupPage();
    auto *receive = child<AllDataReceiveButton>("saveBackupPushButton");
    QSignalSpy started(receive, &AbstractCommandButton::commandStarted);
    QSignalSpy finished(receive, &AbstractCommandButton::commandFinished);
    BoxWatcher watcher;
    data::MimeData payload(child<KeyboardEntiretyLabel>("backupDataKeyboardLabel"));
    payload.trashable = false;
    dropOn(list()->viewport(), list()->viewport()->rect().center(), &payload);
    // wait() counts only signals that arrive after it is called, so the command has to start from
    // the event loop and not inside dropOn().
    QVERIFY(started.wait(10000));
    QCOMPARE(started.first().first().toString(), QStringLiteral("Receiving Backup Data"));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, BackupTimeoutMs);
    QCOMPARE(listed(), QStringList{BackupName});
    QCOMPARE(backupblocks::fileData(dataFile(BackupName)), image);
    QVERIFY(watcher.seen.isEmpty());
}

void TestMainWindowBackup::disconnectedInstrumentDisablesThePage()
{
    build();
    showBackupPage();
    // Both parts are checked as enabled first, so that finding them disabled below shows the
    // effect of the silence.
    QVERIFY(child("widgetBackupKeyboard")->isEnabled());
    QVERIFY(child("widgetBackupSendReceive")->isEnabled());
    qztest::InstrumentFaults silence;
    silence.silent = true;
    instrument().setFaults(silence);
    // The reload button is what makes the window notice the silence. The state is read straight
    // after the click, so the window must have given up on the instrument by then.
    child<ReloadButton>("backupReloadButton")->click();
    QVERIFY(!m_rig.window->isConnected());
    QCOMPARE(child<QLabel>("labelBackupKeyboardName")->text(), QStringLiteral("<Disconnected>"));
    QVERIFY(!child("widgetBackupKeyboard")->isEnabled());
    QVERIFY(!child("widgetBackupSendReceive")->isEnabled());
    // The list stays usable, since the files on the PC do not depend on the instrument.
    QVERIFY(list()->isEnabled());
}

// A backup through the receive button, then a restore of it through the send
// button over changed instrument memory.
void TestMainWindowBackup::backupAndRestoreThroughTheButtons()
{
    const QByteArray image = backupblocks::fill(instrument(), 3);
    build();
    showBackupPage();
    auto *receive = child<AllDataReceiveButton>("saveBackupPushButton");
    QSignalSpy started(receive, &AbstractCommandButton::commandStarted);
    QSignalSpy finished(receive, &AbstractCommandButton::commandFinished);
    BoxWatcher watcher(QMessageBox::Yes);
    receive->click();
    // Page and mode buttons are locked by the click itself, before the command has reported its
    // start.
    QVERIFY(!modeButtons()->isEnabled());
    QVERIFY(!page()->isEnabled());
    QVERIFY(started.wait(10000));
    QCOMPARE(started.first().first().toString(), QStringLiteral("Receiving Backup Data"));
    QVERIFY(indicator()->isVisible());
    QVERIFY(!indicator()->findChild<QProgressBar *>(QStringLiteral("progressBarTotal"))->isVisible());
    QVERIFY(indicator()->findChild<QProgressBar *>(QStringLiteral("progressBarCurrent"))
                ->format()
                .startsWith(QStringLiteral("Receiving Backup Data")));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, BackupTimeoutMs);
    // The finish signal does not unlock the window yet. Page and mode buttons come back only once
    // the indicator has gone, which is why the test waits for that before it checks them again.
    QVERIFY(!modeButtons()->isEnabled());
    QVERIFY(!page()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!indicator()->isVisible(), BackupTimeoutMs);
    QVERIFY(modeButtons()->isEnabled());
    QVERIFY(page()->isEnabled());
    QCOMPARE(listed(), QStringList{BackupName});
    QCOMPARE(backupblocks::fileData(dataFile(BackupName)), image);

    QVERIFY(instrument().waitIdle(5000));
    // This call also overwrites the memory, so it is a step of the test and not just a check. As
    // the new pattern differs from the image, the restore cannot pass by leaving the memory as it
    // was.
    QVERIFY(backupblocks::fill(instrument(), 9) != image);
    select({BackupName});
    auto *send = child<AllDataSendButton>("loadBackupPushButton");
    QSignalSpy sent(send, &AbstractCommandButton::commandFinished);
    send->click();
    // The question is modal and is answered within click(), so it has been seen by the time
    // click() returns.
    QCOMPARE(watcher.seen.size(), 1);
    QCOMPARE(watcher.seen.first().text, QStringLiteral("Restore from \"%1\",\nSure?").arg(BackupName));
    QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 1, BackupTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!indicator()->isVisible(), BackupTimeoutMs);
    // The sender may finish while the instrument is still storing data, so the memory is read only
    // once the instrument is idle.
    QVERIFY(instrument().waitIdle(5000));
    QCOMPARE(backupblocks::image(instrument()), image);
    // Still the one question from before: the restore itself must not have brought up a box.
    QCOMPARE(watcher.seen.size(), 1);
}

void TestMainWindowBackup::vanishingInstrumentEndsTheTransfer_data()
{
    QTest::addColumn<bool>("restore");
    QTest::addColumn<QString>("detail");
    QTest::newRow("backup") << false << QStringLiteral("No backup file was written.");
    // The text stops before the block number, so the check does not depend on which block was
    // being sent.
    QTest::newRow("restore") << true << QStringLiteral("The restore stopped in block ");
}

// The instrument unplugged in the middle of a transfer whose replies would
// be waited for far longer than this test waits: the transfer ends because
// the port is gone, tells so, and the window goes on.
void TestMainWindowBackup::vanishingInstrumentEndsTheTransfer()
{
    QFETCH(bool, restore);
    QFETCH(QString, detail);

    // Ten minutes, against waits of 30 and 20 seconds below. A transfer that ended only through
    // its reply timeout would therefore fail the test.
    comm::BulkDumpCommand::setDefaultReplyTimeout(600000);
    build();
    backupblocks::writeFile(dataFile("old.ZAL"), backupblocks::fill(instrument(), 4));
    // The memory gets another pattern than old.ZAL holds.
    backupblocks::fill(instrument(), 1);
    showBackupPage(); // lists the new file
    // The two button classes need a common type for the conditional operator, so one side is cast
    // to the base class and the other converts to it.
    auto *button = restore ? static_cast<AbstractCommandButton *>(child<AllDataSendButton>("loadBackupPushButton"))
                           : child<AllDataReceiveButton>("saveBackupPushButton");
    QSignalSpy finished(button, &AbstractCommandButton::commandFinished);
    // Answers in the order the boxes come: a restore first asks its question and then shows the
    // error, while a backup shows only the error. The box counts 2 and 1 below follow from this.
    BoxWatcher watcher(restore ? QList<QMessageBox::StandardButton>{QMessageBox::Yes, QMessageBox::Ok}
                               : QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    qztest::SentLog sent(kez::dman::comm::KeyboardCommunicator::instance()->deviceHandler());
    select({"old.ZAL"});
    // Well into the transfer the instrument goes, as it hears the twelfth of
    // the program's packets or of its acknowledgements.
    const int lastHeardKind = restore ? sysex::MsgKind::HBS : sysex::MsgKind::ACK;
    constexpr int LastHeardCount = 12;
    m_rig.loopback->vanishAfter(LastHeardCount, lastHeardKind);
    button->click();
    QTRY_VERIFY_WITH_TIMEOUT(m_rig.loopback->hasVanished(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!indicator()->isVisible(), 20000);

    QVERIFY(!m_rig.window->isConnected());
    QCOMPARE(watcher.seen.size(), restore ? 2 : 1);
    const QString text = watcher.seen.last().text;
    QVERIFY2(text.startsWith(QStringLiteral("Communication Error\n")), qPrintable(text));
    QVERIFY2(text.contains(comm::AbstractCommand::disconnectedText()), qPrintable(text));
    QVERIFY2(text.contains(detail), qPrintable(text));
    // Nothing was asked for again after the last message the instrument heard.
    int heard = 0;
    // Messages are counted up to the twelfth of the chosen kind, and the check starts with the one
    // after it: the twelfth itself raises heard from 11 to 12 in the else branch, and the next
    // message is the first to be tested.
    for (const auto &message : sent.messages()) {
        const int kind = quint8(message.second.at(sysex::KindOffset));
        if (heard == LastHeardCount)
            QVERIFY2(kind != sysex::MsgKind::ERR && kind != sysex::MsgKind::RJC && kind != sysex::MsgKind::SBS,
                     qPrintable(QString::number(kind)));
        else if (kind == lastHeardKind)
            ++heard;
    }
    // Without this a log with fewer than twelve such messages would pass, because the check in the
    // loop would never have run.
    QCOMPARE(heard, LastHeardCount);
    // A backup that was cut off must not leave a file of its own in the list.
    QCOMPARE(listed(), QStringList{"old.ZAL"});
    // The window answers: the page and the mode buttons work again.
    QVERIFY(modeButtons()->isEnabled());
    showTransferPage();
    showBackupPage();
}

void TestMainWindowBackup::hungNameReadAfterTheBackupIsTold_data()
{
    QTest::addColumn<bool>("cancel"); // answered Yes while the name read waits
    QTest::newRow("kept") << false;
    QTest::newRow("cancelled") << true;
}

// The instrument hangs at the read of the data's name once its whole memory
// is in. One box says so and that the backup was kept whole. A Cancel while
// that read waits ends it at once: nothing is kept, and no box tells of a
// silence the read did not wait out.
void TestMainWindowBackup::hungNameReadAfterTheBackupIsTold()
{
    QFETCH(bool, cancel);

    // The name read waits long enough for the Cancel to come well before it ends.
    const int replyTimeout = comm::AbstractCommand::defaultParameterReplyTimeout();
    if (cancel)
        comm::AbstractCommand::setDefaultParameterReplyTimeout(2000);
    // The timeout is a static default shared with the other tests. The guard puts it back on each
    // way out, including the return taken by a failed check and the early one in the cancel case.
    const auto restore = qScopeGuard([replyTimeout] {
        comm::AbstractCommand::setDefaultParameterReplyTimeout(replyTimeout);
    });
    const QByteArray image = backupblocks::fill(instrument(), 5);
    build();
    showBackupPage();
    QVERIFY(m_rig.loopback->settle(5000));
    qztest::InstrumentFaults hang;
    // With 0 answers before the hang, the very first request for this name already goes
    // unanswered. The fault is set after settle(), so it does not strike while the window is still
    // being set up.
    hang.answersBeforeHang.insert(comm::SystemParameterCommand::CurrentPsName, 0);
    instrument().setFaults(hang);
    // The cancel case waits for the name request to show up in the transcript, so requests from
    // before the backup must not be left in it.
    instrument().clearTranscript();
    BoxWatcher boxes(cancel ? QList<QMessageBox::StandardButton>{QMessageBox::Yes}
                            : QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    auto *receive = child<AllDataReceiveButton>("saveBackupPushButton");
    QSignalSpy finished(receive, &AbstractCommandButton::commandFinished);
    QSignalSpy reported(MessageDialog::instance(), qOverload<int, const QVariant &>(&MessageDialog::requested));

    receive->click();
    if (cancel) {
        // The request has been heard but will not be answered, so the Cancel is sure to fall into
        // the waiting read and not into the memory transfer before it.
        QTRY_VERIFY_WITH_TIMEOUT(instrument().requestedIds().contains(comm::SystemParameterCommand::CurrentPsName),
                                 BackupTimeoutMs);
        indicator()->findChild<QPushButton *>(QStringLiteral("cancelPushButton"))->click();
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen.first().text, QStringLiteral("Cancel?"));
    }
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, BackupTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!indicator()->isVisible(), BackupTimeoutMs);
    if (cancel) {
        // The button asks for its box before it tells of its finish.
        QCOMPARE(reported.size(), 0);
        QCOMPARE(boxes.seen.size(), 1);
        // Even though the whole memory had come in, a cancelled backup leaves no file in the data
        // folder.
        QCOMPARE(QDir(m_rig.data->path()).entryList(QDir::Files), QStringList());
        return;
    }
    QCOMPARE(reported.size(), 1);
    QTRY_COMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen.last().text,
             QStringLiteral("Communication Error\nThe instrument stopped answering once the data was in, before it "
                            "told the data's name.\nThe backup was saved whole in \"%1\".")
                 .arg(BackupName));
    // The folder itself is looked at as well as the list, since the list would not show a leftover
    // file with another ending.
    QCOMPARE(QDir(m_rig.data->path()).entryList(QDir::Files), QStringList{BackupName});
    QCOMPARE(listed(), QStringList{BackupName});
    QCOMPARE(backupblocks::fileData(dataFile(BackupName)), image);
}

QTEST_MAIN(TestMainWindowBackup)
#include "tst_mainwindowbackup.moc"
