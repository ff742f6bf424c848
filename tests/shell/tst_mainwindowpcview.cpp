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
#include "systemparametercommand.h"
#include "testfiles.h"
#include "tonedatacategories.h"
#include "trashlabel.h"
#include "vanishnotice.h"
#include "bulkdumpcommand.h"
#include "qzfile.h"
#include "sysexmessage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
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

// How the transfer page names an area in its questions and messages,
// "Performance Area P:U:002".
QString areaLabel(const data::DataCategory *category, int area)
{
    const data::KeyboardInfo *model = data::currentKeyboardInfo();
    return category->displayName() + QStringLiteral(" Area ")
           + model->areaName(category->categoryNumber(), 2, area - model->firstArea(category));
}

// The messages asked of the message dialog, with a detail or without.
struct MessageRequests
{
    QSignalSpy withDetail{MessageDialog::instance(), qOverload<int, const QVariant &>(&MessageDialog::requested)};
    QSignalSpy plain{MessageDialog::instance(), qOverload<int>(&MessageDialog::requested)};
    int size() const { return int(withDetail.size() + plain.size()); }
};

// Takes the instrument away once the replace question shows; should the
// question still be open long after, answers it No, so that a question that
// does not close by itself fails the test instead of holding it up.
class VanishOnQuestion : public QObject
{
public:
    explicit VanishOnQuestion(qztest::LoopbackInstrument *instrument) : m_instrument(instrument)
    {
        connect(&m_timer, &QTimer::timeout, this, &VanishOnQuestion::poll);
        m_timer.start(2);
    }
    // Whether the question outlived the bound.
    bool stayedOpen() const { return m_stayedOpen; }

private:
    static constexpr int StayBoundMs = 5000;

    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || !box->text().startsWith(QStringLiteral("Replace ")))
            return;
        if (!m_instrument->hasVanished()) {
            m_instrument->vanish();
            m_sinceVanished.start();
        } else if (m_sinceVanished.isValid() && m_sinceVanished.elapsed() > StayBoundMs) {
            m_stayedOpen = true;
            box->button(QMessageBox::No)->click();
        }
    }

    qztest::LoopbackInstrument *m_instrument;
    QTimer m_timer;
    QElapsedTimer m_sinceVanished;
    bool m_stayedOpen = false;
};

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
    void slowInstrumentListsEveryArea_data();
    void slowInstrumentListsEveryArea();
    void indicatorCancelEndsTheReceive();
    void filesDroppedOnTheTrashAreTrashed();
    void fileDroppedOnAnAreaIsSent();
    void replaceQuestionClosesWhenTheInstrumentGoes();
    void sendCutMidwayTellsWhatMayHaveReachedTheInstrument();
    void receiveCutTellsWhichAreasCameWhole_data();
    void receiveCutTellsWhichAreasCameWhole();
    void receiveRefusedForOtherDataReadsTheRowAgain();
    void filesDroppedOnRowsNotReadYetAreSent();
    void tenAreasReceivedPastALostReply_data();
    void tenAreasReceivedPastALostReply();
    void tenFilesSentPastALostReply_data();
    void tenFilesSentPastALostReply();
    void answerToAllHoldsForItsOwnDrop_data();
    void answerToAllHoldsForItsOwnDrop();
    void dropAsABatchEndsIsAsked_data();
    void dropAsABatchEndsIsAsked();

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
    void chooseCategory(const data::DataCategory *category);
    // An instrument area of the performances (that of the list's `row`)
    // holding data under a name; filled before the window is built, since the
    // list of the first category, the performances, is read as it shows.
    int fillPerformanceArea(int size, const QString &name, int row = 1);
    // Drops the area on the PC list as the instrument list drags it.
    void dropArea(int area, const QString &name);
    // Waits until the instrument list's row of `area` shows what the area
    // holds: `name` and a size, or no name and no size for an empty area;
    // invalid when it does not in time.
    QModelIndex loadedAreaRow(int area, const QString &name);
    // What the instrument list's row of `area` shows, for a failure message.
    QString shownRow(int area) const;
    // The payload of a drag of the instrument list's row of `area`.
    std::unique_ptr<data::MimeData> areaPayload(int area);
    // Builds the window with the first performance areas holding `size`
    // bytes under the names, one area each, and gives the payload of a drag
    // of their rows once the instrument list shows them.
    std::unique_ptr<data::MimeData> namedAreasPayload(const QStringList &names, int size, QList<int> &areas);
    // The one entry of a received performance file.
    QByteArray receivedPerformance(const QString &fileName);
    // The instrument goes once it has heard the program take `packets` data
    // packets of the area after `wholeAreas` areas of performances of `size`
    // bytes, all received whole: the program acknowledges each packet it
    // stored, and each area's end.
    void vanishDuringReceive(int size, int wholeAreas, int packets);
    // Selects the PC list's row of the file.
    void selectFile(const QString &name);
    // The instrument went away during a drop's transfers. Once they are over
    // and the window is disconnected, nothing went to the ports after the
    // program noticed, exactly one message was asked for, and the boxes
    // seen are `boxCount`, the last one that message.
    void checkOneMessageOnceSettled(VanishNotice &notice, const MessageRequests &requested, const BoxWatcher &boxes,
                                    int boxCount);
    // Drops the payload at `at` on the list's viewport, the instrument (which
    // keeps its ports) under `faults`. Once the drop's `transfers` are over,
    // with no more than one box seen and as many messages asked for: that
    // box's text below "Communication Error"; empty when none showed.
    QString dropUnderFaults(BaseTreeView *list, const QPoint &at, const data::MimeData *payload,
                            const qztest::InstrumentFaults &faults, int transfers);
    // The faults under which the instrument loses the reply to request
    // `answered` + 1 of parameter `id` (counted from now), or, hanging,
    // answers nothing from that request on.
    static qztest::InstrumentFaults lossAt(int id, int answered, bool hangs);
    // The performance areas' labels from `from` up to `to` (excluded), joined.
    static QString areaLabels(const QList<int> &areas, int from, int to);
    // Files, one per performance area from the first, each the area's empty
    // data, written in the data folder before the window is built.
    void writePerformanceFiles(int count, QList<int> &areas);
    // The payload of a drag of every file of the PC list.
    std::unique_ptr<data::MimeData> allFilesPayload();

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
    chooseCategory(data::PatchDataCategory::instance());
}

void TestMainWindowPcView::chooseCategory(const data::DataCategory *category)
{
    auto *combo = child<DataCategoryComboBox>("comboBoxNormal");
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->categoryAt(i) == category)
            combo->setCurrentIndex(i);
    }
    QCOMPARE(child<PcTreeView>("pcTreeView")->category(), category);
}

int TestMainWindowPcView::fillPerformanceArea(int size, const QString &name, int row)
{
    const data::DataCategory *performance = data::PatchDataCategory::instance();
    const int area = data::currentKeyboardInfo()->firstArea(performance) + row;
    instrument().setArea(performance->categoryNumber(), performance->transferMemoryType(), area,
                         QByteArray(size, 'p'), name);
    return area;
}

QModelIndex TestMainWindowPcView::loadedAreaRow(int area, const QString &name)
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
            const QModelIndex shown = nameIndex();
            if (!shown.isValid())
                return false;
            if (scrolled != shown) {
                scrolled = shown;
                list->scrollTo(shown);
            }
            // A name read that failed, or the wrong area's answer, shows
            // something else; an empty area shows neither name nor size.
            return shown.data().toString() == name
                   && shown.siblingAtColumn(2).data().toString().isEmpty() == name.isEmpty();
        },
        20000);
    return loaded ? nameIndex() : QModelIndex();
}

QString TestMainWindowPcView::shownRow(int area) const
{
    auto *list = child<KeyboardTreeView>("keyboardTreeView");
    const int row = area - data::currentKeyboardInfo()->firstArea(list->category());
    return QStringLiteral("row %1 shows \"%2\", size \"%3\"")
        .arg(row)
        .arg(list->standardModel()->index(row, 1).data().toString(), list->standardModel()->index(row, 2).data().toString());
}

std::unique_ptr<data::MimeData> TestMainWindowPcView::areaPayload(int area)
{
    auto *list = child<KeyboardTreeView>("keyboardTreeView");
    const QModelIndex row = list->standardModel()->index(area - data::currentKeyboardInfo()->firstArea(list->category()), 1);
    list->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return selectionPayload(list);
}

void TestMainWindowPcView::dropArea(int area, const QString &name)
{
    QVERIFY2(loadedAreaRow(area, name).isValid(), qPrintable(shownRow(area)));
    const std::unique_ptr<data::MimeData> payload = areaPayload(area);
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
    const int area = fillPerformanceArea(200, QStringLiteral("Window"));
    build();
    choosePerformances();
    auto *view = child<PcTreeView>("pcTreeView");
    QSignalSpy started(view, &LocalTreeView::commandStarted);
    BoxWatcher watcher;

    dropArea(area, QStringLiteral("Window"));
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

void TestMainWindowPcView::slowInstrumentListsEveryArea_data()
{
    QTest::addColumn<int>("answerDelayMs");
    QTest::addColumn<int>("lateParameter");
    // Within the reply time-out, and past it once for one of the three reads
    // of an area: whether it holds data, its name and its size.
    QTest::newRow("every answer slow") << 20 << -1;
    QTest::newRow("a late answer whether an area holds data")
        << 0 << int(comm::SystemParameterCommand::CurrentPsExistence);
    QTest::newRow("a late name") << 0 << int(comm::SystemParameterCommand::CurrentPsName);
    QTest::newRow("a late size") << 0 << int(comm::SystemParameterCommand::CurrentPsSize);
}

// The instrument list on a slow instrument: every area that holds data comes
// to show its name and size and can be dragged, every empty one shows empty,
// and a late answer is never taken for another area's.
void TestMainWindowPcView::slowInstrumentListsEveryArea()
{
    QFETCH(int, answerDelayMs);
    QFETCH(int, lateParameter);
    // Empty areas before, between and after those with data.
    const QStringList names{QString(), QStringLiteral("One"), QStringLiteral("Two"), QString(),
                            QStringLiteral("Four"), QString()};
    qztest::InstrumentFaults slow;
    slow.answerDelayMs = answerDelayMs;
    if (lateParameter >= 0)
        slow.lateAnswers = {{lateParameter, 1}};
    // Half a reply time-out after the read's own wait ended: well inside the
    // wait of the status read that follows it, far from both of their ends.
    const int replyTimeoutMs = comm::AbstractCommand::defaultParameterReplyTimeout();
    slow.lateAnswerDelayMs = replyTimeoutMs + replyTimeoutMs / 2;
    instrument().setFaults(slow);
    QList<int> areas;
    for (int row = 0; row < names.size(); ++row) {
        areas.append(data::currentKeyboardInfo()->firstArea(data::PatchDataCategory::instance()) + row);
        if (!names.at(row).isEmpty())
            fillPerformanceArea(100 + row, names.at(row), row);
    }
    BoxWatcher watcher;
    build();
    choosePerformances();

    for (int row = 0; row < names.size(); ++row) {
        const QString &name = names.at(row);
        QVERIFY2(loadedAreaRow(areas.at(row), name).isValid(), qPrintable(shownRow(areas.at(row))));
        const std::unique_ptr<data::MimeData> payload = areaPayload(areas.at(row));
        QCOMPARE(payload != nullptr, !name.isEmpty());
        if (payload)
            QCOMPARE(payload->itemNumbers, QList<int>{areas.at(row)});
    }
    QVERIFY(watcher.seen.isEmpty());
}

void TestMainWindowPcView::indicatorCancelEndsTheReceive()
{
    const int area = fillPerformanceArea(6000, QStringLiteral("Slow"));
    build();
    choosePerformances();
    qztest::InstrumentFaults slow;
    slow.answerDelayMs = 20;
    instrument().setFaults(slow);
    auto *view = child<PcTreeView>("pcTreeView");
    QSignalSpy started(view, &LocalTreeView::commandStarted);
    QSignalSpy finished(view, &LocalTreeView::commandFinished);
    BoxWatcher watcher(QMessageBox::Yes);

    dropArea(area, QStringLiteral("Slow"));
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
    const QModelIndex target = loadedAreaRow(area, QString());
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

void TestMainWindowPcView::checkOneMessageOnceSettled(VanishNotice &notice, const MessageRequests &requested,
                                                      const BoxWatcher &boxes, int boxCount)
{
    auto *indicator = m_rig.window->findChild<CommandProgressIndicator *>(QStringLiteral("commandProgressIndicator"));
    QTRY_VERIFY_WITH_TIMEOUT(!indicator->isVisible(), 20000);
    QTRY_VERIFY(m_rig.window->windowTitle().contains(MainWindow::disconnectedText));
    QTRY_COMPARE_WITH_TIMEOUT(boxes.seen.size(), boxCount, 10000);
    // Every transfer has ended, and each asks for its message as it ends.
    QCOMPARE(requested.size(), 1);
    QCOMPARE(boxes.seen.size(), boxCount);
    QTRY_VERIFY(notice.noticed());
    QCOMPARE(notice.sentSinceNoticed(), 0);
}

// A file dropped on an area that holds data asks before replacing it; the
// instrument goes while the question is open. The question closes by itself,
// nothing is sent, and one box says so, naming the area as the question did.
void TestMainWindowPcView::replaceQuestionClosesWhenTheInstrumentGoes()
{
    const data::DataCategory *performance = data::PatchDataCategory::instance();
    const int area = fillPerformanceArea(200, QStringLiteral("Old"));
    const QByteArray kept = instrument().area(performance->categoryNumber(), performance->transferMemoryType(), area).data;
    writeFile(dataFile("Stage.ZPF"), performance->emptyFileData(area));
    build();
    choosePerformances();
    const QModelIndex target = loadedAreaRow(area, QStringLiteral("Old"));
    QVERIFY2(target.isValid(), qPrintable(shownRow(area)));
    selectFile(QStringLiteral("Stage.ZPF"));
    const std::unique_ptr<data::MimeData> payload = selectionPayload(child<PcTreeView>("pcTreeView"));
    QVERIFY(payload);
    VanishNotice notice(comm::KeyboardCommunicator::instance()->deviceHandler(), m_rig.window.get());
    const MessageRequests requested;
    BoxWatcher boxes({QMessageBox::NoButton, QMessageBox::Ok});
    VanishOnQuestion vanishing(m_rig.loopback.get());
    QVERIFY(m_rig.loopback->settle(5000));
    instrument().clearTranscript();

    auto *list = child<KeyboardTreeView>("keyboardTreeView");
    dropOn(list->viewport(), list->visualRect(target).center(), payload.get());
    checkOneMessageOnceSettled(notice, requested, boxes, 2);
    QVERIFY(!vanishing.stayedOpen());
    const QString question = boxes.seen.first().text;
    QCOMPARE(question, QStringLiteral("Replace %1,\nSure?").arg(areaLabel(performance, area)));
    const QString box = boxes.seen.last().text;
    QCOMPARE(box, QStringLiteral("Communication Error\nNothing was sent to %1.\nThe instrument was disconnected.")
                      .arg(areaLabel(performance, area)));
    QVERIFY(instrument().received(sysex::MsgKind::HBS).isEmpty());
    QCOMPARE(instrument().area(performance->categoryNumber(), performance->transferMemoryType(), area).data, kept);
}

// Two kits dropped on two areas; the instrument goes in the middle of the
// second one's data. One box tells that the first went over whole and that
// part of the second may have reached the instrument.
void TestMainWindowPcView::sendCutMidwayTellsWhatMayHaveReachedTheInstrument()
{
    const data::DataCategory *drum = data::DrumDataCategory::instance();
    const QByteArray kit = readBytes(QStringLiteral(":/empty/q60/Untitled.ZDR"));
    QVERIFY(!kit.isEmpty());
    writeFile(dataFile("KitA.ZDR"), kit);
    writeFile(dataFile("KitB.ZDR"), kit);
    build();
    chooseCategory(drum);
    const int first = data::currentKeyboardInfo()->firstArea(drum);
    const QModelIndex target = loadedAreaRow(first, QString());
    QVERIFY2(target.isValid(), qPrintable(shownRow(first)));
    auto *pcView = child<PcTreeView>("pcTreeView");
    pcView->selectAll();
    const std::unique_ptr<data::MimeData> payload = selectionPayload(pcView);
    QVERIFY(payload);
    QCOMPARE(payload->filePaths.size(), 2);

    // The kit's largest item, counted in packets; the instrument goes after
    // the first kit's and two of the second kit's.
    const QSharedPointer<file::AbstractFile> parsed = drum->newFile();
    QCOMPARE(parsed->parse(kit), 0);
    const QList<comm::BulkDataItem> items = drum->transferItems(parsed.data(), first);
    QVERIFY(!items.isEmpty());
    const comm::BulkDataItem largest = *std::max_element(items.cbegin(), items.cend(), [](const auto &a, const auto &b) {
        return a.data.size() < b.data.size();
    });
    const int packetSize = comm::BulkDumpCommand::DefaultPacketSize;
    const int packets = int((largest.data.size() + packetSize - 1) / packetSize);
    QVERIFY(packets >= 3);
    VanishNotice notice(comm::KeyboardCommunicator::instance()->deviceHandler(), m_rig.window.get());
    const MessageRequests requested;
    BoxWatcher boxes;
    m_rig.loopback->vanishAfter(packets + 2, sysex::MsgKind::HBS, largest.category);

    auto *list = child<KeyboardTreeView>("keyboardTreeView");
    dropOn(list->viewport(), list->visualRect(target).center(), payload.get());
    checkOneMessageOnceSettled(notice, requested, boxes, 1);
    QCOMPARE(boxes.seen.first().text,
             QStringLiteral("Communication Error\n"
                            "Sending to %1 stopped partway: part of its data may have reached the instrument.\n"
                            "Sent whole: %2.\nThe instrument was disconnected.")
                 .arg(areaLabel(drum, first + 1), areaLabel(drum, first)));
    // What the box says: the first kit is there whole, of the second some packets came.
    for (const comm::BulkDataItem &item : items)
        QCOMPARE(instrument().area(item.category, item.memType, item.number).data, item.data);
    const QList<comm::BulkDataItem> second = drum->transferItems(parsed.data(), first + 1);
    QVERIFY(!second.isEmpty());
    QVERIFY(instrument().area(second.last().category, second.last().memType, second.last().number).data
            != second.last().data);
}

std::unique_ptr<data::MimeData> TestMainWindowPcView::namedAreasPayload(const QStringList &names, int size,
                                                                        QList<int> &areas)
{
    for (int row = 0; row < names.size(); ++row)
        areas.append(fillPerformanceArea(size, names.at(row), row));
    build();
    choosePerformances();
    auto *list = child<KeyboardTreeView>("keyboardTreeView");
    for (int row = 0; row < names.size(); ++row) {
        if (!loadedAreaRow(areas.at(row), names.at(row)).isValid()) {
            qWarning("%s", qPrintable(shownRow(areas.at(row))));
            return nullptr;
        }
        list->selectionModel()->select(list->standardModel()->index(row, 1),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    std::unique_ptr<data::MimeData> payload = selectionPayload(list);
    return payload && payload->itemNumbers == areas ? std::move(payload) : nullptr;
}

QByteArray TestMainWindowPcView::receivedPerformance(const QString &fileName)
{
    const QSharedPointer<file::AbstractFile> received = data::PatchDataCategory::instance()->newFile();
    auto *container = dynamic_cast<file::QzFile *>(received.data());
    if (!container || received->parse(readBytes(dataFile(fileName))) != 0 || container->entries().size() != 1)
        return {};
    return container->entries().first().data;
}

void TestMainWindowPcView::vanishDuringReceive(int size, int wholeAreas, int packets)
{
    constexpr int packetSize = 100;
    instrument().setPacketSize(packetSize);
    const int perArea = (size + packetSize - 1) / packetSize + 1;
    m_rig.loopback->vanishAfter(wholeAreas * perArea + packets, sysex::MsgKind::ACK,
                                data::PatchDataCategory::instance()->categoryNumber());
}

void TestMainWindowPcView::receiveCutTellsWhichAreasCameWhole_data()
{
    QTest::addColumn<int>("wholeAreas"); // received whole before the instrument goes
    QTest::addColumn<int>("packets");    // packets of the next area it sends before it goes
    QTest::addColumn<QString>("told");   // below the message; %1, %2, %3: the areas
    QTest::newRow("as the second comes in")
        << 1 << 1
        << "%2 was not received whole; no file was written for it.\nReceived whole: %1.\nNot received: %3.";
    // The name read after the second one's data goes unanswered: the file is
    // named as the second row showed it, and the third receive is called off.
    QTest::newRow("right after the second one's data") << 2 << 0 << "Received whole: %1, %2.\nNot received: %3.";
}

// Three areas dragged onto the PC list; the instrument goes during their
// receives. One box tells which came whole (their files are there, complete,
// named after the areas' data) and which did not (no file of theirs).
void TestMainWindowPcView::receiveCutTellsWhichAreasCameWhole()
{
    QFETCH(int, wholeAreas);
    QFETCH(int, packets);
    QFETCH(QString, told);

    const data::DataCategory *performance = data::PatchDataCategory::instance();
    constexpr int size = 1000;
    const QStringList names{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")};
    QList<int> areas;
    const std::unique_ptr<data::MimeData> payload = namedAreasPayload(names, size, areas);
    QVERIFY(payload);
    VanishNotice notice(comm::KeyboardCommunicator::instance()->deviceHandler(), m_rig.window.get());
    const MessageRequests requested;
    BoxWatcher boxes;
    vanishDuringReceive(size, wholeAreas, packets);

    QWidget *viewport = child<PcTreeView>("pcTreeView")->viewport();
    dropOn(viewport, viewport->rect().center(), payload.get());
    checkOneMessageOnceSettled(notice, requested, boxes, 1);
    QStringList files;
    for (int i = 0; i < wholeAreas; ++i)
        files.append(names.at(i) + QStringLiteral(".ZPF"));
    QCOMPARE(QDir(m_rig.data->path()).entryList(QDir::Files, QDir::Name), files);
    for (int i = 0; i < wholeAreas; ++i) {
        QCOMPARE(receivedPerformance(files.at(i)),
                 instrument().area(performance->categoryNumber(), performance->transferMemoryType(), areas.at(i)).data);
    }
    QCOMPARE(boxes.seen.first().text,
             QStringLiteral("Communication Error\n") + told.arg(areaLabel(performance, areas.at(0)),
                                                               areaLabel(performance, areas.at(1)),
                                                               areaLabel(performance, areas.at(2)))
                 + QStringLiteral("\nThe instrument was disconnected."));
}

// A row dragged onto the PC list while the instrument holds other data in its
// area than the row shows: nothing is received, one box says so without
// claiming part of it came, and the row is read again, so that the next drag
// receives what the instrument holds.
void TestMainWindowPcView::receiveRefusedForOtherDataReadsTheRowAgain()
{
    const data::DataCategory *performance = data::PatchDataCategory::instance();
    const int area = fillPerformanceArea(200, QStringLiteral("Foxtrot"));
    build();
    choosePerformances();
    QVERIFY2(loadedAreaRow(area, QStringLiteral("Foxtrot")).isValid(), qPrintable(shownRow(area)));
    fillPerformanceArea(300, QStringLiteral("Golf"));
    BoxWatcher boxes;

    QWidget *viewport = child<PcTreeView>("pcTreeView")->viewport();
    dropOn(viewport, viewport->rect().center(), areaPayload(area).get());
    QTRY_COMPARE_WITH_TIMEOUT(boxes.seen.size(), 1, 20000);
    QVERIFY2(loadedAreaRow(area, QStringLiteral("Golf")).isValid(), qPrintable(shownRow(area)));
    QCOMPARE(boxes.seen.first().text,
             QStringLiteral("Keyboard Data is Different\n%1 was not received; no file was written for it.")
                 .arg(areaLabel(performance, area)));
    QVERIFY(QDir(m_rig.data->path()).entryList(QDir::Files).isEmpty());

    dropArea(area, QStringLiteral("Golf"));
    QTRY_COMPARE_WITH_TIMEOUT(listed(), QStringList{"Golf.ZPF"}, 20000);
    QCOMPARE(receivedPerformance(QStringLiteral("Golf.ZPF")),
             instrument().area(performance->categoryNumber(), performance->transferMemoryType(), area).data);
    auto *indicator = m_rig.window->findChild<CommandProgressIndicator *>(QStringLiteral("commandProgressIndicator"));
    QTRY_VERIFY_WITH_TIMEOUT(!indicator->isVisible(), 10000);
    QCOMPARE(boxes.seen.size(), 1);
}

// Files dropped on rows that the instrument list has not read yet (they came
// into sight only now) are sent: each send reads its area itself and asks
// before replacing what the area holds.
void TestMainWindowPcView::filesDroppedOnRowsNotReadYetAreSent()
{
    const data::DataCategory *performance = data::PatchDataCategory::instance();
    const data::KeyboardInfo *model = data::currentKeyboardInfo();
    const int rows = model->areaCount(performance);
    const int firstRow = rows - 3;
    const int held = fillPerformanceArea(100, QStringLiteral("Held"), firstRow + 1);
    const QByteArray bytes = performance->emptyFileData(held);
    for (const char *name : {"A.ZPF", "B.ZPF", "C.ZPF"})
        writeFile(dataFile(name), bytes);
    build();
    choosePerformances();
    QVERIFY2(loadedAreaRow(model->firstArea(performance), QString()).isValid(),
             qPrintable(shownRow(model->firstArea(performance))));
    auto *list = child<KeyboardTreeView>("keyboardTreeView");
    const QModelIndex target = list->standardModel()->index(firstRow, 1);
    const int bottom = list->indexAt(QPoint(0, list->viewport()->height() - 1)).row();
    QVERIFY(bottom >= 0 && firstRow > bottom + KeyboardTreeView::RowsAroundView);
    auto *pcView = child<PcTreeView>("pcTreeView");
    pcView->selectAll();
    const std::unique_ptr<data::MimeData> payload = selectionPayload(pcView);
    QVERIFY(payload);
    QCOMPARE(payload->filePaths.size(), 3);
    BoxWatcher boxes(QMessageBox::Yes);

    // Brought into sight and dropped on before the list reads them.
    list->scrollTo(list->standardModel()->index(rows - 1, 1));
    for (int row = firstRow; row < rows; ++row)
        QCOMPARE(list->standardModel()->index(row, 1).data().toString(), KeyboardTreeView::LoadingText);
    QVERIFY(releaseDragOn(list->viewport(), list->visualRect(target).center(), payload.get()));
    const QSharedPointer<file::AbstractFile> sent = performance->newFile();
    QCOMPARE(sent->parse(bytes), 0);
    for (int row = firstRow; row < rows; ++row) {
        const int area = model->firstArea(performance) + row;
        for (const comm::BulkDataItem &item : performance->transferItems(sent.data(), area))
            QTRY_COMPARE_WITH_TIMEOUT(instrument().area(item.category, item.memType, item.number).data, item.data,
                                      20000);
    }
    auto *indicator = m_rig.window->findChild<CommandProgressIndicator *>(QStringLiteral("commandProgressIndicator"));
    QTRY_VERIFY_WITH_TIMEOUT(!indicator->isVisible(), 10000);
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen.first().text, QStringLiteral("Replace %1,\nSure?").arg(areaLabel(performance, held)));
}

QString TestMainWindowPcView::dropUnderFaults(BaseTreeView *list, const QPoint &at, const data::MimeData *payload,
                                             const qztest::InstrumentFaults &faults, int transfers)
{
    loopbackwindow::waitForQueuedListReads();
    if (!m_rig.loopback->settle(5000)) {
        QTest::qFail("the instrument did not settle", __FILE__, __LINE__);
        return {};
    }
    const MessageRequests requested;
    BoxWatcher boxes;
    QSignalSpy finished(list, SIGNAL(commandFinished(QVariant)));
    instrument().setFaults(faults);
    dropOn(list->viewport(), at, payload);
    // A failure is told as its drop's last transfer ends.
    if (!QTest::qWaitFor([&finished, transfers] { return finished.size() >= transfers; }, 30000)) {
        QTest::qFail(qPrintable(QStringLiteral("%1 transfers ended").arg(finished.size())), __FILE__, __LINE__);
        return {};
    }
    QCoreApplication::processEvents();
    if (!requested.size())
        return {};
    const bool closed =
        QTest::qWaitFor([&boxes] { return !boxes.seen.isEmpty() && !QApplication::activeModalWidget(); }, 10000);
    if (!closed || requested.size() != 1 || boxes.seen.size() != 1) {
        QStringList texts;
        for (const BoxWatcher::Seen &seen : boxes.seen)
            texts.append(seen.text);
        QTest::qFail(qPrintable(QStringLiteral("%1 messages asked for, %2 boxes seen: %3")
                                    .arg(requested.size())
                                    .arg(boxes.seen.size())
                                    .arg(texts.join(QStringLiteral(" | ")))),
                     __FILE__, __LINE__);
        return {};
    }
    const QString header = QStringLiteral("Communication Error\n");
    const QString text = boxes.seen.first().text;
    return text.startsWith(header) ? text.mid(header.size()) : text;
}

qztest::InstrumentFaults TestMainWindowPcView::lossAt(int id, int answered, bool hangs)
{
    qztest::InstrumentFaults faults;
    (hangs ? faults.answersBeforeHang : faults.answersBeforeLoss).insert(id, answered);
    return faults;
}

QString TestMainWindowPcView::areaLabels(const QList<int> &areas, int from, int to)
{
    QStringList labels;
    for (int i = from; i < to; ++i)
        labels.append(areaLabel(data::PatchDataCategory::instance(), areas.at(i)));
    return labels.join(QStringLiteral(", "));
}

void TestMainWindowPcView::tenAreasReceivedPastALostReply_data()
{
    QTest::addColumn<int>("lostId");
    // Requests of it answered, from the drop on, before the one whose reply
    // is lost. Each area's receive reads whether the instrument takes data
    // once, and the name four times: two halves to check the area, two once
    // its data is in.
    QTest::addColumn<int>("answered");
    QTest::addColumn<bool>("hangs"); // the instrument answers nothing from then on
    QTest::addColumn<QString>("told"); // the box; %1: the first three areas, %2 the fourth, %3 the others

    QTest::newRow("the name read after the third area's data")
        << int(comm::SystemParameterCommand::CurrentPsName) << 2 * 4 + 2 << false << QString();
    QTest::newRow("the fourth area's first read")
        << int(comm::SystemParameterCommand::BulkSessionEnabled) << 3 << false << QString();
    QTest::newRow("hung at the name read after the third area's data")
        << int(comm::SystemParameterCommand::CurrentPsName) << 2 * 4 + 2 << true
        << "Received whole: %1.\nNot received: %2, %3.\n"
           "The instrument stopped answering once the data was in, before it told the data's name.";
    QTest::newRow("hung at the fourth area's first read")
        << int(comm::SystemParameterCommand::BulkSessionEnabled) << 3 << true
        << "%2 was not received; no file was written for it.\nReceived whole: %1.\nNot received: %3.";
}

// Ten areas dragged onto the PC list of an instrument that keeps its ports.
// One lost reply is asked for once more: every area is received into its
// file and no box shows. An instrument that hangs ends the drop at once, in
// one box that tells which areas came whole (their files are there) and
// which did not.
void TestMainWindowPcView::tenAreasReceivedPastALostReply()
{
    QFETCH(int, lostId);
    QFETCH(int, answered);
    QFETCH(bool, hangs);
    QFETCH(QString, told);

    QStringList names;
    for (int i = 0; i < 10; ++i)
        names.append(QStringLiteral("Area%1").arg(i));
    QList<int> areas;
    const std::unique_ptr<data::MimeData> payload = namedAreasPayload(names, 100, areas);
    QVERIFY(payload);
    auto *view = child<PcTreeView>("pcTreeView");
    const QString box = dropUnderFaults(view, view->viewport()->rect().center(), payload.get(),
                                        lossAt(lostId, answered, hangs), 10);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(box, told.isEmpty() ? told
                                 : told.arg(areaLabels(areas, 0, 3), areaLabels(areas, 3, 4), areaLabels(areas, 4, 10)));
    QStringList files;
    for (int i = 0; i < (hangs ? 3 : 10); ++i)
        files.append(names.at(i) + QStringLiteral(".ZPF"));
    QCOMPARE(QDir(m_rig.data->path()).entryList(QDir::Files, QDir::Name), files);
    for (int i = 0; i < files.size(); ++i) {
        QCOMPARE(receivedPerformance(files.at(i)),
                 instrument().area(data::PatchDataCategory::instance()->categoryNumber(),
                                   data::PatchDataCategory::instance()->transferMemoryType(), areas.at(i))
                     .data);
    }
    if (!hangs)
        QVERIFY(instrument().faults().answersBeforeLoss.isEmpty()); // the fault struck
}

void TestMainWindowPcView::writePerformanceFiles(int count, QList<int> &areas)
{
    const data::DataCategory *performance = data::PatchDataCategory::instance();
    const int first = data::currentKeyboardInfo()->firstArea(performance);
    for (int i = 0; i < count; ++i) {
        areas.append(first + i);
        writeFile(dataFile(QStringLiteral("File%1.ZPF").arg(i)), performance->emptyFileData(first + i));
    }
}

std::unique_ptr<data::MimeData> TestMainWindowPcView::allFilesPayload()
{
    auto *pcView = child<PcTreeView>("pcTreeView");
    pcView->selectAll();
    return selectionPayload(pcView);
}

void TestMainWindowPcView::tenFilesSentPastALostReply_data()
{
    QTest::addColumn<int>("answered"); // sends, from the drop on, whose first read is answered
    QTest::addColumn<bool>("hangs");   // the instrument answers nothing from the next one on
    QTest::addColumn<QString>("told"); // the box; %1: the first four areas, %2 the fifth, %3 the others
    QTest::newRow("the fifth send's first read") << 4 << false << QString();
    QTest::newRow("hung at the fifth send's first read")
        << 4 << true << "Nothing was sent to %2.\nSent whole: %1.\nNot sent: %3.";
}

// Ten files dropped on ten empty areas of an instrument that keeps its
// ports: the read whether the instrument takes data now, of the fifth send,
// loses its reply. Asked once more, it is answered and every file is sent
// with no box; an instrument that hangs ends the drop in one box.
void TestMainWindowPcView::tenFilesSentPastALostReply()
{
    QFETCH(int, answered);
    QFETCH(bool, hangs);
    QFETCH(QString, told);

    QList<int> areas;
    writePerformanceFiles(10, areas);
    build();
    choosePerformances();
    const std::unique_ptr<data::MimeData> payload = allFilesPayload();
    QVERIFY(payload);
    QCOMPARE(payload->filePaths.size(), 10);
    const QModelIndex target = loadedAreaRow(areas.first(), QString());
    QVERIFY2(target.isValid(), qPrintable(shownRow(areas.first())));
    auto *list = child<KeyboardTreeView>("keyboardTreeView");
    const QString box = dropUnderFaults(list, list->visualRect(target).center(), payload.get(),
                                        lossAt(comm::SystemParameterCommand::BulkSessionEnabled, answered, hangs),
                                        10);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(box, told.isEmpty() ? told
                                 : told.arg(areaLabels(areas, 0, 4), areaLabels(areas, 4, 5), areaLabels(areas, 5, 10)));
    const data::DataCategory *performance = data::PatchDataCategory::instance();
    for (int i = 0; i < areas.size(); ++i) {
        const QSharedPointer<file::AbstractFile> sent = performance->newFile();
        QCOMPARE(sent->parse(performance->emptyFileData(areas.at(i))), 0);
        const comm::BulkDataItem item = performance->transferItems(sent.data(), areas.at(i)).last();
        QCOMPARE(instrument().hasArea(item.category, item.memType, item.number), !hangs || i < answered);
    }
    if (!hangs)
        QVERIFY(instrument().faults().answersBeforeLoss.isEmpty()); // the fault struck
}

void TestMainWindowPcView::answerToAllHoldsForItsOwnDrop_data()
{
    QTest::addColumn<int>("answer"); // given to the first drop's question
    QTest::newRow("yes to all") << int(QMessageBox::YesToAll);
    QTest::newRow("no to all") << int(QMessageBox::NoToAll);
}

// Two drops of two files each on areas that hold data, the second made while
// the first's transfers wait: the first's question answered for all of its
// files answers none of the second's, whose files are each asked about.
void TestMainWindowPcView::answerToAllHoldsForItsOwnDrop()
{
    QFETCH(int, answer);
    const data::DataCategory *performance = data::PatchDataCategory::instance();
    QList<int> held;
    for (int row = 0; row < 4; ++row)
        held.append(fillPerformanceArea(100, QStringLiteral("Held%1").arg(row), row));
    const QByteArray kept = instrument().area(performance->categoryNumber(), performance->transferMemoryType(),
                                              held.first()).data;
    QList<int> fileAreas;
    writePerformanceFiles(2, fileAreas);
    build();
    choosePerformances();
    for (int row = 0; row < 4; ++row)
        QVERIFY2(loadedAreaRow(held.at(row), QStringLiteral("Held%1").arg(row)).isValid(), qPrintable(shownRow(held.at(row))));
    const std::unique_ptr<data::MimeData> firstDrop = allFilesPayload();
    QVERIFY(firstDrop);
    QCOMPARE(firstDrop->filePaths.size(), 2);
    auto *list = child<KeyboardTreeView>("keyboardTreeView");
    const auto rowCentre = [list](int row) { return list->visualRect(list->standardModel()->index(row, 1)).center(); };
    // The second drop's first file asked about is answered No, its second Yes.
    BoxWatcher boxes({QMessageBox::StandardButton(answer), QMessageBox::No, QMessageBox::Yes});

    QSignalSpy finished(list, &KeyboardTreeView::commandFinished);
    dropOn(list->viewport(), rowCentre(0), firstDrop.get());
    dropOn(list->viewport(), rowCentre(2), firstDrop.get());
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 4, 30000);
    QTRY_VERIFY(!QApplication::activeModalWidget());

    QStringList questions;
    for (const BoxWatcher::Seen &seen : boxes.seen)
        questions.append(seen.text);
    const auto question = [performance](int area) { return QStringLiteral("Replace %1,\nSure?").arg(areaLabel(performance, area)); };
    QCOMPARE(questions, (QStringList{question(held.at(0)), question(held.at(2)), question(held.at(3))}));
    const QSharedPointer<file::AbstractFile> sent = performance->newFile();
    QCOMPARE(sent->parse(performance->emptyFileData(held.first())), 0);
    const auto holds = [&](int area) {
        const comm::BulkDataItem item = performance->transferItems(sent.data(), area).last();
        return instrument().area(item.category, item.memType, item.number).data;
    };
    const bool firstReplaced = answer == QMessageBox::YesToAll;
    for (int i : {0, 1})
        QCOMPARE(holds(held.at(i)) == kept, !firstReplaced);
    QCOMPARE(holds(held.at(2)) == kept, true);
    QCOMPARE(holds(held.at(3)) == kept, false);
}

void TestMainWindowPcView::dropAsABatchEndsIsAsked_data()
{
    QTest::addColumn<bool>("stripHides"); // the strip hides while the late drop's send waits
    QTest::newRow("the strip's hide due") << false;
    QTest::newRow("the strip hidden meanwhile") << true;
}

// Three files dropped on empty areas; as the last of their transfers ends,
// their rows are read again and a fourth file is dropped on an area that
// holds data. Its send waits behind those reads, which the instrument
// answers slowly, while the strip's hide falls due (or the strip hides).
// The late drop is asked about all the same, and its file replaces the area
// on Yes; the strip stays until its transfer is over too.
void TestMainWindowPcView::dropAsABatchEndsIsAsked()
{
    QFETCH(bool, stripHides);
    // Slow answers, each well within the reply time-out, hold the late send
    // back for a second or more past the strip's half-second hide delay.
    constexpr int SlowAnswerMs = 100;
    const int replyTimeout = comm::AbstractCommand::defaultParameterReplyTimeout();
    comm::AbstractCommand::setDefaultParameterReplyTimeout(10 * SlowAnswerMs);
    const auto restore = qScopeGuard([replyTimeout] {
        comm::AbstractCommand::setDefaultParameterReplyTimeout(replyTimeout);
    });
    const data::DataCategory *performance = data::PatchDataCategory::instance();
    const int held = fillPerformanceArea(100, QStringLiteral("Held"), 5);
    QList<int> batchAreas;
    writePerformanceFiles(3, batchAreas);
    build();
    choosePerformances();
    QVERIFY2(loadedAreaRow(held, QStringLiteral("Held")).isValid(), qPrintable(shownRow(held)));
    QVERIFY2(loadedAreaRow(batchAreas.first(), QString()).isValid(), qPrintable(shownRow(batchAreas.first())));
    const std::unique_ptr<data::MimeData> batch = allFilesPayload();
    QVERIFY(batch);
    QCOMPARE(batch->filePaths.size(), 3);
    selectFile(QStringLiteral("File0.ZPF"));
    const std::unique_ptr<data::MimeData> late = selectionPayload(child<PcTreeView>("pcTreeView"));
    QVERIFY(late);
    const QSharedPointer<file::AbstractFile> sent = performance->newFile();
    QCOMPARE(sent->parse(performance->emptyFileData(batchAreas.first())), 0);
    auto *list = child<KeyboardTreeView>("keyboardTreeView");
    auto *indicator = m_rig.window->findChild<CommandProgressIndicator *>(QStringLiteral("commandProgressIndicator"));
    const auto rowCentre = [list](int area) {
        const int row = area - data::currentKeyboardInfo()->firstArea(list->category());
        return list->visualRect(list->standardModel()->index(row, 1)).center();
    };
    BoxWatcher boxes(QMessageBox::Yes);
    QSignalSpy finished(list, &KeyboardTreeView::commandFinished);
    QObject context;
    QList<qsizetype> finishedAtHide;
    connect(indicator, &CommandProgressIndicator::hided, &context,
            [&finished, &finishedAtHide] { finishedAtHide.append(finished.size()); });
    // The instrument answers slowly from the batch's end until the late send starts.
    connect(list, &KeyboardTreeView::commandStarted, &context, [this, &finished] {
        if (finished.size() == 3)
            instrument().setFaults({});
    });
    int ended = 0;
    connect(list, &KeyboardTreeView::commandFinished, &context, [&] {
        if (++ended != batch->filePaths.size())
            return;
        qztest::InstrumentFaults slow;
        slow.answerDelayMs = SlowAnswerMs;
        instrument().setFaults(slow);
        // The rows' reads as the list queues them, answered by then or not.
        for (int area : std::as_const(batchAreas)) {
            comm::KeyboardCommunicator::instance()->registerAreaDataCommand(
                performance->indexCategoryNumber(), unsigned(performance->indexOfArea(area)),
                performance->transferMemoryType(), list, SLOT(onFinishAreaDataLoad(QVariant)),
                KeyboardTreeView::QueryLevel, Qt::QueuedConnection);
        }
        QTimer::singleShot(0, &context, [&] {
            dropOn(list->viewport(), rowCentre(held), late.get());
            if (stripHides)
                indicator->hide();
        });
    });

    dropOn(list->viewport(), rowCentre(batchAreas.first()), batch.get());
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 4, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!indicator->isVisible(), 10000);
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen.first().text, QStringLiteral("Replace %1,\nSure?").arg(areaLabel(performance, held)));
    const comm::BulkDataItem item = performance->transferItems(sent.data(), held).last();
    QCOMPARE(instrument().area(item.category, item.memType, item.number).data, item.data);
    QVERIFY(!finishedAtHide.isEmpty());
    QCOMPARE(finishedAtHide.first(), qsizetype(stripHides ? 3 : 4));
}

QTEST_MAIN(TestMainWindowPcView)
#include "tst_mainwindowpcview.moc"
