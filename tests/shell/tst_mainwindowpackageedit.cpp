/*
 * Drives the package-edit page inside a real MainWindow: shows it, drops category files on the
 * contents list, answers the message boxes that follow, and checks the outcome in the view, on
 * disk and in the settings. init() gives each test a new temporary data folder and a new window,
 * and cleanup() takes them away again, window first. The settings and the keyboard communicator
 * are process-wide and are shared by the tests. The tests that drop a file call visit() first,
 * because dropFile() takes its bytes from the category the contents list is showing. File dialogs
 * are replaced by callbacks, so nothing waits for a user.
 */
#include "boxwatcher.h"
#include "gridcells.h"
#include "craftedpackage.h"
#include "datacategories.h"
#include "datacategorycombobox.h"
#include "datapackagecontentstreeview.h"
#include "tonedatacategories.h"
#include "keyboardcommunicator.h"
#include "keyboardinfo.h"
#include "mainwindow.h"
#include "mimedata.h"
#include "packagefile.h"
#include "pctreeview.h"
#include "settings.h"
#include "syntheticdrop.h"
#include "windowtestprocess.h"
#include "settingsfile.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace kez::dman;
using namespace kez::dman::gui;

// The package-edit page in the built window; no instrument.
class TestMainWindowPackageEdit : public QObject
{
    Q_OBJECT
public:
    // QTEST_MAIN calls this before it constructs the application, so the locale is in place when
    // Qt starts up.
    static void initMain() { qputenv("LC_ALL", "C.UTF-8"); }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void pageWidgets();
    void firstVisitListsThePatchAreas();
    void barShowsOnlyForPhrases();
    void closingAsksAfterADrop_data();
    void closingAsksAfterADrop();
    void newPackageAsks();
    void saveWritesThroughTheChooser();
    void savedNameGetsThePackageSuffix_data();
    void savedNameGetsThePackageSuffix();
    void elementDraggedOutStaysInTheFolder();

private:
    // The search starts at the page, not the window, so a widget of the same name on another page
    // is not picked up. T can stay QWidget where only the position matters. A wrong name or type
    // stops a debug build at the assert.
    template<typename T = QWidget>
    T *child(const char *name) const
    {
        T *widget = page()->findChild<T *>(QLatin1String(name));
        Q_ASSERT(widget);
        return widget;
    }
    // Looked up on each call, because init() replaces the window and a stored pointer would dangle
    // in the next test.
    QWidget *page() const { return m_window->findChild<QWidget *>(QStringLiteral("pagePackageEdit")); }
    DataPackageContentsTreeView *contents() const
    {
        return child<DataPackageContentsTreeView>("treeViewPackageContents");
    }
    void visit();
    // Drops a file of the category shown (its empty template) on row `row`.
    void dropFile(const QString &name, int row);
    // Only builds the path; the file need not exist.
    QString dataFile(const QString &name) const { return QDir(m_data->path()).filePath(name); }

    // Declared before the window, so that implicit destruction, which runs in reverse order, also
    // removes the window before its data folder.
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<MainWindow> m_window;
};

void TestMainWindowPackageEdit::initTestCase()
{
    prepareWindowTestProcess(200);
}

void TestMainWindowPackageEdit::cleanupTestCase()
{
    // Usually empty by now, and resetting an empty pointer does nothing. It comes first so that no
    // window outlives the communicator deleted next.
    m_window.reset();
    delete comm::KeyboardCommunicator::instance();
}

void TestMainWindowPackageEdit::init()
{
    m_data = std::make_unique<QTemporaryDir>();
    // A failure here keeps the test function from running, so no test works without its folder.
    QVERIFY(m_data->isValid());
    etc::Settings *settings = etc::Settings::instance();
    // The settings object survives from test to test and still holds the last test's folder, which
    // is deleted by now. The values have to be in place before the window is constructed below.
    settings->mainDataDirectory = m_data->path();
    settings->lastConnectedModel.clear();
    settings->windowGeometry = QRect(20, 30, 702, 504);
    settings->save();
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    // Drops are aimed at coordinates taken from visualRect(), so the window must be on screen and
    // laid out before a test begins.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestMainWindowPackageEdit::cleanup()
{
    // Delivers what is still queued while the window and its widgets exist.
    QCoreApplication::processEvents();
    m_window.reset();
    m_data.reset();
}

void TestMainWindowPackageEdit::visit()
{
    // Goes through the mode button as a user would, so the switch of the stacked widget is tested
    // along with the page.
    m_window->findChild<QToolButton *>(QStringLiteral("toolButtonPackageEdit"))->click();
    QCOMPARE(m_window->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->currentWidget(),
             page());
}

// Writes the file into the data folder, wraps its path in a payload and drops that on the name
// cell of the row. Rows count from 0. A failed check returns from this helper only: the test is
// marked as failed, but its body carries on.
void TestMainWindowPackageEdit::dropFile(const QString &name, int row)
{
    DataPackageContentsTreeView *view = contents();
    QFile file(dataFile(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(view->category()->emptyFileData(0));
    // Closed before the drop so that the buffered bytes are on disk when the view reads the file.
    file.close();
    // The payload is constructed with the PC file list, the widget a user would drag such a file
    // from.
    data::MimeData payload(child("treeViewPackageEditPcFile"));
    payload.filePaths = {dataFile(name)};
    // Column 1 holds the file name. visualRect() answers in viewport coordinates, which is why the
    // drop goes to the viewport and not to the view.
    const QPoint at = view->visualRect(view->model()->index(row, 1)).center();
    dropOn(view->viewport(), at, &payload);
    QCOMPARE(view->standardModel()->item(row, 1)->text(), name);
}

// Needs no visit(): the widgets exist, with their layouts, while another page is in front.
void TestMainWindowPackageEdit::pageWidgets()
{
    QWidget *packagePage = page();
    QGridLayout *grid = gridOf(packagePage);
    QVERIFY(grid);
    QCOMPARE(grid->objectName(), QStringLiteral("gridLayout_5"));
    QCOMPARE(grid->spacing(), 0);
    QCOMPARE(grid->contentsMargins(), QMargins());
    // Cells read as row, column, row span, column span. The splitter's {2, 0, 1, 1} is row 2,
    // column 0, one cell in size.
    QCOMPARE(cellOf(grid, child("widget_10")), (QList<int>{0, 0, 1, 1}));
    QCOMPARE(cellOf(grid, child("frame_3")), (QList<int>{0, 1, 1, 1}));
    QCOMPARE(cellOf(grid, child("splitter_2")), (QList<int>{2, 0, 1, 1}));
    QCOMPARE(cellOf(grid, child("widget_5")), (QList<int>{2, 1, 1, 1}));

    auto *combo = child<DataCategoryComboBox>("comboBoxPackage");
    QCOMPARE(combo->categoryMask(), QStringList{"ALL"});
    QCOMPARE(combo->height(), 24);
    QCOMPARE(cellOf(gridOf(child("widget_10")), combo), (QList<int>{0, 0, 1, 1}));

    QGridLayout *bar = gridOf(child("frame_3"));
    QCOMPARE(bar->objectName(), QStringLiteral("gridLayout_2"));
    // One table row for each button on the bar; they sit side by side in row 0, columns 1 to 4,
    // and share the icon and size checks in the loop.
    const struct
    {
        const char *name;
        int column;
        const char *toolTip;
    } buttons[] = {{"packageNewButton", 1, "New Package"},
                   {"toolButton_6", 2, "Open Package"},
                   {"toolButton_5", 3, "Save Package"},
                   {"packageEditReloadButton", 4, "Reload"}};
    for (const auto &b : buttons) {
        auto *button = child<QToolButton>(b.name);
        QCOMPARE(cellOf(bar, button), (QList<int>{0, b.column, 1, 1}));
        QCOMPARE(button->toolTip(), QString::fromLatin1(b.toolTip));
        QVERIFY(!button->icon().isNull());
        QCOMPARE(button->iconSize(), QSize(24, 24));
        // A lower bound only, so a wider button also passes.
        QVERIFY(button->minimumSize().width() >= 34);
    }

    auto *splitter = child<QSplitter>("splitter_2");
    QCOMPARE(splitter->orientation(), Qt::Vertical);
    QCOMPARE(splitter->handleWidth(), 10);
    QVERIFY(!splitter->childrenCollapsible());
    QGridLayout *pcColumn = gridOf(child("widget_3"));
    QCOMPARE(pcColumn->objectName(), QStringLiteral("gridLayout_7"));
    QCOMPARE(child<QLabel>("label_3")->text(), QStringLiteral("PC User Data Files"));
    QVERIFY(!child<QLabel>("label_17")->pixmap().isNull());
    QCOMPARE(cellOf(pcColumn, child<PcTreeView>("treeViewPackageEditPcFile")), (QList<int>{1, 0, 1, 3}));

    QGridLayout *packageColumn = gridOf(child("widget_5"));
    QCOMPARE(packageColumn->objectName(), QStringLiteral("gridLayout_13"));
    QCOMPARE(cellOf(packageColumn, child("label_19")), (QList<int>{0, 0, 1, 1}));
    QVERIFY(!child<QLabel>("label_19")->pixmap().isNull());
    QCOMPARE(cellOf(packageColumn, child("label_5")), (QList<int>{0, 1, 1, 1}));
    auto *progress = child<QProgressBar>("packageProgressBar");
    QCOMPARE(cellOf(packageColumn, progress), (QList<int>{0, 2, 1, 1}));
    QCOMPARE(progress->format(), QStringLiteral("%p% used"));
    QCOMPARE(progress->toolTip(), QStringLiteral("Memory Capacity"));
    QCOMPARE(progress->maximumHeight(), 20);
    // A Fusion style of its own, not the application's.
    QVERIFY(progress->style() != QApplication::style());
    // Named as well as compared, since being different from the application's style would not show
    // which one it is.
    QCOMPARE(progress->style()->name(), QStringLiteral("fusion"));
    auto *tabs = child<QTabWidget>("tabWidgetPackage");
    QCOMPARE(cellOf(packageColumn, tabs), (QList<int>{1, 0, 1, 3}));
    QCOMPARE(tabs->currentWidget(), child("tabPackageCurrent"));
    QCOMPARE(tabs->tabText(0), QStringLiteral("Current Category"));
    QCOMPARE(contents()->parentWidget(), child("tabPackageCurrent"));
    QCOMPARE(contents()->keyboardCommunicator(), comm::KeyboardCommunicator::instance());
    QVERIFY(contents()->acceptDrops());
    QVERIFY(contents()->dragEnabled());
}

void TestMainWindowPackageEdit::firstVisitListsThePatchAreas()
{
    // The window starts with a new, empty package.
    QVERIFY(contents()->package()->isEmpty());
    // Model ids can be padded with blanks, as in the "QZ-N5   " used further down, while the
    // package holds the bare "QZ-N5"; hence the trim.
    QCOMPARE(contents()->package()->modelName(), data::keyboardInfoInUse()->modelId().trimmed());
    visit();
    const data::DataCategory *patch = data::PatchDataCategory::instance();
    QCOMPARE(contents()->category(), patch);
    // Checked against the plain number and, next, against the instrument table, so a change in
    // either one is noticed.
    QCOMPARE(contents()->standardModel()->rowCount(), 100);
    QCOMPARE(contents()->standardModel()->rowCount(), data::keyboardInfoInUse()->areaCount(patch));
    // The PC list has to follow the same category as the contents list, or it would offer files
    // that do not belong there.
    QCOMPARE(child<PcTreeView>("treeViewPackageEditPcFile")->category(), patch);
    // The caption of a package without a file; after a save the file's name stands here instead.
    QCOMPARE(child<QLabel>("label_5")->text(), QStringLiteral("Package File"));
}

void TestMainWindowPackageEdit::barShowsOnlyForPhrases()
{
    visit();
    auto *combo = child<DataCategoryComboBox>("comboBoxPackage");
    auto *progress = child<QProgressBar>("packageProgressBar");
    // isHidden() looks at the bar's own hide flag, so the answer does not depend on whether its
    // parents are on screen.
    QVERIFY(progress->isHidden());
    int row = -1;
    // Searches by category and not by a fixed row, so the order of the combo box may change.
    // Categories are single instances, so comparing pointers is enough.
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->categoryAt(i) == data::PhraseDataCategory::instance())
            row = i;
    }
    // Fails both when nothing was found (-1) and when phrases come first; the return to row 0
    // below must lead to another category.
    QVERIFY(row > 0);
    combo->setCurrentIndex(row);
    QCOMPARE(contents()->category(), data::PhraseDataCategory::instance());
    QVERIFY(!progress->isHidden());
    QCOMPARE(progress->maximum(), 100);
    // An empty package uses none of the capacity, so the bar appears at zero.
    QCOMPARE(progress->value(), 0);
    combo->setCurrentIndex(0);
    QVERIFY(progress->isHidden());
}

void TestMainWindowPackageEdit::closingAsksAfterADrop_data()
{
    // The button travels through the table as an int and is turned back into a StandardButton in
    // the test.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("cancel keeps the window") << int(QMessageBox::Cancel) << false;
    QTest::newRow("no closes") << int(QMessageBox::No) << true;
}

void TestMainWindowPackageEdit::closingAsksAfterADrop()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    visit();
    dropFile(QStringLiteral("a.ZPF"), 0);
    // The marker is assigned but not saved here, so finding it in the stored settings proves that
    // closing wrote them. It differs for each answer: No has the value 65536 and gives
    // "/close-marker-65536", which a run with Cancel cannot have left behind.
    const QString marker = QStringLiteral("/close-marker-%1").arg(answer);
    etc::Settings::instance()->sdCardDirectory = marker;
    // Has to exist before close(), which returns only once the question is answered.
    BoxWatcher watcher{QMessageBox::StandardButton(answer)};
    QCOMPARE(m_window->close(), closes);
    QCOMPARE(watcher.seen.size(), 1);
    QCOMPARE(watcher.seen.first().text, QStringLiteral("Package Data has Changed.\nSave Changes?"));
    QCOMPARE(m_window->isVisible(), !closes);
    QCOMPARE(settingsSavedWith(marker), closes);
    // Neither answer resets the change flag; No closes the window without saving and leaves the
    // flag set.
    QCOMPARE(contents()->isChanged(), true);
}

void TestMainWindowPackageEdit::newPackageAsks()
{
    visit();
    dropFile(QStringLiteral("a.ZPF"), 3);
    BoxWatcher watcher(QMessageBox::No);
    child<QToolButton>("packageNewButton")->click();
    QCOMPARE(watcher.seen.size(), 1);
    QCOMPARE(watcher.seen.first().text, QStringLiteral("Package Data has Changed.\nSave Changes?"));
    // Answering No discards the old contents and goes on to the new package; it does not call the
    // command off.
    QVERIFY(contents()->package()->isEmpty());
    QCOMPARE(contents()->standardModel()->item(3, 1)->text(), QString());
    // A new package empties the rows but keeps one for each area.
    QCOMPARE(contents()->standardModel()->rowCount(), 100);
}

void TestMainWindowPackageEdit::saveWritesThroughTheChooser()
{
    visit();
    dropFile(QStringLiteral("a.ZPF"), 1);
    const QString target = dataFile("built.ZPK");
    QStringList proposals;
    // The first argument is the chooser for opening, left empty here, the second the one for
    // saving. The lambda refers to locals of this test, so it must not be called after the test
    // returns.
    contents()->setFileChoosers({}, [&](QWidget *, const QString &, const QString &proposed, const QString &) {
        proposals.append(proposed);
        return target;
    });
    child<QToolButton>("toolButton_5")->click();
    QCOMPARE(proposals.size(), 1);
    // The "x" only serves to get the data folder's path through the same QFileInfo conversion as
    // the proposal.
    QCOMPARE(QFileInfo(proposals.first()).absolutePath(), QFileInfo(dataFile("x")).absolutePath());
    QVERIFY(proposals.first().endsWith(QStringLiteral(".ZPK")));
    // The file is read back into a separate object, so the check covers what reached the disk and
    // not what the page holds in memory.
    file::PackageFile written;
    QVERIFY(written.load(target));
    written.updateElementSizes();
    // Element 1 is the row dropped on. Elements keep their area number, so the empty area 0 before
    // it still counts.
    QCOMPARE(written.categories().value(data::PatchDataCategory::instance()->keyName()).elements.at(1).displayName,
             QStringLiteral("a.ZPF"));
    QCOMPARE(child<QLabel>("label_5")->text(), QStringLiteral("built.ZPK"));
    QVERIFY(!contents()->isChanged());
    QCOMPARE(contents()->standardModel()->item(1, 1)->text(), QStringLiteral("a.ZPF"));
    // Nothing unsaved: closing does not ask.
    BoxWatcher watcher(QMessageBox::Cancel);
    // The watcher would answer Cancel, so if a question did come up the window would stay open and
    // this check would fail too.
    QVERIFY(m_window->close());
    QCOMPARE(watcher.seen.size(), 0);
}

void TestMainWindowPackageEdit::savedNameGetsThePackageSuffix_data()
{
    // What the chooser answers, the file name expected on disk, and the names expected on the
    // package-transfer page.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("no suffix") << "MyGig" << "MyGig.ZPK" << QStringList{"MyGig.ZPK"};
    QTest::newRow("own suffix") << "Take.zal" << "Take.zal" << QStringList{"No File"}; // the empty list's row
}

// The name the chooser answers gets the filter's suffix only when it has
// none, and a package saved so shows on the package-transfer page's list.
void TestMainWindowPackageEdit::savedNameGetsThePackageSuffix()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QStringList, listed);
    visit();
    dropFile(QStringLiteral("a.ZPF"), 0);
    contents()->setFileChoosers({}, [&](QWidget *, const QString &, const QString &, const QString &) {
        return dataFile(typed);
    });
    QVERIFY(contents()->save());
    QVERIFY(QFileInfo::exists(dataFile(written)));
    // The typed name is among the filters so that a stray "MyGig" beside "MyGig.ZPK" would be
    // listed and fail the comparison.
    QCOMPARE(QDir(m_data->path()).entryList({QStringLiteral("*.ZPK"), QStringLiteral("*.zal"), typed}, QDir::Files),
             QStringList{written});
    m_window->findChild<QToolButton *>(QStringLiteral("toolButtonPackageTransfer"))->click();
    const QAbstractItemModel *list =
        m_window->findChild<QAbstractItemView *>(QStringLiteral("dataPackageFileTreeView"))->model();
    QStringList names;
    for (int row = 0; row < list->rowCount(); ++row)
        names.append(list->index(row, 0).data().toString());
    QCOMPARE(names, listed);
}

// A package element whose stored name climbs out of the folder, dragged onto
// the page's PC list, is written inside the list's folder.
void TestMainWindowPackageEdit::elementDraggedOutStaysInTheFolder()
{
    const data::DataCategory *synth = data::SynthDataCategory::instance();
    // A folder of its own for the package, so that it does not turn up when the data folder is
    // listed at the end.
    QTemporaryDir outside;
    const QString crafted = QDir(outside.path()).filePath(QStringLiteral("crafted.ZPK"));
    // The archive entry has the plain name "0.ZSY"; the climbing name stands only in the index
    // line, as the element's display name.
    const QString line = QStringLiteral("SYNTH:0.ZSY:%1").arg(packageIndexName(QStringLiteral("../../x.ZSY")));
    if (!writeCraftedPackage(crafted, QStringLiteral("QZ-N5   "), line, {{"0.ZSY", synth->emptyFileData(0)}}))
        QSKIP("no Python with zipfile to build the package");
    // Two levels deep on purpose: from a/b, "../../x.ZSY" leads to x.ZSY directly in the temporary
    // data folder, where the test can look for it and where it would be removed afterwards.
    const QString folder = QDir(m_data->path()).filePath(QStringLiteral("a/b"));
    QVERIFY(QDir().mkpath(folder));
    // Changed before visit(), so that the PC list works on the nested folder.
    etc::Settings::instance()->mainDataDirectory = folder;
    visit();
    contents()->setFileChoosers([&](QWidget *, const QString &, const QString &, const QString &) { return crafted; },
                                {});
    child<QToolButton>("toolButton_6")->click();
    auto *combo = child<DataCategoryComboBox>("comboBoxPackage");
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->categoryAt(i) == synth)
            combo->setCurrentIndex(i);
    }
    QCOMPARE(contents()->category(), synth);
    // The list shows the stored name as it is; it is cut down only when the element is written.
    QCOMPARE(contents()->standardModel()->item(0, 1)->text(), QStringLiteral("../../x.ZSY"));

    // The payload the contents list drags for its first row.
    data::MimeData payload(contents());
    payload.itemNumbers = {0};
    payload.category = synth;
    payload.packageFile = contents()->package();
    auto *pcList = child<PcTreeView>("treeViewPackageEditPcFile");
    dropOn(pcList->viewport(), pcList->viewport()->rect().center(), &payload);

    // Just the last part of "../../x.ZSY" remains, and it is the single file in the folder.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"x.ZSY"});
    QFile written(QDir(folder).filePath(QStringLiteral("x.ZSY")));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), synth->emptyFileData(0));
    // The place the climbing name would have led to.
    QVERIFY(!QFileInfo::exists(QDir(m_data->path()).filePath(QStringLiteral("x.ZSY"))));
    // Lists files only, so the subfolder "a" does not count.
    QCOMPARE(QDir(m_data->path()).entryList(QDir::Files), QStringList());
}

// Supplies main(). The class is declared in a .cpp file, so its moc output has to be included here
// for the slots to be found.
QTEST_MAIN(TestMainWindowPackageEdit)
#include "tst_mainwindowpackageedit.moc"
