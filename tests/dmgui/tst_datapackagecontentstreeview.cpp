/*
 * Exercises the tree view that edits a package: the slots of one category as rows, filled by
 * drops, saved to and opened from package files. Each case gets its own temporary folder, a shown
 * view and a new package. The file choosers are replaced by lambdas that take their answers from
 * lists, and a BoxWatcher answers the message boxes, so no case waits for a user. The cases write
 * input files or crafted archives, act on the view, and compare the rows, the package behind them,
 * the proposed save names and the box texts.
 */
#include "../data/datafileimages.h"
#include "boxwatcher.h"
#include "bulksendcommandresult.h"
#include "craftedpackage.h"
#include "datacategories.h"
#include "datapackagecontentstreeview.h"
#include "dataresources.h"
#include "dmguiresources.h"
#include "keyboardinfo.h"
#include "messagedialog.h"
#include "mimedata.h"
#include "packagefile.h"
#include "pythonrunner.h"
#include "receiveddata.h"
#include "settings.h"
#include "syntheticdrop.h"
#include "testfiles.h"
#include "tonedatacategories.h"

#include <QAbstractItemModelTester>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace kez::dman;
using gui::DataPackageContentsTreeView;

namespace {

const data::DataCategory *contentsSynth()
{
    return data::SynthDataCategory::instance();
}

const data::DataCategory *contentsPhrase()
{
    return data::PhraseDataCategory::instance();
}

const data::KeyboardInfo *contentsModel()
{
    return data::keyboardInfoInUse();
}

// A phrase file whose data is `dataSize` bytes.
QByteArray contentsPhraseFile(int dataSize)
{
    QByteArray body(dataSize, '\0');
    // 151 is odd, so the pattern runs through all 256 byte values before it repeats. Data shifted
    // by fewer than 256 bytes therefore does not compare equal.
    for (int i = 0; i < dataSize; ++i)
        body[i] = char((i * 151 + 3) & 0xFF);
    return singleBodyImage("ZPH", 0, sysex::PS::PhraseDir, body);
}

// Phrase data sizes that, dropped from the first area on, make the
// package's phrase total exactly the capacity, plus `extra` bytes.
QList<int> phraseSizesFillingTheCapacity(int extra)
{
    const int capacity = contentsModel()->maxDataSize(contentsPhrase());
    const int limit = contentsModel()->maxFileDataSize(contentsPhrase());
    const int overhead = contentsPhrase()->areaOverheadSize();
    const int areas = contentsModel()->areaCount(contentsPhrase());
    // Tries the fewest files first. All files but the last are as large as allowed, each area left
    // empty still costs its overhead, and the last file takes the rest. With capacity 1000, limit
    // 300, overhead 10 and 8 areas, three files would leave 350, which is too much. Four leave
    // 1000 - 40 - 900 = 60, so the sizes are 300, 300, 300 and 60.
    for (int files = 1; files <= areas; ++files) {
        const int last = capacity - overhead * (areas - files) - (files - 1) * limit;
        if (last + extra <= limit)
            return QList<int>(files - 1, limit) << last + extra;
    }
    // No number of files fits. phraseCapacity() notices the empty list by its size check.
    return {};
}

// Where the phrase data of a memory-bar case comes from.
enum PhraseSource { Dropped, Damaged, Stored };

// Slot row -> file name shown there.
using FilledRows = QMap<int, QString>;

} // namespace

// The view with its protected members reachable.
class ContentsView : public DataPackageContentsTreeView
{
public:
    using DataPackageContentsTreeView::DataPackageContentsTreeView;
    using DataPackageContentsTreeView::createMimeData;
    using DataPackageContentsTreeView::dragPixmap;
};

class TestDataPackageContentsTreeView : public QObject
{
    Q_OBJECT
public:
    // QTEST_MAIN calls initMain() before it creates the application object, so the locale is set
    // by the time Qt reads it.
    static void initMain() { qputenv("LC_ALL", "C.UTF-8"); }

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void newPackageHasEveryCategory();
    void drops_data();
    void drops();
    void phraseCapacity_data();
    void phraseCapacity();
    void memoryBar_data();
    void memoryBar();
    void newWithChanges_data();
    void newWithChanges();
    void savedPackageReopens();
    void unreadableFileChangesNothing();
    void nonPackageLeavesANewPackage();
    void indexNamesAreNotPaths();
    void fileNameLabel_data();
    void fileNameLabel();
    void vanishedSourceEmptiesItsSlot();
    void unknownModelShowsNoRows();
    void trashEmptiesTheSelection();
    void dragPayloadNamesFilledSlots();
    void failedCommandIsReported();

private:
    // Paths inside the main data directory that init() sets up for the case.
    QString dataFile(const QString &name) const { return QDir(m_data).filePath(name); }
    // Paths beside the data directory, for files that are not to lie inside it.
    QString rootFile(const QString &name) const { return QDir(m_root->path()).filePath(name); }
    // A file of the category's empty template (Synth or Performance by suffix)
    // in the data folder.
    QString templateFile(const QString &name);
    QString phraseDataFile(const QString &name, int dataSize);
    // Drops the files on `row` as the page's PC list drags them.
    void drop(int row, const QStringList &paths);
    void show(const data::DataCategory *category) { m_view->reload(category); }
    // The file names shown in column 1, one per row.
    QStringList shownNames() const;
    // `row` has to be below rowCount(), since item() returns null for a cell that does not exist.
    QString shownName(int row) const { return m_view->standardModel()->item(row, 1)->text(); }
    void selectRows(const QList<int> &rows);
    // Saves the package through the chooser at `path`.
    void saveAs(const QString &path);
    // The answers of all boxes shown so far (and to come, with `answer`).
    void expectBoxes(const QStringList &texts);
    int rowCount() const { return m_view->standardModel()->rowCount(); }

    // Holds the files a case writes and removes them from disk when it is destroyed.
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_data;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window as its child.
    ContentsView *m_view = nullptr;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    // Gives one fixed answer. A case that needs another replaces the watcher, which also starts a
    // new list of seen boxes.
    std::unique_ptr<BoxWatcher> m_boxes;
    // Handed out one per chooser call, from the front.
    QStringList m_openAnswers;
    QStringList m_saveAnswers;
    QStringList m_saveProposals;
};

void TestDataPackageContentsTreeView::initTestCase()
{
    data::initDataResources();
    gui::initDmGuiResources();
    // Made once and shared by the cases, so connections to it have to end with the case that made
    // them.
    gui::MessageDialog::createInstance();
}

void TestDataPackageContentsTreeView::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    m_data = rootFile(QStringLiteral("data"));
    // The setting is global, so each case points it at its own folder. The folder is not made
    // here: templateFile() and phraseDataFile() do that.
    etc::Settings::instance()->mainDataDirectory = m_data;
    m_openAnswers.clear();
    m_saveAnswers.clear();
    m_saveProposals.clear();
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    m_view = new ContentsView(m_window.get());
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(m_view);
    // As on the page: a reload request refreshes the category shown.
    connect(m_view, &gui::BaseTreeView::allReloadRequired, m_view,
            qOverload<>(&DataPackageContentsTreeView::reload));
    m_view->setFileChoosers(
        [this](QWidget *, const QString &, const QString &, const QString &) {
            // An empty path stands for a cancelled chooser, so a case that sets no answer opens
            // nothing.
            return m_openAnswers.isEmpty() ? QString() : m_openAnswers.takeFirst();
        },
        [this](QWidget *, const QString &, const QString &proposed, const QString &) {
            // Noted before the answer is taken, so a cancelled save leaves its proposal behind
            // too. Several cases call save() just to learn the name.
            m_saveProposals.append(proposed);
            return m_saveAnswers.isEmpty() ? QString() : m_saveAnswers.takeFirst();
        });
    // In place before initialize(), so that a box asked for from then on has something to answer
    // it.
    m_boxes = std::make_unique<BoxWatcher>(QMessageBox::Ok);
    m_window->resize(480, 400);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_view->initialize();
    show(contentsSynth());
    // The tester checks the new package's rows as it starts and every change
    // after; their fill is watched row by row in newPackageHasEveryCategory
    // (and in every later reload), not again for each case.
    m_tester = std::make_unique<QAbstractItemModelTester>(m_view->model());
}

void TestDataPackageContentsTreeView::cleanup()
{
    // Boxes requested by the test are shown (and answered) before the next one.
    QCoreApplication::processEvents();
    // The order matters: the tester goes before the view whose model it watches, the view goes
    // with its window, and the folder goes last, after the view that works on its files.
    m_boxes.reset();
    m_tester.reset();
    m_window.reset();
    m_view = nullptr;
    m_root.reset();
}

QString TestDataPackageContentsTreeView::templateFile(const QString &name)
{
    // Only .ZPF picks the Patch category. Any other name gets Synth data, whatever its suffix.
    const data::DataCategory *category =
        name.endsWith(QStringLiteral(".ZPF")) ? static_cast<const data::DataCategory *>(data::PatchDataCategory::instance())
                                              : contentsSynth();
    QDir().mkpath(m_data);
    const QString path = dataFile(name);
    writeBytes(path, category->emptyFileData(0));
    return path;
}

QString TestDataPackageContentsTreeView::phraseDataFile(const QString &name, int dataSize)
{
    QDir().mkpath(m_data);
    const QString path = dataFile(name);
    writeBytes(path, contentsPhraseFile(dataSize));
    return path;
}

void TestDataPackageContentsTreeView::drop(int row, const QStringList &paths)
{
    data::MimeData payload(this);
    payload.filePaths = paths;
    const QModelIndex target = m_view->model()->index(row, 1);
    // The drop is aimed at a point and not at an index. A row that is not scrolled into view, such
    // as 97 of 100, would have its rectangle outside the viewport.
    m_view->scrollTo(target);
    const QPoint at = m_view->visualRect(target).center();
    dropOn(m_view->viewport(), at, &payload);
}

QStringList TestDataPackageContentsTreeView::shownNames() const
{
    QStringList names;
    for (int row = 0; row < rowCount(); ++row)
        names.append(shownName(row));
    return names;
}

void TestDataPackageContentsTreeView::selectRows(const QList<int> &rows)
{
    // Each row below is added to the selection, so it has to be empty first to end up as exactly
    // `rows`.
    m_view->clearSelection();
    for (int row : rows)
        m_view->selectionModel()->select(m_view->model()->index(row, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TestDataPackageContentsTreeView::saveAs(const QString &path)
{
    // Replaces the list and does not append to it, so a leftover answer cannot be taken first.
    m_saveAnswers = {path};
    QVERIFY(m_view->save());
}

void TestDataPackageContentsTreeView::expectBoxes(const QStringList &texts)
{
    // Shows (and so answers) every box requested so far.
    QCoreApplication::processEvents();
    // Waits for the number of boxes first, as one may still be about to open, and compares the
    // texts after that. An empty list passes at once, so boxes already requested have to be shown
    // by the line above. The list covers the watcher's whole life: a later call in the same case
    // has to name the earlier boxes again.
    QTRY_COMPARE(m_boxes->seen.size(), texts.size());
    QStringList shown;
    for (const BoxWatcher::Seen &box : std::as_const(m_boxes->seen))
        shown.append(box.text);
    QCOMPARE(shown, texts);
}

void TestDataPackageContentsTreeView::newPackageHasEveryCategory()
{
    const file::PackageFile *package = m_view->package();
    // The model id may be padded with spaces, which the package's model name does not keep.
    QCOMPARE(package->modelName(), contentsModel()->modelId().trimmed());
    QVERIFY(package->isEmpty());
    QVERIFY(!m_view->isChanged());
    // A capacity below 0 counts as no slots. A category missing from the package reads as an empty
    // one and so fails against a capacity above 0.
    for (const auto &[key, count] : contentsModel()->categoryCapacities())
        QCOMPARE(package->categories().value(key).elements.size(), qMax(count, 0));
    QCOMPARE(rowCount(), contentsModel()->areaCount(contentsSynth()));
    const QStandardItemModel *rows = m_view->standardModel();
    QCOMPARE(rows->item(3, 0)->text(), contentsModel()->areaName(contentsSynth()->categoryNumber(), 2, 3));
    QCOMPARE(rows->item(3, 0)->textAlignment(), Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(rows->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Area"));
    QCOMPARE(rows->headerData(1, Qt::Horizontal).toString(), QStringLiteral("File Name"));
    QCOMPARE(rows->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Size"));
    QVERIFY(m_view->isEnabled());
    // The same object after a new package: the category list holds on to it.
    // The rows are filled again, the tester watching each one go in.
    m_view->initialize();
    QCOMPARE(m_view->package(), package);
    QCOMPARE(rowCount(), contentsModel()->areaCount(contentsSynth()));
}

void TestDataPackageContentsTreeView::drops_data()
{
    QTest::addColumn<QStringList>("before"); // names filling rows 0, 1, ...
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<int>("fromEnd"); // target row counted from the last (1 = last)
    QTest::addColumn<int>("target");  // used when fromEnd is 0
    QTest::addColumn<FilledRows>("filled");
    QTest::addColumn<QStringList>("boxes");
    // With 100 rows, the third from the end is row 97. The first three files take rows 97 to 99,
    // and d and e find no slot and are left out without a message.
    QTest::newRow("five on the third row from the end fill the last three")
        << QStringList() << QStringList{"a.ZSY", "b.ZSY", "c.ZSY", "d.ZSY", "e.ZSY"} << 3 << 0
        << FilledRows{{97, "a.ZSY"}, {98, "b.ZSY"}, {99, "c.ZSY"}} << QStringList();
    // The files are taken in order, so a.ZSY keeps its slot, b.ZPF brings the message, and c.ZSY
    // behind it is no longer looked at.
    QTest::newRow("a file of another category stops the drop")
        << QStringList() << QStringList{"a.ZSY", "b.ZPF", "c.ZSY"} << 0 << 0
        << FilledRows{{0, "a.ZSY"}} << QStringList{"File Format Error\nb.ZPF"};
    QTest::newRow("an occupied slot is replaced without a question")
        << QStringList{"old.ZSY", "kept.ZSY"} << QStringList{"new.ZSY"} << 0 << 0
        << FilledRows{{0, "new.ZSY"}, {1, "kept.ZSY"}} << QStringList();
}

void TestDataPackageContentsTreeView::drops()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, dropped);
    QFETCH(int, fromEnd);
    QFETCH(int, target);
    QFETCH(FilledRows, filled);
    QFETCH(QStringList, boxes);
    QStringList beforePaths;
    for (const QString &name : before)
        beforePaths.append(templateFile(name));
    if (!beforePaths.isEmpty())
        drop(0, beforePaths);
    QStringList paths;
    for (const QString &name : dropped)
        paths.append(templateFile(name));
    drop(fromEnd > 0 ? rowCount() - fromEnd : target, paths);

    expectBoxes(boxes);
    for (int row = 0; row < rowCount(); ++row) {
        // Rows not named in `filled` are expected to be empty, so the loop also proves that
        // nothing landed elsewhere.
        QCOMPARE(shownName(row), filled.value(row));
        const QString size = m_view->standardModel()->item(row, 2)->text();
        QCOMPARE(size.isEmpty(), !filled.contains(row));
    }
    QVERIFY(m_view->isChanged());
    const file::PackageCategory list = m_view->package()->categories().value(contentsSynth()->keyName());
    for (auto it = filled.cbegin(); it != filled.cend(); ++it) {
        // A dropped file is held as a path to its source and is not yet part of the package.
        // vanishedSourceEmptiesItsSlot() shows what follows when that source goes away.
        QCOMPARE(list.elements.at(it.key()).sourceFilePath, dataFile(it.value()));
        QVERIFY(!list.elements.at(it.key()).inPackage);
    }
}

void TestDataPackageContentsTreeView::phraseCapacity_data()
{
    QTest::addColumn<int>("extra");
    QTest::newRow("a total equal to the capacity fits") << 0;
    QTest::newRow("one byte more is refused") << 1;
}

// Fills the phrase areas up to the capacity or one byte past it. Only the last file can cross the
// limit, so only that one may be refused.
void TestDataPackageContentsTreeView::phraseCapacity()
{
    QFETCH(int, extra);
    const QList<int> sizes = phraseSizesFillingTheCapacity(extra);
    // Two files at least are needed, so that a refused last one leaves others to check. This also
    // catches an empty list.
    QVERIFY(sizes.size() > 1);
    QStringList paths;
    for (int i = 0; i < sizes.size(); ++i)
        paths.append(phraseDataFile(QStringLiteral("p%1.ZPH").arg(i), sizes.at(i)));
    // The Phrase rows have to be on show first, as the drop is aimed at a row of the current
    // category.
    show(contentsPhrase());
    // What the rows showed when "Memory Full" was asked for.
    int filledAtMessage = -1;
    // The dialog outlives this case. The connection ends with the receiver, so the lambda cannot
    // run after its local variable is gone.
    QObject receiver;
    // Taking the empty names from all names gives the number of filled rows at the moment of the
    // request.
    connect(gui::MessageDialog::instance(), qOverload<int>(&gui::MessageDialog::requested), &receiver, [&](int) {
        filledAtMessage = int(shownNames().size() - shownNames().count(QString()));
    });
    drop(0, paths);

    const int kept = extra == 0 ? int(sizes.size()) : int(sizes.size()) - 1;
    expectBoxes(extra == 0 ? QStringList() : QStringList{"Memory Full"});
    // The message is asked for after the rows have been refreshed: the accepted files are already
    // shown by then. Without a message the count stays at -1.
    QCOMPARE(filledAtMessage, extra == 0 ? -1 : kept);
    for (int row = 0; row < rowCount(); ++row)
        QCOMPARE(shownName(row), row < kept ? QStringLiteral("p%1.ZPH").arg(row) : QString());
}

// The bar shows the use of what the capacity offers beyond the overhead of empty areas. Data as
// large as that overhead therefore adds nothing, while a single byte more already shows 1 and not
// 0.
void TestDataPackageContentsTreeView::memoryBar_data()
{
    const int overhead = contentsPhrase()->areaOverheadSize();
    const int fileLimit = contentsModel()->maxFileDataSize(contentsPhrase());
    QTest::addColumn<QList<int>>("sizes"); // phrase data per area from the first on
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("percent");
    QTest::newRow("empty areas only") << QList<int>() << int(Dropped) << 0;
    QTest::newRow("data the size of an empty area") << QList<int>{overhead} << int(Dropped) << 0;
    QTest::newRow("one byte above the empty areas") << QList<int>{overhead + 1} << int(Dropped) << 1;
    QTest::newRow("full") << phraseSizesFillingTheCapacity(0) << int(Dropped) << 100;
    // Read as phrase data, 500 bytes above the overhead would show at least 1. Data that cannot be
    // parsed counts as the overhead alone.
    QTest::newRow("unparsable data counts as an empty area") << QList<int>{overhead + 500} << int(Damaged) << 0;
    QTest::newRow("stored in the package") << QList<int>{overhead + 1} << int(Stored) << 1;
    // A package from a file may hold more than drops would let in, so the percentage is held at
    // 100.
    QTest::newRow("a package beyond the capacity shows a full bar") << QList<int>(20, fileLimit) << int(Stored)
                                                                    << 100;
}

void TestDataPackageContentsTreeView::memoryBar()
{
    QFETCH(QList<int>, sizes);
    QFETCH(int, source);
    QFETCH(int, percent);
    // The spies come before the category is shown, so that they catch the signals of that first
    // display too.
    QSignalSpy visible(m_view, &DataPackageContentsTreeView::notifyMemoryDisplayRequired);
    QSignalSpy total(m_view, &DataPackageContentsTreeView::notifyCategoryTotalMemory);
    QSignalSpy current(m_view, &DataPackageContentsTreeView::notifyCategoryCurrentMemory);
    show(contentsPhrase());
    if (source == Stored) {
        // A Synth list without slots, so that the bar has a category to hide for.
        QString line = contentsSynth()->keyName() + QLatin1Char('\n') + contentsPhrase()->keyName();
        QList<QPair<QString, QByteArray>> entries;
        // Each file adds its entry name and its index name to the category's line, and `entries`
        // gets the content under the same entry name. The file's place in the line decides its
        // slot.
        for (int i = 0; i < sizes.size(); ++i) {
            const QString entry = QStringLiteral("%1.ZPH").arg(i);
            line += QStringLiteral(":%1:%2").arg(entry, packageIndexName(entry));
            entries.append({entry, contentsPhraseFile(sizes.at(i))});
        }
        if (!writeCraftedPackage(rootFile("stored.ZPK"), QStringLiteral("QZ-N5"), line, entries))
            QSKIP("no Python with zipfile to build the package");
        m_openAnswers = {rootFile("stored.ZPK")};
        m_view->openFile();
    } else {
        QStringList paths;
        for (int i = 0; i < sizes.size(); ++i)
            paths.append(phraseDataFile(QStringLiteral("p%1.ZPH").arg(i), sizes.at(i)));
        if (!paths.isEmpty())
            drop(0, paths);
        // The files are spoilt after the drop has accepted them and keep their size, so the reload
        // is what meets the bad data.
        if (source == Damaged) {
            for (const QString &path : std::as_const(paths))
                writeBytes(path, QByteArray(int(QFileInfo(path).size()), 'x'));
            m_view->reload();
        }
    }
    expectBoxes({});
    // The refreshes before this one have sent signals as well, so only the last value of each spy
    // tells the final state.
    QCOMPARE(visible.last().first().toBool(), true);
    QCOMPARE(total.last().first().toInt(), 100);
    QCOMPARE(current.last().first().toInt(), percent);

    // Other categories have no shared memory: the bar hides.
    show(contentsSynth());
    QCOMPARE(visible.last().first().toBool(), false);
}

void TestDataPackageContentsTreeView::newWithChanges_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("chooserCancelled");
    QTest::addColumn<bool>("discarded");
    QTest::addColumn<bool>("saved");
    QTest::newRow("cancel keeps") << int(QMessageBox::Cancel) << false << false << false;
    QTest::newRow("no discards") << int(QMessageBox::No) << false << true << false;
    QTest::newRow("yes saves") << int(QMessageBox::Yes) << false << true << true;
    // With no path from the chooser nothing is saved, so the Yes ends like a Cancel and the
    // package stays.
    QTest::newRow("yes with the chooser cancelled keeps") << int(QMessageBox::Yes) << true << false << false;
}

// Asks for a new package while there are unsaved changes. The old one may go only after a No or a
// completed save.
void TestDataPackageContentsTreeView::newWithChanges()
{
    QFETCH(int, answer);
    QFETCH(bool, chooserCancelled);
    QFETCH(bool, discarded);
    QFETCH(bool, saved);
    drop(2, {templateFile("a.ZSY")});
    QVERIFY(m_view->isChanged());
    const QString target = rootFile("saved.ZPK");
    if (!chooserCancelled)
        m_saveAnswers = {target};
    // Replaces the watcher from init(), which would answer with Ok.
    m_boxes = std::make_unique<BoxWatcher>(QMessageBox::StandardButton(answer));
    m_view->initializeWithConfirm();

    expectBoxes({"Package Data has Changed.\nSave Changes?"});
    QCOMPARE(m_boxes->seen.first().defaultButton, QMessageBox::Cancel);
    QCOMPARE(m_view->package()->isEmpty(), discarded);
    QCOMPARE(m_view->isChanged(), !discarded);
    QCOMPARE(shownName(2), discarded ? QString() : QStringLiteral("a.ZSY"));
    QCOMPARE(QFileInfo::exists(target), saved);
    // Empty in each row: a kept package has never been saved, and a saved one has already made way
    // for a new package without a file.
    QCOMPARE(m_view->currentFilePath(), QString());
    if (saved) {
        file::PackageFile written;
        QVERIFY(written.load(target));
        written.updateElementSizes();
        QCOMPARE(written.categories().value(contentsSynth()->keyName()).elements.at(2).displayName, QStringLiteral("a.ZSY"));
    }
}

void TestDataPackageContentsTreeView::savedPackageReopens()
{
    // The clock is fixed because the proposed file name contains the day, with two digits each for
    // year, month and day.
    const gui::DateSource clock = gui::setDateSource([] { return QDate(2015, 4, 28); });
    // Restores the clock even when a failed check leaves the case early, so later cases see the
    // real date again.
    const auto restoreClock = qScopeGuard([&clock] { gui::setDateSource(clock); });
    drop(0, {templateFile("a.ZSY"), templateFile("b.ZSY")});
    show(contentsPhrase());
    drop(5, {phraseDataFile("riff.ZPH", 300)});
    // The first save proposes the model and the date in the data folder.
    const QString target = dataFile("QZ-N5_150428.ZPK");
    saveAs(target);
    QCOMPARE(m_saveProposals, QStringList{target});
    QCOMPARE(m_view->currentFilePath(), target);
    QVERIFY(!m_view->isChanged());
    // Saving again proposes the same file.
    m_view->save();
    // No answer was left for the chooser, so this save is cancelled and only its proposal counts.
    QCOMPARE(m_saveProposals.last(), target);

    // testzip() returns None when each entry passes its checksum. The index has to be the first
    // entry, and with two Synth files and one Phrase file that makes 4 entries.
    const QString script = QStringLiteral("import sys, zipfile\n"
                                          "z = zipfile.ZipFile(sys.argv[1])\n"
                                          "print(z.testzip(), z.namelist()[0], len(z.namelist()))\n");
    const QString judged = runPython(script, {target}, {QStringLiteral("zipfile")});
    // Without a usable Python the archive check is left out and does not fail the case. The same
    // goes for unzip below.
    if (judged == QStringLiteral("skip"))
        qInfo("no Python with zipfile: the archive is not judged by it");
    else
        QCOMPARE(judged, QStringLiteral("None package.dat 4"));
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (unzip.isEmpty()) {
        qInfo("no unzip: the archive is not tested by it");
    } else {
        QProcess test;
        // With -t unzip only tests the archive and exits with 0 when it finds no error.
        test.start(unzip, {QStringLiteral("-t"), target});
        QVERIFY(test.waitForFinished(30000));
        QCOMPARE(test.exitCode(), 0);
    }

    // A fresh view reads the file back with the same slots and sizes.
    const file::PackageFile before = *m_view->package();
    m_view->initialize();
    m_openAnswers = {target};
    m_view->openFile();
    QCOMPARE(m_view->currentFilePath(), target);
    QVERIFY(!m_view->isChanged());
    const file::PackageFile after = *m_view->package();
    for (const data::DataCategory *category : {contentsSynth(), contentsPhrase()}) {
        const auto a = before.categories().value(category->keyName()).elements;
        const auto b = after.categories().value(category->keyName()).elements;
        QCOMPARE(b.size(), a.size());
        for (int i = 0; i < a.size(); ++i) {
            QCOMPARE(b.at(i).displayName, a.at(i).displayName);
            QCOMPARE(b.at(i).size, a.at(i).size);
            // Checked for each slot, the empty ones included: after opening, none refers to a
            // source file on disk any more.
            QVERIFY(b.at(i).inPackage);
        }
    }
    QCOMPARE(shownName(5), QStringLiteral("riff.ZPH"));
    QByteArray data;
    // Returns 0 on success and puts the content into `data`. Slot 5 is the row riff.ZPH was
    // dropped on.
    QCOMPARE(m_view->package()->readElementData(contentsPhrase()->keyName(), 5, data), 0);
    QCOMPARE(data, contentsPhraseFile(300));

    // A new package on the same day is numbered; saved, it keeps its name.
    m_view->initialize();
    // The plain dated name is taken by the file saved above, so the proposal moves on to the
    // number 2.
    const QString second = dataFile("QZ-N5_150428(2).ZPK");
    saveAs(second);
    QCOMPARE(m_saveProposals.last(), second);
    m_view->save();
    QCOMPARE(m_saveProposals.last(), second);
}

// A file that cannot be read leaves the open package as it was: path, unsaved changes, rows, data
// and save proposal. A file that is readable but no package has another result, see
// nonPackageLeavesANewPackage().
void TestDataPackageContentsTreeView::unreadableFileChangesNothing()
{
    drop(0, {templateFile("a.ZSY")});
    const QString opened = rootFile("opened.ZPK");
    saveAs(opened);
    drop(1, {templateFile("b.ZSY")});
    QVERIFY(m_view->isChanged());
    m_view->save();
    // The save before it was cancelled for want of an answer. Its proposal is kept to compare with
    // the one after the failed open.
    const QString proposal = m_saveProposals.last();
    const file::PackageFile before = *m_view->package();

    m_openAnswers = {rootFile("missing.ZPK")};
    m_view->openFile();
    expectBoxes({"File Read Error\nmissing.ZPK"});
    QVERIFY(m_view->isChanged());
    QCOMPARE(m_view->currentFilePath(), opened);
    QCOMPARE(m_view->package()->categories().value(contentsSynth()->keyName()).elements.size(),
             before.categories().value(contentsSynth()->keyName()).elements.size());
    QCOMPARE(shownNames().mid(0, 2), (QStringList{"a.ZSY", "b.ZSY"}));
    // The working copy still holds the opened package's data.
    QByteArray data;
    QCOMPARE(m_view->package()->readElementData(contentsSynth()->keyName(), 0, data), 0);
    QCOMPARE(data, contentsSynth()->emptyFileData(0));
    m_view->save();
    QCOMPARE(m_saveProposals.last(), proposal);
    // Closing still asks.
    m_boxes = std::make_unique<BoxWatcher>(QMessageBox::Cancel);
    // False tells the caller not to close, since the question was answered with Cancel.
    QVERIFY(!m_view->confirmSaveIfChanged());
    expectBoxes({"Package Data has Changed.\nSave Changes?"});
}

// A file that can be read but is no package costs the open one: the view ends with a new,
// unchanged package, and the edits made before are gone.
void TestDataPackageContentsTreeView::nonPackageLeavesANewPackage()
{
    drop(0, {templateFile("a.ZSY")});
    saveAs(rootFile("opened.ZPK"));
    m_view->initialize();
    m_view->save();
    // The name that a new package without a file proposes. The same proposal after the failed open
    // shows that the path of opened.ZPK has been forgotten.
    const QString datedProposal = m_saveProposals.last();
    m_openAnswers = {rootFile("opened.ZPK")};
    m_view->openFile();
    drop(1, {templateFile("b.ZSY")});

    const QString notes = rootFile("notes.ZPK");
    writeBytes(notes, "not a package at all");
    m_openAnswers = {notes};
    m_view->openFile();
    expectBoxes({"File Format Error\nnotes.ZPK"});
    QVERIFY(m_view->package()->isEmpty());
    QVERIFY(!m_view->isChanged());
    QCOMPARE(m_view->currentFilePath(), QString());
    // The rows stay, one per area, each with an empty name.
    QCOMPARE(shownNames(), QStringList(rowCount(), QString()));
    m_view->save();
    QCOMPARE(m_saveProposals.last(), datedProposal);
    QCOMPARE(readBytes(notes), QByteArray("not a package at all"));
}

// Entry names in a package's index may look like paths. They are looked up among the archive's
// entries and are not opened from disk.
void TestDataPackageContentsTreeView::indexNamesAreNotPaths()
{
    const QString outside = rootFile("outside.ZSY");
    writeBytes(outside, contentsSynth()->emptyFileData(0));
    const QByteArray inside = contentsSynth()->emptyFileData(1);
    const QString crafted = rootFile("crafted.ZPK");
    // Three slots, each an entry name followed by an index name: the full path of a real file, the
    // one entry the archive does hold, and another absolute path.
    const QString line = QStringLiteral("SYNTH:%1:%2:1.ZSY:%3:%4:%5")
                             .arg(outside, packageIndexName("outside.ZSY"), packageIndexName("inside.ZSY"),
                                  QStringLiteral("/etc/hostname"), packageIndexName("hostname"));
    if (!writeCraftedPackage(crafted, QStringLiteral("QZ-N5   "), line, {{QStringLiteral("1.ZSY"), inside}}))
        QSKIP("no Python with zipfile to build the package");
    m_openAnswers = {crafted};
    m_view->openFile();
    expectBoxes({});

    // Only the slot whose entry the archive holds keeps data.
    QCOMPARE(shownNames().mid(0, 3), (QStringList{QString(), "inside.ZSY", QString()}));
    QByteArray data;
    for (int slot : {0, 2}) {
        // Any result but 0 is a failure, and `data` is left empty. For slot 0 this holds although
        // the file named there exists.
        QVERIFY(m_view->package()->readElementData(contentsSynth()->keyName(), slot, data) != 0);
        QVERIFY(data.isEmpty());
    }
    QCOMPARE(m_view->package()->readElementData(contentsSynth()->keyName(), 1, data), 0);
    QCOMPARE(data, inside);

    // The save does not fail on the missing entries and takes nothing from outside.
    const QString saved = rootFile("saved.ZPK");
    saveAs(saved);
    file::PackageFile written;
    QVERIFY(written.load(saved));
    written.updateElementSizes();
    const auto elements = written.categories().value(contentsSynth()->keyName()).elements;
    // A slot without data has size -1, which sets it apart from one holding 0 bytes.
    QCOMPARE(elements.at(0).size, -1);
    QCOMPARE(elements.at(1).size, int(inside.size()));
    QCOMPARE(elements.at(2).size, -1);
}

void TestDataPackageContentsTreeView::fileNameLabel_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("shown");
    QTest::newRow("20 characters whole") << "abcdefghijklmnop.ZPK" << "abcdefghijklmnop.ZPK";
    // The limit is 20 characters. The name has 21, so the first 20 are kept and three dots follow.
    QTest::newRow("21 characters cut") << "abcdefghijklmnopq.ZPK" << "abcdefghijklmnopq.ZP...";
}

void TestDataPackageContentsTreeView::fileNameLabel()
{
    QFETCH(QString, fileName);
    QFETCH(QString, shown);
    QSignalSpy names(m_view, &DataPackageContentsTreeView::notifyPackageFileName);
    m_view->reload();
    QCOMPARE(names.last().first().toString(), QStringLiteral("Package File"));
    saveAs(rootFile(fileName));
    names.clear();
    m_view->reload();
    // Each reload first sets the label back to its default text and then sends the name of the
    // file, if there is one.
    QCOMPARE(names.size(), 2);
    QCOMPARE(names.first().first().toString(), QStringLiteral("Package File"));
    QCOMPARE(names.last().first().toString(), shown);
}

void TestDataPackageContentsTreeView::vanishedSourceEmptiesItsSlot()
{
    drop(0, {templateFile("a.ZSY"), templateFile("b.ZSY")});
    QVERIFY(QFile::remove(dataFile("a.ZSY")));
    // Deleting the source does not touch the rows by itself. The loss is noticed by the next
    // reload.
    QCOMPARE(shownName(0), QStringLiteral("a.ZSY"));
    m_view->reload();
    QCOMPARE(shownNames().mid(0, 2), (QStringList{QString(), "b.ZSY"}));
    // b.ZSY is still there and unsaved, so the package counts as changed.
    QVERIFY(m_view->isChanged());
    QVERIFY(QFile::remove(dataFile("b.ZSY")));
    m_view->reload();
    QVERIFY(m_view->package()->isEmpty());
    // Nothing left to lose: closing does not ask.
    QVERIFY(m_view->confirmSaveIfChanged());
    expectBoxes({});
}

// A package of a model the program does not support is loaded as far as its model name, but
// without that model's areas there are no rows to build.
void TestDataPackageContentsTreeView::unknownModelShowsNoRows()
{
    const QString crafted = rootFile("other.ZPK");
    const QString line = QStringLiteral("SYNTH:1.ZSY:%1").arg(packageIndexName("a.ZSY"));
    if (!writeCraftedPackage(crafted, QStringLiteral("QZ-X9"), line, {{"1.ZSY", contentsSynth()->emptyFileData(0)}}))
        QSKIP("no Python with zipfile to build the package");
    QSignalSpy reloaded(m_view, &DataPackageContentsTreeView::reloaded);
    m_openAnswers = {crafted};
    m_view->openFile();
    expectBoxes({"File Format Error\nother.ZPK"});
    QCOMPARE(rowCount(), 0);
    QCOMPARE(m_view->package()->modelName(), QStringLiteral("QZ-X9"));
    // The signal stands for a completed fill, so it is not sent when the rows cannot be built.
    QCOMPARE(reloaded.size(), 0);
    m_view->reload();
    // Each reload reports the problem again, so the list holds the box of the open and that of the
    // reload.
    expectBoxes({"File Format Error\nother.ZPK", "File Format Error\nother.ZPK"});
    QCOMPARE(rowCount(), 0);
}

void TestDataPackageContentsTreeView::trashEmptiesTheSelection()
{
    drop(0, {templateFile("a.ZSY"), templateFile("b.ZSY"), templateFile("c.ZSY")});
    saveAs(rootFile("p.ZPK"));
    QVERIFY(!m_view->isChanged());
    // With nothing selected the call does nothing, and the saved package stays unchanged.
    m_view->sendToTrash();
    QVERIFY(!m_view->isChanged());
    selectRows({0, 2});
    m_view->sendToTrash();
    // Slots are emptied in place: b.ZSY stays on row 1 and does not move up.
    QCOMPARE(shownNames().mid(0, 3), (QStringList{QString(), "b.ZSY", QString()}));
    QVERIFY(m_view->isChanged());
}

void TestDataPackageContentsTreeView::dragPayloadNamesFilledSlots()
{
    drop(1, {templateFile("a.ZSY")});
    const QModelIndexList emptyRow{m_view->model()->index(0, 1)};
    // Null when none of the rows has a file, so there is nothing to drag.
    QVERIFY(!m_view->createMimeData(emptyRow));
    // Row 0 is empty and row 1 comes with two of its columns, so the payload has to name slot 1
    // exactly once.
    const QModelIndexList rows{m_view->model()->index(0, 1), m_view->model()->index(1, 0),
                               m_view->model()->index(1, 1)};
    std::unique_ptr<data::MimeData> payload(m_view->createMimeData(rows));
    QVERIFY(payload);
    QCOMPARE(payload->source, m_view);
    QCOMPARE(payload->itemNumbers, QList<int>{1});
    QCOMPARE(payload->category, contentsSynth());
    // The payload carries the package and slot numbers and no file paths, so whoever takes the
    // drop has to read the data from the package.
    QCOMPARE(payload->packageFile, m_view->package());
    QVERIFY(payload->filePaths.isEmpty());
    const QImage picture = m_view->dragPixmap(rows).toImage();
    QCOMPARE(picture.size(), QSize(24, 24));
}

void TestDataPackageContentsTreeView::failedCommandIsReported()
{
    QSignalSpy finished(m_view, &DataPackageContentsTreeView::commandFinished);
    QSignalSpy errors(m_view, &DataPackageContentsTreeView::notifyError);
    comm::BulkSendCommandResult ok;
    ok.error = comm::CommandErrorCode::NoError;
    m_view->onFinishCommand(QVariant::fromValue(ok));
    QCOMPARE(errors.size(), 0);
    // An empty variant holds no result and is reported as NotRecorded. commandFinished is sent for
    // both calls, the error only for this one.
    m_view->onFinishCommand(QVariant());
    QCOMPARE(finished.size(), 2);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().first().value<comm::CommandErrorCode::T>(), comm::CommandErrorCode::NotRecorded);
}

QTEST_MAIN(TestDataPackageContentsTreeView)
#include "tst_datapackagecontentstreeview.moc"
