/*
 * Runs the package-transfer page against a virtual instrument on a loopback pair: packages are
 * written to the data folder, picked in the list or dropped on the instrument's picture, and
 * followed through the question box and the progress indicator until the send is over. One rig
 * serves the whole run; it is started once, then prepared and torn down around each test. The
 * tests call build() themselves, so that those which need packages in the folder can write them
 * before the window exists. The last test turns to the package-edit page and checks that its
 * overview tree follows a drop on its contents list.
 */
#include "../data/datafileimages.h"
#include "../data/slotpackage.h"
#include "boxwatcher.h"
#include "gridcells.h"
#include "commandprogressindicator.h"
#include "datacategories.h"
#include "datacategorycomboboxforpackage.h"
#include "datapackageallcontentstreeview.h"
#include "datapackagecontentstreeview.h"
#include "datapackagefiletreeview.h"
#include "devicenotifier.h"
#include "keyboardcommunicator.h"
#include "keyboardentiretylabel.h"
#include "keyboardinfo.h"
#include "loopbackinstrument.h"
#include "loopbackwindow.h"
#include "mainwindow.h"
#include "mimedata.h"
#include "packagedatasendbutton.h"
#include "syntheticdrop.h"
#include "tonedatacategories.h"

#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

using namespace kez::dman;
using namespace kez::dman::gui;

namespace {

// Length of what precedes the body in a phrase file image; cut off before comparing with the
// instrument's memory, which holds the body alone.
constexpr int PhraseHeader = 28;
// An upper limit and not a delay: the waits end as soon as the send is done.
constexpr int SendTimeoutMs = 60000;

QByteArray phraseFile(int bodySize)
{
    QByteArray body(bodySize, '\0');
    // Gives 7, 38, 69, 100, 3 and so on: the fifth value is 131, masked to 3. The mask keeps the
    // bytes within 0 to 127, the range of a MIDI data byte. The pattern repeats only after 128
    // bytes, so a lost or swapped stretch normally shows up in the comparison.
    for (int i = 0; i < bodySize; ++i)
        body[i] = char((i * 31 + 7) & 0x7F);
    return singleBodyImage("ZPH", 0, sysex::PS::PhraseDir, body);
}

// Counts the children a widget gets: a drag it starts makes its payload and
// the drag itself children of it.
class ChildCounter : public QObject
{
public:
    // Counts additions only; a child that is deleted again does not lower it, so even a drag that
    // has already ended leaves its trace.
    int children = 0;

protected:
    // Returning false passes the event on, so the watched widget behaves as it would without the
    // filter.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded)
            ++children;
        return false;
    }
};

} // namespace

// The package-transfer page in the built window, and the package-edit page's
// overview; the instrument on a loopback pair.
class TestMainWindowPackageTransfer : public QObject
{
    Q_OBJECT
public:
    // Runs before QTEST_MAIN creates the application, which then starts with this locale.
    static void initMain() { qputenv("LC_ALL", "C.UTF-8"); }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void pageWidgets();
    void listedPackageIsSentWithTheIndicatorCounting();
    void droppedPackageAsksToSend();
    void disconnectedInstrumentSideIsDisabled();
    void overviewFollowsThePackageEditPage();

private:
    // The page name is a parameter because some tests also look at the package-edit page. A
    // missing page yields a null widget, so the one assert reports a wrong page name and a wrong
    // widget name alike.
    template<typename T = QWidget>
    T *child(const char *name, const char *pageName = "pagePackageTransfer") const
    {
        auto *page = m_rig.window->findChild<QWidget *>(QLatin1String(pageName));
        T *widget = page ? page->findChild<T *>(QLatin1String(name)) : nullptr;
        Q_ASSERT(widget);
        return widget;
    }
    // Not part of init(): a test may first have to put packages into the data folder.
    void build() { m_rig.build(); }
    void visit(const char *modeButton);
    QString dataPath() const { return m_rig.data->path(); }
    QStringList listed() const;
    qztest::VirtualInstrument &instrument() { return m_rig.instrument(); }
    // Searched from the window, because the indicator does not belong to one page.
    CommandProgressIndicator *indicator() const
    {
        return m_rig.window->findChild<CommandProgressIndicator *>(QStringLiteral("commandProgressIndicator"));
    }

    // Shared by the tests of the class; the window, the data folder and the instrument are reached
    // through it.
    loopbackwindow::WindowRig m_rig;
};

void TestMainWindowPackageTransfer::initTestCase()
{
    // If the rig does not start, the failure here keeps the tests from running.
    QVERIFY(m_rig.start());
}

void TestMainWindowPackageTransfer::cleanupTestCase()
{
    m_rig.stop();
}

void TestMainWindowPackageTransfer::init()
{
    m_rig.prepare();
}

void TestMainWindowPackageTransfer::cleanup()
{
    m_rig.tearDown();
}

// Takes the object name of a mode button and clicks it. Needs a built window, as the button is not
// checked for null.
void TestMainWindowPackageTransfer::visit(const char *modeButton)
{
    m_rig.window->findChild<QToolButton *>(QLatin1String(modeButton))->click();
}

// Reads the first column from top to bottom through the view's own model, so the names come in the
// order the list shows them.
QStringList TestMainWindowPackageTransfer::listed() const
{
    QStringList names;
    const QAbstractItemModel *model = child<DataPackageFileTreeView>("dataPackageFileTreeView")->model();
    for (int row = 0; row < model->rowCount(); ++row)
        names.append(model->index(row, 0).data().toString());
    return names;
}

void TestMainWindowPackageTransfer::pageWidgets()
{
    build();
    QWidget *page = m_rig.window->findChild<QWidget *>(QStringLiteral("pagePackageTransfer"));
    QGridLayout *grid = gridOf(page);
    QCOMPARE(grid->objectName(), QStringLiteral("gridLayout_12"));
    QCOMPARE(grid->spacing(), 0);
    QCOMPARE(grid->contentsMargins(), QMargins());
    // The bar spans the three columns below it: the package list, the send button and the
    // instrument.
    QCOMPARE(cellOf(grid, child("frame_15")), (QList<int>{0, 0, 1, 3}));
    QCOMPARE(cellOf(grid, child("widget_39")), (QList<int>{1, 0, 1, 1}));
    QCOMPARE(cellOf(grid, child("widgetPackageTransferSend")), (QList<int>{1, 1, 1, 1}));
    QCOMPARE(cellOf(grid, child("widgetPackageTransferKeyboard")), (QList<int>{1, 2, 1, 1}));

    QGridLayout *bar = gridOf(child("frame_15"));
    QCOMPARE(cellOf(bar, child("packageTransferReloadButton")), (QList<int>{2, 1, 1, 1}));
    QCOMPARE(cellOf(bar, child("trashLabel_14")), (QList<int>{2, 2, 1, 1}));
    QGridLayout *listColumn = gridOf(child("widget_39"));
    QCOMPARE(child<QLabel>("label_69")->text(), QStringLiteral("PC Package Files"));
    QVERIFY(!child<QLabel>("label_70")->pixmap().isNull());
    auto *list = child<DataPackageFileTreeView>("dataPackageFileTreeView");
    QCOMPARE(cellOf(listColumn, list), (QList<int>{1, 0, 1, 3}));
    QVERIFY(list->header()->isSortIndicatorShown());

    auto *send = child<PackageDataSendButton>("sendPackageButton");
    QCOMPARE(cellOf(gridOf(child("widgetPackageTransferSend")), send), (QList<int>{2, 0, 1, 1}));
    // Nothing is selected in the list yet, so there is nothing to send.
    QVERIFY(!send->isEnabled());
    QCOMPARE(send->size(), QSize(34, 34));
    QCOMPARE(send->iconSize(), QSize(24, 24));
    QVERIFY(!send->icon().isNull());
    QCOMPARE(send->toolTip(), QStringLiteral("Send Package Data"));
    QCOMPARE(gridOf(child("widgetPackageTransferSend"))->verticalSpacing(), 0);

    QGridLayout *keyboardColumn = gridOf(child("widgetPackageTransferKeyboard"));
    QVERIFY(!child<QLabel>("label_73")->pixmap().isNull());
    QCOMPARE(cellOf(keyboardColumn, child("frame_16")), (QList<int>{1, 0, 1, 1}));
    auto *label = child<KeyboardEntiretyLabel>("packageDataKeyboardLabel");
    QCOMPARE(cellOf(gridOf(child("frame_16")), label), (QList<int>{1, 1, 1, 1}));
    // The picture is a target only: packages can be dropped on it, but it starts no drag.
    // droppedPackageAsksToSend() tries out both.
    QVERIFY(label->acceptDrops());
    QVERIFY(!label->dragEnabled());
    const QString big = data::KeyboardInfo::firstSupportedInfo()->largeKeyboardImagePath();
    // The model's large picture, scaled with its proportions kept.
    QVERIFY(!label->pixmap().isNull());
    // The expected picture is scaled to the label's actual width with the same smooth
    // transformation, so it should match pixel for pixel; a stretched one would already differ in
    // height. Both go through toImage() because QPixmap has no comparison operator.
    QCOMPARE(label->pixmap().toImage(),
             QPixmap(big).scaledToWidth(label->pixmap().width(), Qt::SmoothTransformation).toImage());
    QCOMPARE(child<QLabel>("labelPackageKeyboardName")->text(), QStringLiteral("QZ-N5"));
    QCOMPARE(child<QLabel>("labelPackageKeyboardName")->alignment(), Qt::AlignCenter);

    // This tab widget is on the package-edit page, hence the explicit page name.
    auto *tabs = child<QTabWidget>("tabWidgetPackage", "pagePackageEdit");
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->widget(1)->objectName(), QStringLiteral("tabPackageAll"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("All Category"));
    QCOMPARE(tabs->currentIndex(), 0);
    auto *overview = child<DataPackageAllContentsTreeView>("treeViewPackageAllContents", "pagePackageEdit");
    // The overview is for reading: its rows cannot be selected or dragged away, though drops are
    // accepted.
    QCOMPARE(overview->selectionMode(), QAbstractItemView::NoSelection);
    QCOMPARE(overview->dragDropMode(), QAbstractItemView::DropOnly);
}

void TestMainWindowPackageTransfer::listedPackageIsSentWithTheIndicatorCounting()
{
    // Kept in a variable because the body is compared with the instrument's memory at the end.
    const QByteArray riff = phraseFile(500);
    writeSlotPackage(dataPath(), "Set.ZPK",
                     {{"SYNTH", 0, "Lead.ZSY", data::SynthDataCategory::instance()->emptyFileData(0)},
                      {"PATCH", 1, "Song.ZPF", data::PatchDataCategory::instance()->emptyFileData(0)},
                      {"PHRASE", 3, "Riff.ZPH", riff}});
    // A single byte is no package, yet the file is listed: the list goes by the suffix, in either
    // case, and not by the content.
    writeBytes(QDir(dataPath()).filePath("Other.zpk"), "x");
    build();
    visit("toolButtonPackageTransfer");
    // "Other.zpk" sorts before "Set.ZPK", so it is row 0 in the selections below although it was
    // written last.
    QCOMPARE(listed(), (QStringList{"Other.zpk", "Set.ZPK"}));
    auto *list = child<DataPackageFileTreeView>("dataPackageFileTreeView");
    auto *send = child<PackageDataSendButton>("sendPackageButton");
    QVERIFY(!send->isEnabled());
    // Select without Clear adds to the selection. With one row chosen the button is on, with two
    // it goes off, and after row 0 is taken out again only "Set.ZPK" in row 1 is left.
    list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QVERIFY(send->isEnabled());
    list->selectionModel()->select(list->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QVERIFY(!send->isEnabled());
    list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    QVERIFY(send->isEnabled());
    QCOMPARE(send->sendFilePath(), QDir(dataPath()).filePath("Set.ZPK"));

    auto *total = indicator()->findChild<QProgressBar *>(QStringLiteral("progressBarTotal"));
    QVERIFY(total);
    QStringList counts;
    // Connected before the click, so that the first step is not missed. The maximum is recorded
    // with each value, so a changed total would show as well.
    connect(total, &QProgressBar::valueChanged, this,
            [&](int value) { counts.append(QStringLiteral("%1/%2").arg(value).arg(total->maximum())); });
    QWidget *modes = m_rig.window->findChild<QWidget *>(QStringLiteral("frameModeChanger"));
    // Created before the click like the watcher below, so that both are ready when the send
    // begins.
    QSignalSpy hidden(indicator(), &CommandProgressIndicator::hided);
    BoxWatcher watcher(QMessageBox::Yes);
    send->click();
    QCOMPARE(watcher.seen.size(), 1);
    QCOMPARE(watcher.seen.first().text, QStringLiteral("Send Package \"Set.ZPK\",\nSure?"));
    // The total is the number of elements in the package: one synth, one patch, one phrase. The
    // zero is read from the text, since valueChanged reports only later steps.
    QCOMPARE(total->format(), QStringLiteral("0/3"));
    // The mode buttons are locked while the send runs, so the page cannot be changed under it.
    QVERIFY(!modes->isEnabled());
    // wait() looks for a new emission, so the send must still be going on when click() returns;
    // the wait keeps the event loop turning for it.
    QVERIFY(hidden.wait(SendTimeoutMs));
    // Only the first three entries count; whatever the bar reports afterwards is not part of this
    // check.
    QCOMPARE(counts.mid(0, 3), (QStringList{"1/3", "2/3", "3/3"}));
    QVERIFY(indicator()->isHidden());
    QVERIFY(modes->isEnabled());
    // The indicator may be gone before the instrument has dealt with the last message, so its
    // memory is read only once it is idle.
    QVERIFY(instrument().waitIdle(5000));
    // The phrase was put in slot 3 of the package and has to arrive in area 3, without the file
    // header.
    QCOMPARE(instrument().area(sysex::PS::PhraseDir, sysex::PS::Store, 3).data, riff.mid(PhraseHeader));
    // Still the one question: no further box came up during or after the send.
    QCOMPARE(watcher.seen.size(), 1);
}

void TestMainWindowPackageTransfer::droppedPackageAsksToSend()
{
    // Written before build(), so the window finds the package when it starts.
    const QString package = writeSlotPackage(
        dataPath(), "Drop.ZPK", {{"SYNTH", 2, "Lead.ZSY", data::SynthDataCategory::instance()->emptyFileData(0)}});
    build();
    visit("toolButtonPackageTransfer");
    auto *label = child<KeyboardEntiretyLabel>("packageDataKeyboardLabel");
    auto *send = child<PackageDataSendButton>("sendPackageButton");

    // Pressing and moving on the picture starts no drag.
    ChildCounter childCounter;
    label->installEventFilter(&childCounter);
    const QPoint start = label->rect().center();
    QTest::mousePress(label, Qt::LeftButton, Qt::NoModifier, start);
    // Built by hand to describe a move with the left button held: no button changes, but the left
    // one is down. The 40 pixels are well beyond Qt's default drag distance of 10, so a widget
    // that allows drags would start one.
    QMouseEvent move(QEvent::MouseMove, start + QPoint(40, 0), label->mapToGlobal(start + QPoint(40, 0)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(label, &move);
    QTest::mouseRelease(label, Qt::LeftButton, Qt::NoModifier, start + QPoint(40, 0));
    QCOMPARE(childCounter.children, 0);
    // The counting ends before the real drop, which is not part of that check.
    label->removeEventFilter(&childCounter);

    // Both spies are in place before the drop, because the command is registered while the drop is
    // being handled.
    QSignalSpy registered(send, &PackageDataSendButton::newCommandRegistered);
    QSignalSpy finished(send, &PackageDataSendButton::commandFinished);
    // Made to look like a drag from the package list, with the path given both as the program's
    // own field and as a URL.
    data::MimeData payload(child("dataPackageFileTreeView"));
    payload.filePaths = {package};
    payload.setUrls({QUrl::fromLocalFile(package)});
    BoxWatcher watcher(QMessageBox::Yes);
    // The label has no viewport, so it receives the drop itself, in its own coordinates. The call
    // comes back after the question has been answered.
    dropOn(label, label->rect().center(), &payload);
    QCOMPARE(watcher.seen.size(), 1);
    QCOMPARE(watcher.seen.first().text, QStringLiteral("Send Package \"Drop.ZPK\",\nSure?"));
    QCOMPARE(registered.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, SendTimeoutMs);
    // Also waits for the indicator, so that the window is not torn down while the send is still
    // being wrapped up.
    QTRY_VERIFY_WITH_TIMEOUT(indicator()->isHidden(), SendTimeoutMs);
}

void TestMainWindowPackageTransfer::disconnectedInstrumentSideIsDisabled()
{
    build();
    visit("toolButtonPackageTransfer");
    auto *name = child<QLabel>("labelPackageKeyboardName");
    QCOMPARE(name->text(), QStringLiteral("QZ-N5"));
    // Both sides are checked as enabled first; otherwise the disabled state below would prove
    // nothing.
    QVERIFY(child("widgetPackageTransferKeyboard")->isEnabled());
    QVERIFY(child("widgetPackageTransferSend")->isEnabled());

    // The instrument is silenced before the removal is announced, so a new search for it gets no
    // answer and the window stays disconnected.
    qztest::InstrumentFaults silence;
    silence.silent = true;
    instrument().setFaults(silence);
    // The signal is emitted directly, with no device unplugged. The checks follow without a wait,
    // so the page has to react before the emit returns.
    emit m_rig.window->deviceNotifier()->instrumentRemoved();
    QVERIFY(!m_rig.window->isConnected());
    QCOMPARE(name->text(), QStringLiteral("<Disconnected>"));
    QVERIFY(!child("widgetPackageTransferKeyboard")->isEnabled());
    QVERIFY(!child("widgetPackageTransferSend")->isEnabled());
    // The PC side needs no instrument and stays usable.
    QVERIFY(child("dataPackageFileTreeView")->isEnabled());
}

void TestMainWindowPackageTransfer::overviewFollowsThePackageEditPage()
{
    build();
    visit("toolButtonPackageEdit");
    auto *contents = child<DataPackageContentsTreeView>("treeViewPackageContents", "pagePackageEdit");
    auto *overview = child<DataPackageAllContentsTreeView>("treeViewPackageAllContents", "pagePackageEdit");
    const QAbstractItemModel *model = overview->model();
    // An empty package still shows one top row, the model's name, with nothing below it.
    QCOMPARE(model->rowCount(), 1);
    const QModelIndex root = model->index(0, 0);
    QCOMPARE(root.data().toString(), QStringLiteral("QZ-N5"));
    QCOMPARE(model->rowCount(root), 0);

    // A file dropped on the contents' first row shows under its category.
    const data::DataCategory *shown = contents->category();
    // The test takes whichever category the page shows and builds the file name and content from
    // it, so it does not depend on which comes first.
    QVERIFY(shown);
    const QString file = QDir(dataPath()).filePath("First" + shown->extension());
    writeBytes(file, shown->emptyFileData(0));
    data::MimeData payload(child("treeViewPackageEditPcFile", "pagePackageEdit"));
    payload.filePaths = {file};
    // Aimed at the name column of the first row, in viewport coordinates.
    dropOn(contents->viewport(), contents->visualRect(contents->model()->index(0, 1)).center(), &payload);
    QCOMPARE(contents->standardModel()->item(0, 1)->text(), "First" + shown->extension());
    // The index taken before the drop belongs to the old rows and must not be used again.
    const QModelIndex refreshedRoot = model->index(0, 0); // the list was rebuilt
    QCOMPARE(model->rowCount(refreshedRoot), 1);
    // The tree has three levels: the model, the category, then the element, whose name stands in
    // column 1.
    const QModelIndex category = model->index(0, 0, refreshedRoot);
    QCOMPARE(category.data().toString(), shown->displayName());
    QCOMPARE(model->index(0, 1, category).data().toString(), "First" + shown->extension());

    // The combo box lists the package's model.
    auto *combo = child<DataCategoryComboBox>("comboBoxPackage", "pagePackageEdit");
    // The type is confirmed first, which makes the static_cast in the next line valid.
    QVERIFY(qobject_cast<DataCategoryComboBoxForPackage *>(combo));
    // Compares pointers: the combo box must refer to the very package the contents list edits, not
    // to a copy.
    QCOMPARE(static_cast<DataCategoryComboBoxForPackage *>(combo)->packageFile(), contents->package());
}

QTEST_MAIN(TestMainWindowPackageTransfer)
#include "tst_mainwindowpackagetransfer.moc"
