#include "abstractcommand.h"
#include "boxwatcher.h"
#include "gridcells.h"
#include "commandprogressindicator.h"
#include "datacategories.h"
#include "datacategorycombobox.h"
#include "dataresources.h"
#include "deviceinfolist.h"
#include "keyboardcommunicator.h"
#include "keyboardinfo.h"
#include "keyboardtreeview.h"
#include "loopbackinstrument.h"
#include "loopbackwindow.h"
#include "mainwindow.h"
#include "messagedialog.h"
#include "mimedata.h"
#include "pctreeview.h"
#include "psresources.h"
#include "settings.h"
#include "shellresources.h"
#include "syntheticdrop.h"
#include "trashlabel.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace kez::dman;
using namespace kez::dman::gui;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Reaches a list's own payload maker, as a drag out of the list uses it.
struct PayloadMaker : BaseTreeView
{
    using BaseTreeView::createMimeData;
};

// The payload a drag of the list's selected rows carries.
std::unique_ptr<data::MimeData> selectionPayload(BaseTreeView *view)
{
    return std::unique_ptr<data::MimeData>(
        (view->*(&PayloadMaker::createMimeData))(view->selectionModel()->selectedIndexes()));
}

} // namespace

// The transfer page's PC file list in the built window, the instrument on a
// loopback pair.
class TestMainWindowPcView : public QObject
{
    Q_OBJECT
public:
    static void initMain() { qputenv("LC_ALL", "C.UTF-8"); }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void listIsInPlace();
    void listFollowsTheCategory();
    void droppedAreaIsReceivedIntoTheList();
    void indicatorCancelEndsTheReceive();
    void filesDroppedOnTheTrashAreTrashed();
    void fileDroppedOnAnAreaIsSent();

private:
    // A child of the transfer page (other pages reuse the form's generic names).
    template<typename T = QWidget>
    T *child(const char *name) const
    {
        auto *page = m_rig.window->findChild<QWidget *>(QStringLiteral("pageTransfer"));
        T *widget = page ? page->findChild<T *>(QLatin1String(name)) : nullptr;
        Q_ASSERT(widget);
        return widget;
    }
    void build() { m_rig.build(); }
    QString dataFile(const QString &name) const { return QDir(m_rig.data->path()).filePath(name); }
    QStringList listed() const { return loopbackwindow::listedNames(child<PcTreeView>("pcTreeView")); }
    qztest::VirtualInstrument &instrument() { return m_rig.instrument(); }
    // Shows performances on the transfer page.
    void choosePerformances();
    // An instrument area of the performances holding data under a name.
    int fillPerformanceArea(int size, const QString &name);
    // Drops the area on the PC list as the instrument list drags it.
    void dropArea(int area);
    // Waits until the instrument list's row of `area` shows what the area
    // holds; invalid when it does not in time.
    QModelIndex loadedAreaRow(int area);
    // Selects the PC list's row of the file.
    void selectFile(const QString &name);

    loopbackwindow::WindowRig m_rig;
};

void TestMainWindowPcView::initTestCase()
{
    QVERIFY(m_rig.start());
}

void TestMainWindowPcView::cleanupTestCase()
{
    m_rig.stop();
}

void TestMainWindowPcView::init()
{
    m_rig.prepare();
    // The trash of the deletes: inside the test's folder, beside the data.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataFile(QStringLiteral("xdg"))));
}

void TestMainWindowPcView::cleanup()
{
    m_rig.tearDown();
}

void TestMainWindowPcView::listIsInPlace()
{
    build();
    auto *view = child<PcTreeView>("pcTreeView");
    QWidget *column = child("widget");
    auto *page = qobject_cast<QGridLayout *>(column->parentWidget()->layout());
    QVERIFY(page);
    QCOMPARE(column->parentWidget()->objectName(), QStringLiteral("pageTransfer"));
    QCOMPARE(page->objectName(), QStringLiteral("gridLayout_17"));
    QCOMPARE(cellOf(page, column), (QList<int>{2, 0, 1, 1}));
    auto *grid = qobject_cast<QGridLayout *>(column->layout());
    QVERIFY(grid);
    QCOMPARE(grid->objectName(), QStringLiteral("gridLayout_3"));
    QCOMPARE(grid->spacing(), 6);
    QCOMPARE(grid->contentsMargins().top(), 0);
    QCOMPARE(grid->contentsMargins().left(), 11);
    auto *picture = child<QLabel>("label_14");
    QCOMPARE(cellOf(grid, picture), (QList<int>{0, 0, 1, 1}));
    QVERIFY(!picture->pixmap().isNull());
    auto *title = child<QLabel>("label");
    QCOMPARE(cellOf(grid, title), (QList<int>{0, 1, 1, 1}));
    QCOMPARE(title->text(), QStringLiteral("PC User Data Files"));
    QCOMPARE(cellOf(grid, view), (QList<int>{1, 0, 1, 3}));

    QVERIFY(view->isSortingEnabled());
    QCOMPARE(view->header()->sortIndicatorSection(), 0);
    QCOMPARE(view->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    QVERIFY(view->uniformRowHeights());
    QVERIFY(view->alternatingRowColors());
    QCOMPARE(view->verticalScrollMode(), QAbstractItemView::ScrollPerPixel);
    QVERIFY(!view->header()->stretchLastSection());
    QVERIFY(view->dragEnabled());
    QCOMPARE(view->dragDropMode(), QAbstractItemView::DragDrop);
    QCOMPARE(view->selectionMode(), QAbstractItemView::ExtendedSelection);
    QVERIFY(!view->rootIsDecorated());
    QVERIFY(!view->itemsExpandable());
    QVERIFY(view->acceptDrops());
}

void TestMainWindowPcView::listFollowsTheCategory()
{
    auto *combo = new DataCategoryComboBox; // the categories the page lists, in its order
    combo->setCategoryMask({QStringLiteral("ALL")});
    combo->reload();
    const data::DataCategory *first = combo->categoryAt(0);
    const data::DataCategory *second = combo->categoryAt(1);
    delete combo;
    QVERIFY(first && second && first->extension() != second->extension());
    writeFile(dataFile("10" + first->extension()), "a");
    writeFile(dataFile("9" + first->extension()), "b");
    writeFile(dataFile("Other" + second->extension()), "c");
    writeFile(dataFile("notes.txt"), "d");

    build();
    QCOMPARE(listed(), (QStringList{"9" + first->extension(), "10" + first->extension()}));
    QCOMPARE(child<PcTreeView>("pcTreeView")->category(), first);

    child<DataCategoryComboBox>("comboBoxNormal")->setCurrentIndex(1);
    QCOMPARE(listed(), QStringList{"Other" + second->extension()});
    QCOMPARE(child<PcTreeView>("pcTreeView")->category(), second);
}

void TestMainWindowPcView::choosePerformances()
{
    auto *combo = child<DataCategoryComboBox>("comboBoxNormal");
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->categoryAt(i) == data::PatchDataCategory::instance())
            combo->setCurrentIndex(i);
    }
    QCOMPARE(child<PcTreeView>("pcTreeView")->category(), data::PatchDataCategory::instance());
}

int TestMainWindowPcView::fillPerformanceArea(int size, const QString &name)
{
    const data::DataCategory *performance = data::PatchDataCategory::instance();
    const int area = data::currentKeyboardInfo()->firstArea(performance) + 1;
    instrument().setArea(performance->categoryNumber(), performance->transferMemoryType(), area,
                         QByteArray(size, 'p'), name);
    return area;
}

QModelIndex TestMainWindowPcView::loadedAreaRow(int area)
{
    auto *list = child<KeyboardTreeView>("keyboardTreeView");
    const int row = area - data::currentKeyboardInfo()->firstArea(list->category());
    // Until the window has connected, the list holds one blank row; once it
    // lists the areas, a row shows the loading text until its name comes.
    // The rows are made anew on listing, so the index is looked up each time.
    // Scrolling restarts the list's load timer, so each new row is scrolled to once.
    const auto nameIndex = [list, row] { return list->standardModel()->index(row, 1); };
    QPersistentModelIndex scrolled;
    const bool loaded = QTest::qWaitFor(
        [&] {
            const QModelIndex name = nameIndex();
            if (!name.isValid())
                return false;
            if (scrolled != name) {
                scrolled = name;
                list->scrollTo(name);
            }
            return name.data().toString() != KeyboardTreeView::LoadingText;
        },
        20000);
    return loaded ? nameIndex() : QModelIndex();
}

void TestMainWindowPcView::dropArea(int area)
{
    auto *list = child<KeyboardTreeView>("keyboardTreeView");
    const QModelIndex name = loadedAreaRow(area);
    QVERIFY(name.isValid());
    list->selectionModel()->select(name, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const std::unique_ptr<data::MimeData> payload = selectionPayload(list);
    QVERIFY(payload);
    QCOMPARE(payload->itemNumbers, QList<int>{area});
    QWidget *viewport = child<PcTreeView>("pcTreeView")->viewport();
    dropOn(viewport, viewport->rect().center(), payload.get());
}

void TestMainWindowPcView::selectFile(const QString &name)
{
    auto *view = child<PcTreeView>("pcTreeView");
    const QModelIndexList found =
        view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    view->selectionModel()->select(found.first(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TestMainWindowPcView::droppedAreaIsReceivedIntoTheList()
{
    build();
    choosePerformances();
    const int area = fillPerformanceArea(200, QStringLiteral("Window"));
    auto *view = child<PcTreeView>("pcTreeView");
    QSignalSpy started(view, &LocalTreeView::commandStarted);
    BoxWatcher watcher;

    dropArea(area);
    QVERIFY(started.wait(10000));
    const QString title = started.first().first().toString();
    QVERIFY2(title.startsWith(QStringLiteral("Receiving from Performance Area ")), qPrintable(title));
    auto *indicator = m_rig.window->findChild<CommandProgressIndicator *>(QStringLiteral("commandProgressIndicator"));
    QVERIFY(indicator);
    QVERIFY(indicator->isVisible());
    QVERIFY(indicator->findChild<QProgressBar *>(QStringLiteral("progressBarCurrent"))->format().startsWith(title));
    QTRY_COMPARE_WITH_TIMEOUT(listed(), QStringList{"Window.ZPF"}, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!indicator->isVisible(), 10000);
    QVERIFY(watcher.seen.isEmpty());
}

void TestMainWindowPcView::indicatorCancelEndsTheReceive()
{
    build();
    choosePerformances();
    const int area = fillPerformanceArea(6000, QStringLiteral("Slow"));
    qztest::InstrumentFaults slow;
    slow.answerDelayMs = 20;
    instrument().setFaults(slow);
    auto *view = child<PcTreeView>("pcTreeView");
    QSignalSpy started(view, &LocalTreeView::commandStarted);
    QSignalSpy finished(view, &LocalTreeView::commandFinished);
    BoxWatcher watcher(QMessageBox::Yes);

    dropArea(area);
    QVERIFY(started.wait(10000));
    auto *indicator = m_rig.window->findChild<CommandProgressIndicator *>(QStringLiteral("commandProgressIndicator"));
    indicator->findChild<QPushButton *>(QStringLiteral("cancelPushButton"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!indicator->isVisible(), 10000);
    QCoreApplication::processEvents();
    // Only the cancel question was shown.
    QCOMPARE(watcher.seen.size(), 1);
    QCOMPARE(watcher.seen.first().text, QStringLiteral("Cancel?"));
    QCOMPARE(listed(), QStringList{"No File"});
    QVERIFY(QDir(m_rig.data->path()).entryList(QDir::Files).isEmpty());
}

void TestMainWindowPcView::filesDroppedOnTheTrashAreTrashed()
{
    writeFile(dataFile("Old.ZPF"), "old");
    writeFile(dataFile("Kept.ZPF"), "kept");
    build();
    choosePerformances();
    selectFile(QStringLiteral("Old.ZPF"));
    const std::unique_ptr<data::MimeData> payload = selectionPayload(child<PcTreeView>("pcTreeView"));
    QVERIFY(payload && payload->trashable);
    BoxWatcher watcher(QMessageBox::Yes);

    auto *trash = child<TrashLabel>("trashLabel");
    dropOn(trash, trash->rect().center(), payload.get());
    QTRY_COMPARE(listed(), QStringList{"Kept.ZPF"});
    QVERIFY(!QFile::exists(dataFile("Old.ZPF")));
    QVERIFY(QFile::exists(dataFile("xdg/Trash/files/Old.ZPF")));
    QVERIFY(watcher.seen.isEmpty());
}

void TestMainWindowPcView::fileDroppedOnAnAreaIsSent()
{
    const data::DataCategory *performance = data::PatchDataCategory::instance();
    const int area = data::currentKeyboardInfo()->firstArea(performance) + 1;
    const QByteArray bytes = performance->emptyFileData(area);
    QVERIFY(!bytes.isEmpty());
    writeFile(dataFile("Stage.ZPF"), bytes);
    build();
    choosePerformances();
    const QModelIndex target = loadedAreaRow(area);
    QVERIFY(target.isValid());
    selectFile(QStringLiteral("Stage.ZPF"));
    const std::unique_ptr<data::MimeData> payload = selectionPayload(child<PcTreeView>("pcTreeView"));
    QVERIFY(payload);
    BoxWatcher watcher;

    auto *list = child<KeyboardTreeView>("keyboardTreeView");
    dropOn(list->viewport(), list->visualRect(target).center(), payload.get());
    const QSharedPointer<file::AbstractFile> sent = performance->newFile();
    QCOMPARE(sent->parse(bytes), 0);
    const QList<comm::BulkDataItem> items = performance->transferItems(sent.data(), area);
    QVERIFY(!items.isEmpty());
    for (const comm::BulkDataItem &item : items)
        QTRY_COMPARE_WITH_TIMEOUT(instrument().area(item.category, item.memType, item.number).data, item.data, 20000);
    auto *indicator = m_rig.window->findChild<CommandProgressIndicator *>(QStringLiteral("commandProgressIndicator"));
    QTRY_VERIFY_WITH_TIMEOUT(!indicator->isVisible(), 10000);
    QVERIFY(watcher.seen.isEmpty());
}

QTEST_MAIN(TestMainWindowPcView)
#include "tst_mainwindowpcview.moc"
