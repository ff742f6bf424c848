#include "abstractcommand.h"
#include "boxwatcher.h"
#include "commandprogressindicator.h"
#include "datacategories.h"
#include "datacategorycombobox.h"
#include "dataresources.h"
#include "deviceinfolist.h"
#include "keyboardcommunicator.h"
#include "keyboardinfo.h"
#include "loopbackinstrument.h"
#include "loopbackwindow.h"
#include "mainwindow.h"
#include "messagedialog.h"
#include "mimedata.h"
#include "pctreeview.h"
#include "psresources.h"
#include "settings.h"
#include "shellresources.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kez::dman;
using namespace kez::dman::gui;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The cell (row, column, row span, column span) of a widget in a grid.
QList<int> cellOf(QGridLayout *grid, QWidget *widget)
{
    const int index = grid->indexOf(widget);
    if (index < 0)
        return {};
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    return {row, column, rowSpan, columnSpan};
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

private:
    // A child of the transfer page (other pages reuse the form's generic names).
    template<typename T = QWidget>
    T *child(const char *name) const
    {
        auto *page = m_window->findChild<QWidget *>(QStringLiteral("pageTransfer"));
        T *widget = page ? page->findChild<T *>(QLatin1String(name)) : nullptr;
        Q_ASSERT(widget);
        return widget;
    }
    void build() { loopbackwindow::showConnectedWindow(m_window); }
    QString dataFile(const QString &name) const { return QDir(m_data->path()).filePath(name); }
    QStringList listed() const { return loopbackwindow::listedNames(child<PcTreeView>("pcTreeView")); }
    qztest::VirtualInstrument &instrument() { return m_instrument->instrument(); }
    // Shows performances on the transfer page.
    void choosePerformances();
    // An instrument area of the performances holding data under a name.
    int fillPerformanceArea(int size, const QString &name);
    // Drops the area on the PC list as the instrument list drags it.
    void dropArea(int area);

    QObject m_instrumentList; // the drag source of the area payloads

    std::unique_ptr<qztest::LoopbackInstrument> m_instrument;
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<MainWindow> m_window;
};

void TestMainWindowPcView::initTestCase()
{
    m_instrument = loopbackwindow::openInstrument();
    QVERIFY(m_instrument);
}

void TestMainWindowPcView::cleanupTestCase()
{
    m_window.reset();
    delete comm::KeyboardCommunicator::instance();
    m_instrument.reset();
}

void TestMainWindowPcView::init()
{
    m_data = std::make_unique<QTemporaryDir>();
    QVERIFY(m_data->isValid());
    loopbackwindow::useDataFolder(m_data->path());
}

void TestMainWindowPcView::cleanup()
{
    loopbackwindow::resetInstrument(instrument());
    m_window.reset();
    m_data.reset();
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

void TestMainWindowPcView::dropArea(int area)
{
    const data::DataCategory *performance = data::PatchDataCategory::instance();
    const int categoryNumber = performance->categoryNumber();
    const int memoryType = performance->transferMemoryType();
    data::MimeData payload(&m_instrumentList);
    payload.category = performance;
    payload.itemNumbers = {area};
    const QString name =
        comm::KeyboardCommunicator::instance()->readAreaNameSync(categoryNumber, unsigned(area), memoryType);
    const int size = int(instrument().area(categoryNumber, memoryType, area).data.size());
    payload.areaIdentities.insert(area, {true, true, name, size});
    QWidget *viewport = child<PcTreeView>("pcTreeView")->viewport();
    const QPoint pos = viewport->rect().center();
    QDragEnterEvent enter(pos, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(pos, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    QVERIFY(drop.isAccepted());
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
    auto *indicator = m_window->findChild<CommandProgressIndicator *>(QStringLiteral("commandProgressIndicator"));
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
    auto *indicator = m_window->findChild<CommandProgressIndicator *>(QStringLiteral("commandProgressIndicator"));
    indicator->findChild<QPushButton *>(QStringLiteral("cancelPushButton"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!indicator->isVisible(), 10000);
    QCoreApplication::processEvents();
    // Only the cancel question was shown.
    QCOMPARE(watcher.seen.size(), 1);
    QCOMPARE(watcher.seen.first().text, QStringLiteral("Cancel?"));
    QCOMPARE(listed(), QStringList{"No File"});
    QVERIFY(QDir(m_data->path()).entryList(QDir::Files).isEmpty());
}

QTEST_MAIN(TestMainWindowPcView)
#include "tst_mainwindowpcview.moc"
