/*
 * Drives a local file list widget against real files in a temporary folder tree and checks the
 * screen, the disk and the reported signals together. Each test puts files in place through the
 * shared fixture, calls reload() with a data category to list them, then sorts, selects, renames,
 * deletes, drags or drops. Message boxes are caught by a BoxWatcher that must exist before the
 * action that raises them. Error boxes can arrive after the call has returned, so those tests wait
 * for them, while the replace questions are already answered when the drop returns.
 */
#include "boxwatcher.h"
#include "datacategories.h"
#include "dataresources.h"
#include "dmguiresources.h"
#include "filesizelimit.h"
#include "fileicons.h"
#include "localtreeviewsortfilterproxymodel.h"
#include "messagedialog.h"
#include "mimedata.h"
#include "packagefile.h"
#include "pcfolderfixture.h"
#include "tonedatacategories.h"
#include "unwritablefolder.h"
#include "ziparchives.h"

#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QUrl>

using namespace kez::dman;
using gui::LocalTreeView;
using gui::LocalTreeViewSortFilterProxyModel;
using pcfoldertest::filesIn;
using pcfoldertest::readFile;
using pcfoldertest::writeFile;
using Answers = QList<QMessageBox::StandardButton>;

namespace {

// Returns the base-class pointer on purpose: QtTest checks a streamed value's type against the
// column's type, and QCOMPARE needs both sides to have one type.
const data::DataCategory *localTreeSynth()
{
    return data::SynthDataCategory::instance();
}

const data::DataCategory *localTreePhrase()
{
    return data::PhraseDataCategory::instance();
}

// QIcon has no equality operator, so icons are compared by the pixels they render at 24 by 24.
QImage imageOf(const QIcon &icon)
{
    return icon.pixmap(24, 24).toImage();
}

// 20-digit runs that differ only in the 18th digit once the leading zero is
// gone: by value the second is smaller, while its text sorts after the first.
const QString LongRunLarger = QStringLiteral("0") + QString(17, QLatin1Char('1')) + QStringLiteral("211.ZSY");
// The two values differ by 100 at about 1.1e19. Neither fits a signed 64-bit integer, and
// neighbouring doubles are 2048 apart at that size, so a comparison that converts the runs to such
// a number cannot order them reliably.
const QString LongRunSmaller = QString(20, QLatin1Char('1')) + QStringLiteral(".ZSY");

// Writes a package of solo-synth elements: each (display name, bytes); null bytes
// leave the slot's entry out of the archive.
bool writeSynthPackage(const QString &path, const QList<QPair<QString, QByteArray>> &elements)
{
    // Builds one index line of the form SYNTH:entry:hexname:entry:hexname. The hex coding keeps
    // colons, slashes and backslashes in a display name from being read as separators; "A.ZSY"
    // becomes 412e5a5359.
    QString line = QStringLiteral("SYNTH");
    QList<QPair<QByteArray, QByteArray>> entries;
    for (int i = 0; i < elements.size(); ++i) {
        const QString entry = QStringLiteral("%1.ZSY").arg(i);
        line += QLatin1Char(':') + entry + QLatin1Char(':') + QString::fromLatin1(elements.at(i).first.toUtf8().toHex());
        // Null and empty differ here. QByteArray() leaves a slot that the index names but the
        // archive lacks, while QByteArray("") is not null and gives an entry of zero bytes.
        if (!elements.at(i).second.isNull())
            entries.append({entry.toLatin1(), elements.at(i).second});
    }
    const QByteArray index = "VORNE KEZ DATAMANAGER PACKAGE FILE\nVERSION:1\nMODELNAME:QZ-N5   \n" + line.toUtf8() + '\n';
    // The index can only be built once all names are known, yet it goes in as the first entry of
    // the archive.
    entries.prepend({"package.dat", index});
    return writeTestArchive(path, entries);
}

// Must match the dialog text to the letter, including the line break after the comma, because the
// tests compare whole strings.
QString replaceQuestion(const QString &name)
{
    return QStringLiteral("Replace \"") + name + QStringLiteral("\",\nSure?");
}

} // namespace

// QtTest pairs a slot with the slot of the same name plus "_data" and runs it once for each row.
// init() and cleanup() surround every such run, so no row sees files left by another.
class TestLocalTreeView : public QObject
{
    Q_OBJECT
public:
    // Sizes and the locale-aware name order read the locale: pin it before
    // the application exists.
    static void initMain()
    {
        // LC_ALL overrides LANG and the other LC_ variables, so the settings of the machine
        // running the tests do not matter.
        qputenv("LC_ALL", "C.UTF-8");
    }

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void naturalOrder_data();
    void naturalOrder();
    void sizeOrderIsByBytes();
    void emptyFolderShowsOneUnselectableRow();
    void phraseFilesWithTheirIcons();
    void selectionIsReportedAsPaths();
    void rename_data();
    void rename();
    void deleteMovesTheSelectionToTheTrash();
    void deleteWithoutATrashKeepsEverything_data();
    void deleteWithoutATrashKeepsEverything();
    void deleteWithoutSelection();
    void acceptedSuffixesOfTheModel();
    void dragEnter_data();
    void dragEnter();
    void payloadOfDraggedRows();
    void packageElementsAreWrittenAsNewFiles();
    void shortElementWriteLeavesNoPartialFile();
    void outsideFilesAskBeforeReplacing_data();
    void outsideFilesAskBeforeReplacing();
    void outsideFilesIntoAnUnwritableFolder();

private:
    // One fixture object serves the whole run. Its folders and view are valid only between init()
    // and cleanup(), so pointers taken from it must not outlive a test.
    pcfoldertest::PcFolderFixture m_f;
};

// Runs once before the first test, so the resources and the message dialog instance are there
// before the fixture builds a view.
void TestLocalTreeView::initTestCase()
{
    data::initDataResources();
    gui::initDmGuiResources();
    gui::MessageDialog::createInstance();
}

void TestLocalTreeView::init()
{
    m_f.build();
}

// QtTest calls this even when a check has failed and returned early from the test, so the fixture
// is still taken down.
void TestLocalTreeView::cleanup()
{
    m_f.tearDown();
}

// Each row lists names in their expected ascending order. Plain text order would put "10" before
// "2", since '1' sorts before '2'.
void TestLocalTreeView::naturalOrder_data()
{
    QTest::addColumn<const data::DataCategory *>("category");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("2 before 10") << localTreeSynth() << QStringList{"2.ZSY", "10.ZSY"};
    QTest::newRow("007 before 10") << localTreeSynth() << QStringList{"007.ZSY", "10.ZSY"};
    // Both numbers are 10, and the letters alone would put 10a first. The row fixes that the form
    // with the leading zero wins before the rest of the name is looked at.
    QTest::newRow("010b before 10a") << localTreeSynth() << QStringList{"010b.ZSY", "10a.ZSY"};
    QTest::newRow("009b, 9, 10") << localTreeSynth() << QStringList{"009b.ZSY", "9.ZSY", "10.ZSY"};
    QTest::newRow("numbers before letters") << localTreeSynth() << QStringList{"5 Bass.ZSY", "Alpha.ZSY", "Beta.ZSY"};
    // The expected order follows the value of the digit runs, not their length: the larger name
    // has 21 digits with its leading zero, the smaller 20.
    QTest::newRow("runs beyond 16 digits") << localTreeSynth() << QStringList{LongRunSmaller, LongRunLarger};
    // With equal base names, MID comes before ZPH. Comparing the suffixes as typed would reverse
    // them, because lower-case 'm' has a higher character code than 'Z'.
    QTest::newRow("equal base names by upper-case suffix")
        << localTreePhrase() << QStringList{"Song.mid", "Song.ZPH"};
}

// The files are created in reverse, so only sorting can put them in order.
void TestLocalTreeView::naturalOrder()
{
    QFETCH(const data::DataCategory *, category);
    QFETCH(QStringList, expected);
    for (auto it = expected.crbegin(); it != expected.crend(); ++it)
        m_f.addFile(*it);
    // Checks each neighbouring pair both ways. A comparison that calls both names smaller than
    // each other would pass the first check alone, and sorting with it would be undefined.
    for (int i = 0; i + 1 < expected.size(); ++i) {
        QVERIFY(LocalTreeViewSortFilterProxyModel::naturalLessThan(expected.at(i), expected.at(i + 1)));
        QVERIFY(!LocalTreeViewSortFilterProxyModel::naturalLessThan(expected.at(i + 1), expected.at(i)));
    }
    m_f.view->reload(category);
    QCOMPARE(m_f.shownNames(), expected);
    // Descending order must be the exact mirror of the ascending one, ties by value such as 010b
    // and 10a included.
    m_f.view->sortByColumn(0, Qt::DescendingOrder);
    std::reverse(expected.begin(), expected.end());
    QCOMPARE(m_f.shownNames(), expected);
}

void TestLocalTreeView::sizeOrderIsByBytes()
{
    m_f.addFile("a.ZSY", 1000);
    m_f.addFile("b.ZSY", 900);
    m_f.addFile("c.ZSY", 20);
    m_f.view->reload(localTreeSynth());
    const QString smaller = m_f.view->model()->index(m_f.rowOf("b.ZSY"), 1).data().toString();
    const QString larger = m_f.view->model()->index(m_f.rowOf("a.ZSY"), 1).data().toString();
    // Guards the sample itself: "1..." sorts before "9..." although 1000 is more than 900. Without
    // this difference a sort by the displayed text could pass unnoticed.
    QVERIFY2(larger < smaller, "the texts must sort the other way than the sizes");
    m_f.view->sortByColumn(1, Qt::AscendingOrder);
    QCOMPARE(m_f.shownNames(), (QStringList{"c.ZSY", "b.ZSY", "a.ZSY"}));
    m_f.view->sortByColumn(1, Qt::DescendingOrder);
    QCOMPARE(m_f.shownNames(), (QStringList{"a.ZSY", "b.ZSY", "c.ZSY"}));
    // A new listing keeps the order the user chose.
    m_f.view->reload();
    QCOMPARE(m_f.shownNames(), (QStringList{"a.ZSY", "b.ZSY", "c.ZSY"}));
    QCOMPARE(m_f.view->header()->sortIndicatorSection(), 1);
}

void TestLocalTreeView::emptyFolderShowsOneUnselectableRow()
{
    // A file of another category, so the folder is not empty on disk; the list has to be empty for
    // the chosen category.
    m_f.addFile("other.ZTN");
    // Drops the signals recorded so far, so that the count of 1 below belongs to the reload alone.
    m_f.selected->clear();
    m_f.view->reload(localTreeSynth());
    const QAbstractItemModel *model = m_f.view->model();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("No File"));
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("-"));
    // The placeholder looks like a row but stands for no file, so neither of its cells may be
    // selected or edited; otherwise rename and delete could be started on it.
    for (int column = 0; column < 2; ++column) {
        const Qt::ItemFlags flags = model->index(0, column).flags();
        QVERIFY(!(flags & Qt::ItemIsSelectable));
        QVERIFY(!(flags & Qt::ItemIsEditable));
    }
    // Even an empty listing reports its selection, once and as an empty list, so that listeners
    // drop the paths they held before.
    QCOMPARE(m_f.selected->count(), 1);
    QCOMPARE(m_f.lastSelected(), QStringList());
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("File Name"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Size"));
    QCOMPARE(m_f.view->category(), localTreeSynth());
}

void TestLocalTreeView::phraseFilesWithTheirIcons()
{
    const QList<QPair<QString, int>> files = {{"A.ZPH", 1234}, {"B.zph", 7}, {"C.mid", 90}, {"D.MID", 0}};
    for (const auto &[name, size] : files)
        m_f.addFile(name, size);
    // These two must be filtered out: one is of no known kind, the other belongs to the synth
    // category.
    m_f.addFile("e.txt");
    m_f.addFile("f.ZSY");
    m_f.view->reload(localTreePhrase());

    QCOMPARE(m_f.shownNames(), (QStringList{"A.ZPH", "B.zph", "C.mid", "D.MID"}));
    const QAbstractItemModel *model = m_f.view->model();
    // files.at(row) matches the view's row only because the sample is already in sorted order,
    // which the check of the shown names has just confirmed.
    for (int row = 0; row < files.size(); ++row) {
        const QModelIndex name = model->index(row, 0);
        const QModelIndex size = model->index(row, 1);
        const bool midi = name.data().toString().endsWith(QLatin1String("mid"), Qt::CaseInsensitive);
        const QIcon expected = midi ? gui::midiFileIcon() : localTreePhrase()->icon24();
        QCOMPARE(imageOf(name.data(Qt::DecorationRole).value<QIcon>()), imageOf(expected));
        QCOMPARE(name.data(Qt::SizeHintRole).toSize(), m_f.view->iconSize());
        QVERIFY(name.flags() & Qt::ItemIsSelectable);
        QVERIFY(name.flags() & Qt::ItemIsEditable);
        const qint64 bytes = files.at(row).second;
        // The sort role has to carry a 64-bit number and not text; this is what lets sizes order
        // by value.
        QCOMPARE(size.data(LocalTreeViewSortFilterProxyModel::SizeRole).typeId(), int(QMetaType::LongLong));
        QCOMPARE(size.data(LocalTreeViewSortFilterProxyModel::SizeRole).toLongLong(), bytes);
        QCOMPARE(size.data().toString(), QLocale::system().toString(bytes) + QStringLiteral(" byte"));
        QCOMPARE(size.data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
        // Only the name column can be selected or edited, so a selected row yields one index and
        // not two.
        QVERIFY(!(size.flags() & Qt::ItemIsSelectable));
        QVERIFY(!(size.flags() & Qt::ItemIsEditable));
    }
    // Two null images compare equal, so the icon checks above would prove nothing if the icon
    // failed to load.
    QVERIFY(!imageOf(localTreePhrase()->icon24()).isNull());
    QCOMPARE(m_f.view->header()->sectionResizeMode(0), QHeaderView::Stretch);
    QCOMPARE(m_f.view->header()->sectionResizeMode(1), QHeaderView::ResizeToContents);
}

void TestLocalTreeView::selectionIsReportedAsPaths()
{
    for (const char *name : {"1.ZSY", "2.ZSY", "3.ZSY"})
        m_f.addFile(name);
    m_f.view->reload(localTreeSynth());
    m_f.selected->clear();
    m_f.selectRows({0, 2});
    // Selecting two rows gives two reports, one for each step. The last one holds the full
    // selection in row order.
    QCOMPARE(m_f.selected->count(), 2);
    QCOMPARE(m_f.lastSelected(), (QStringList{m_f.dataFile("1.ZSY"), m_f.dataFile("3.ZSY")}));
    // A new listing clears the selection and says so with an empty list, even though the same
    // files are still there.
    m_f.view->reload();
    QCOMPARE(m_f.lastSelected(), QStringList());
}

void TestLocalTreeView::rename_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("renamed"); // empty: nothing changes

    QTest::newRow("plain name") << "Grand" << "Grand.ZSY";
    QTest::newRow("own extension, typed case") << "Grand.zsy" << "Grand.zsy";
    // Only the category's own extension counts as already typed. Another one is kept as part of
    // the name, and .ZSY is added after it.
    QTest::newRow("other extension") << "Grand.ZTN" << "Grand.ZTN.ZSY";
    // The typed text is ..\x, with one backslash. It is refused as a whole rather than cleaned up,
    // unlike the names of dropped package elements.
    QTest::newRow("backslash and points") << "..\\x" << "";
    QTest::newRow("into a sub-folder") << "sub/x" << "";
    QTest::newRow("into the parent") << "../x" << "";
    // The extension is added before the clash is looked for: "Taken" becomes Taken.ZSY, which
    // exists, so the rename is refused and the other file stays.
    QTest::newRow("taken name") << "Taken" << "";
    QTest::newRow("same name") << "001.ZSY" << "";
}

void TestLocalTreeView::rename()
{
    QFETCH(QString, typed);
    QFETCH(QString, renamed);
    m_f.addFile("001.ZSY", 5);
    m_f.addFile("Taken.ZSY", 6);
    // The sub-folder has to exist, or "sub/x" would fail for want of a target and the row would
    // not show that the view refuses it.
    QVERIFY(QDir(m_f.dataPath()).mkdir("sub"));
    m_f.view->reload(localTreeSynth());
    QSignalSpy fileRenamed(m_f.view, &LocalTreeView::fileRenamed);
    const QModelIndex index = m_f.view->model()->index(m_f.rowOf("001.ZSY"), 0);
    QLineEdit editor;
    editor.setText(typed);
    // Hands the text to the delegate directly, as committing an editor would, so no editor has to
    // be opened in the view.
    m_f.view->itemDelegate()->setModelData(&editor, m_f.view->model(), index);

    const QStringList before{"001.ZSY", "Taken.ZSY"};
    if (renamed.isEmpty()) {
        // Directories do not appear in filesIn(), which is why "sub" is missing from the expected
        // list.
        QCOMPARE(filesIn(m_f.dataPath()), before);
        QCOMPARE(fileRenamed.count(), 0);
        QCOMPARE(index.data().toString(), QStringLiteral("001.ZSY"));
        QVERIFY(filesIn(m_f.dataFile("sub")).isEmpty());
        QVERIFY(filesIn(m_f.rootPath()).isEmpty());
        return;
    }
    QStringList after{renamed, "Taken.ZSY"};
    after.sort();
    QCOMPARE(filesIn(m_f.dataPath()), after);
    // The sizes tell the files apart: 5 bytes is the renamed one, 6 would be Taken.ZSY.
    QCOMPARE(readFile(m_f.dataFile(renamed)).size(), 5);
    QCOMPARE(fileRenamed.count(), 1);
    // The index is not a persistent one. It still points at the renamed file because the new names
    // in the table, like 001.ZSY, sort before Taken.ZSY and stay in row 0; a new row with a later
    // name could break this.
    QCOMPARE(index.data().toString(), renamed);
}

void TestLocalTreeView::deleteMovesTheSelectionToTheTrash()
{
    for (const char *name : {"a.ZSY", "b.ZSY", "c.ZSY", "d.ZSY"})
        m_f.addFile(name);
    m_f.view->reload(localTreeSynth());
    m_f.selectRows({1, 2});
    BoxWatcher watcher;
    QSignalSpy deleted(m_f.view, &LocalTreeView::fileDeleted);
    QVERIFY(m_f.view->deleteSelectedFile());
    // deleteSelectedFile() does the work without emitting fileDeleted; the signal comes from
    // sendToTrash(), as the second half of the test shows.
    QCOMPARE(deleted.count(), 0);
    QCOMPARE(filesIn(m_f.dataPath()), (QStringList{"a.ZSY", "d.ZSY"}));
    // The trash follows the freedesktop.org layout: the file itself in "files" and a matching
    // .trashinfo record in "info".
    QCOMPARE(filesIn(m_f.trashPath() + "/files"), (QStringList{"b.ZSY", "c.ZSY"}));
    QCOMPARE(filesIn(m_f.trashPath() + "/info"), (QStringList{"b.ZSY.trashinfo", "c.ZSY.trashinfo"}));
    QCOMPARE(m_f.shownNames(), (QStringList{"a.ZSY", "d.ZSY"}));
    // The row that moved into the first deleted row's place is selected.
    QCOMPARE(m_f.lastSelected(), QStringList{m_f.dataFile("d.ZSY")});
    // An error box may be queued, so the event loop must run before the absence of boxes means
    // anything.
    QCoreApplication::processEvents();
    QCOMPARE(watcher.seen.size(), 0);

    m_f.selectRows({0});
    m_f.view->sendToTrash();
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(filesIn(m_f.dataPath()), QStringList{"d.ZSY"});
}

void TestLocalTreeView::deleteWithoutATrashKeepsEverything_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("read-only data home") << true;
    QTest::newRow("data home below a file") << false;
}

void TestLocalTreeView::deleteWithoutATrashKeepsEverything()
{
    QFETCH(bool, readOnly);
    const QDir root(m_f.rootPath());
    if (readOnly) {
        QVERIFY(root.mkdir("locked"));
        // Read and execute without write: the folder can be entered and listed, but no trash can
        // be created in it.
        QFile::setPermissions(root.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner);
        // The super-user is not held back by permission bits, so the row could not cause the
        // failure it needs and is skipped.
        if (QFileInfo(root.filePath("locked")).isWritable())
            QSKIP("permissions do not bind the super-user");
        m_f.useDataHome(root.filePath("locked"));
    } else {
        // A path below a regular file can never be created, whoever runs the test, so this row
        // also works where the read-only one is skipped.
        writeFile(root.filePath("blocker"), "a file where the data home should be");
        m_f.useDataHome(root.filePath("blocker/data"));
    }
    for (const char *name : {"a.ZSY", "b.ZSY", "c.ZSY"})
        m_f.addFile(name);
    m_f.view->reload(localTreeSynth());
    m_f.selectRows({0, 2});
    BoxWatcher watcher;
    QVERIFY(!m_f.view->deleteSelectedFile());
    QTRY_COMPARE(watcher.seen.size(), 1);
    QCOMPARE(watcher.seen.first().text, QStringLiteral("File Write Error"));
    // Failing to reach the trash must not turn into a permanent delete: both selected files stay
    // on disk and in the list.
    QCOMPARE(filesIn(m_f.dataPath()), (QStringList{"a.ZSY", "b.ZSY", "c.ZSY"}));
    QCOMPARE(m_f.shownNames(), (QStringList{"a.ZSY", "b.ZSY", "c.ZSY"}));
    // Two files were selected but one box is expected. Running the event loop once more would
    // bring up a second one.
    QCoreApplication::processEvents();
    QCOMPARE(watcher.seen.size(), 1);
    if (readOnly)
        QFile::setPermissions(root.filePath("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestLocalTreeView::deleteWithoutSelection()
{
    m_f.addFile("a.ZSY");
    m_f.view->reload(localTreeSynth());
    BoxWatcher watcher;
    QSignalSpy deleted(m_f.view, &LocalTreeView::fileDeleted);
    // False here means only that nothing was deleted. No box follows, so a caller cannot take
    // false as a sign that an error was shown.
    QVERIFY(!m_f.view->deleteSelectedFile());
    m_f.view->sendToTrash();
    m_f.view->sendToTrash();
    // sendToTrash() emits fileDeleted on each call, even when nothing was selected, so receivers
    // must not read it as proof that a file is gone.
    QCOMPARE(deleted.count(), 2);
    QCoreApplication::processEvents();
    QCOMPARE(watcher.seen.size(), 0);
    QCOMPARE(filesIn(m_f.dataPath()), QStringList{"a.ZSY"});
}

void TestLocalTreeView::acceptedSuffixesOfTheModel()
{
    const QStringList expected{".ZPF", ".ZSY", ".ZLT", ".ZDO", ".ZTN", ".ZDR", ".DS7", ".ZSS",
                               ".ZSC", ".ZPH", ".MID", ".ZAR", ".ZST", ".ZAL", ".ZPK"};
    // Compares the order as well as the content, so a suffix added to the list has to be added
    // here at the same position.
    QCOMPARE(LocalTreeView::acceptedSuffixes(), expected);
    QVERIFY(m_f.view->isAcceptedSuffix(".zsy"));
    QVERIFY(m_f.view->isAcceptedSuffix(".Mid"));
    QVERIFY(!m_f.view->isAcceptedSuffix(".ZWT"));
    // Letter case is ignored, but the leading dot is part of the suffix and must be passed.
    QVERIFY(!m_f.view->isAcceptedSuffix("ZSY"));
}

void TestLocalTreeView::dragEnter_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("ours");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("text file alone") << QStringList{"a.txt"} << false << false;
    // One acceptable file is enough to accept the whole drag; unsuitable ones are sorted out at
    // the drop.
    QTest::newRow("text file and a tone") << QStringList{"a.txt", "a.zsy"} << false << true;
    QTest::newRow("user wave") << QStringList{"a.ZWT"} << false << false;
    QTest::newRow("package") << QStringList{"p.zpk"} << false << true;
    QTest::newRow("no URLs") << QStringList{} << false << false;
    // A payload of our own type is accepted for its type alone, whatever URLs it carries, since
    // package elements have no file paths.
    QTest::newRow("our payload without files") << QStringList{} << true << true;
    QTest::newRow("our payload of a text file") << QStringList{"a.txt"} << true << true;
}

void TestLocalTreeView::dragEnter()
{
    QFETCH(QStringList, files);
    QFETCH(bool, ours);
    QFETCH(bool, accepted);
    QObject stranger;
    // The event does not take ownership of the payload, so the test keeps it alive until after
    // sendEvent().
    std::unique_ptr<QMimeData> payload(ours ? new data::MimeData(&stranger) : new QMimeData);
    QList<QUrl> urls;
    // None of these files is created, so the answer can rest only on the names.
    for (const QString &file : files)
        urls.append(QUrl::fromLocalFile(QDir(m_f.rootPath()).filePath(file)));
    payload->setUrls(urls);
    // Plain text that looks like an accepted file name must not count as a file.
    if (files.isEmpty() && !ours)
        payload->setText(QStringLiteral("a.zsy"));
    const QPoint pos = m_f.view->viewport()->rect().center();
    QDragEnterEvent event(pos, Qt::CopyAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
    // Item views receive drag events through their viewport, so the event is sent there and not to
    // the view itself.
    QApplication::sendEvent(m_f.view->viewport(), &event);
    QCOMPARE(event.isAccepted(), accepted);
}

void TestLocalTreeView::payloadOfDraggedRows()
{
    for (const char *name : {"1.ZSY", "2.ZSY", "3.ZSY"})
        m_f.addFile(name);
    m_f.view->reload(localTreeSynth());
    m_f.selectRows({0, 2});
    // A file gone since the listing is still named; the receiver checks.
    QVERIFY(QFile::remove(m_f.dataFile("3.ZSY")));
    // The caller owns the returned payload, hence the unique_ptr.
    std::unique_ptr<data::MimeData> payload(m_f.view->createMimeData(m_f.view->selectionModel()->selectedIndexes()));
    QVERIFY(payload);
    const QStringList paths{m_f.dataFile("1.ZSY"), m_f.dataFile("3.ZSY")};
    QCOMPARE(payload->filePaths, paths);
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    QCOMPARE(payload->urls(), urls);
    QCOMPARE(payload->source, m_f.view);
    QCOMPARE(payload->category, localTreeSynth());
    // The fields for package elements and areas stay empty, as the receiver finds local files
    // through their paths.
    QVERIFY(payload->itemNumbers.isEmpty());
    QVERIFY(payload->areaIdentities.isEmpty());
    QVERIFY(!payload->packageFile);
    QVERIFY(payload->trashable);

    const QImage picture = m_f.view->dragPixmap({}).toImage();
    QCOMPARE(picture.size(), QSize(24, 24));
    // Half opacity: 255 halved and rounded down is 127, read at the centre where the icon is
    // painted.
    QCOMPARE(qAlpha(picture.pixel(12, 12)), 127);
}

// The elements' display names come from the package: each lands in the folder
// under a free name; an unreadable slot is reported and the others written.
void TestLocalTreeView::packageElementsAreWrittenAsNewFiles()
{
    const QString packagePath = QDir(m_f.rootPath()).filePath(QStringLiteral("p.ZPK"));
    // The position in this list is the item number used in the drop: 0 has no entry, 2 has an
    // empty one, 3 and 4 try to leave the folder, and 5 repeats the name of 1.
    const QList<QPair<QString, QByteArray>> elements{
        {QStringLiteral("Lost.ZSY"), QByteArray()},
        {QStringLiteral("Bright.ZSY"), QByteArray("bright data")},
        {QStringLiteral("Hollow.ZSY"), QByteArray("")},
        {QStringLiteral("../../x.ZSY"), QByteArray("escaping data")},
        {QStringLiteral("..\\..\\y.ZSY"), QByteArray("backslash data")},
        {QStringLiteral("Bright.ZSY"), QByteArray("second bright")},
    };
    QVERIFY(writeSynthPackage(packagePath, elements));
    file::PackageFile package;
    QVERIFY(package.load(packagePath));
    m_f.addFile(QStringLiteral("Taken.ZSY"));
    m_f.view->reload(localTreeSynth());

    QObject contentsView;
    data::MimeData payload(&contentsView);
    payload.category = localTreeSynth();
    payload.packageFile = &package;
    payload.itemNumbers = {0, 1, 2, 3, 4, 5};
    BoxWatcher watcher;
    m_f.view->processDrop(QModelIndex(), &payload);
    QTRY_COMPARE(watcher.seen.size(), 2);
    // Both requests are queued; the second may show while the first opens.
    QStringList texts{watcher.seen.at(0).text, watcher.seen.at(1).text};
    texts.sort();
    // An empty element counts as unreadable just like a missing one. Each box names its element,
    // and no file is created for either.
    QCOMPARE(texts, QStringList({"File Read Error\nHollow.ZSY", "File Read Error\nLost.ZSY"}));

    // In plain character order, '(' comes before '.', and '_' lies between the capitals and the
    // small letters. The second Bright gets a number instead of replacing the first.
    const QStringList written{"Bright(2).ZSY", "Bright.ZSY", "Taken.ZSY", "_.__.._y.ZSY", "x.ZSY"};
    QCOMPARE(filesIn(m_f.dataPath()), written);
    QCOMPARE(readFile(m_f.dataFile("Bright.ZSY")), QByteArray("bright data"));
    QCOMPARE(readFile(m_f.dataFile("Bright(2).ZSY")), QByteArray("second bright"));
    QCOMPARE(readFile(m_f.dataFile("x.ZSY")), QByteArray("escaping data"));
    QCOMPARE(readFile(m_f.dataFile("_.__.._y.ZSY")), QByteArray("backslash data"));
    QCOMPARE(filesIn(m_f.rootPath()), QStringList{"p.ZPK"});
    // The view uses its own natural order, so its names are sorted as plain text before the
    // comparison.
    QStringList shown = m_f.shownNames();
    shown.sort();
    QCOMPARE(shown, written);
}

void TestLocalTreeView::shortElementWriteLeavesNoPartialFile()
{
    const QString packagePath = QDir(m_f.rootPath()).filePath(QStringLiteral("p.ZPK"));
    QVERIFY(writeSynthPackage(packagePath, {{QStringLiteral("Large.ZSY"), QByteArray(4096, 'L')}}));
    file::PackageFile package;
    QVERIFY(package.load(packagePath));
    m_f.view->reload(localTreeSynth());

    QObject contentsView;
    data::MimeData payload(&contentsView);
    payload.category = localTreeSynth();
    payload.packageFile = &package;
    payload.itemNumbers = {0};
    BoxWatcher watcher;
    {
        // The limit of 100 makes the 4096-byte write stop part-way. It covers only the drop and is
        // lifted at the end of this block, before the test waits for the box.
        FileSizeLimit fullDisk(100);
        QVERIFY(fullDisk.isActive());
        m_f.view->processDrop(QModelIndex(), &payload);
    }
    QTRY_COMPARE(watcher.seen.size(), 1);
    QCOMPARE(watcher.seen.first().text, QStringLiteral("File Write Error"));
    // The bytes that did fit must not stay behind as a file that looks complete in the list.
    QVERIFY(filesIn(m_f.dataPath()).isEmpty());
}

void TestLocalTreeView::outsideFilesAskBeforeReplacing_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<bool>("replaced");

    const QStringList both{replaceQuestion("a.ZSY"), replaceQuestion("c.ZSY")};
    QTest::newRow("no") << QMessageBox::No << both << false;
    QTest::newRow("yes") << QMessageBox::Yes << both << true;
    // The first answer also settles c.ZSY, so only a.ZSY is asked about. d.ZSY does not exist yet
    // and is copied even here.
    QTest::newRow("no to all") << QMessageBox::NoToAll << QStringList{replaceQuestion("a.ZSY")} << false;
    QTest::newRow("yes to all") << QMessageBox::YesToAll << QStringList{replaceQuestion("a.ZSY")} << true;
}

// Of the dropped files only those of a kind the lists know are copied; each
// existing one is replaced only on the user's word.
void TestLocalTreeView::outsideFilesAskBeforeReplacing()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QStringList, asked);
    QFETCH(bool, replaced);

    const QDir outside(m_f.rootPath());
    QList<QUrl> urls;
    for (const QString name : {"a.ZSY", "b.txt", "c.ZSY", "d.ZSY"}) {
        // The new content differs from the old, so reading a file back shows whether it was
        // replaced.
        writeFile(outside.filePath(name), "new " + name.toLatin1());
        urls.append(QUrl::fromLocalFile(outside.filePath(name)));
    }
    // The suffix would be accepted, but the URL is not a local file, so it is passed over without
    // a question or an error.
    urls.append(QUrl(QStringLiteral("https://example.org/e.ZSY")));
    writeFile(m_f.dataFile("a.ZSY"), "old a");
    writeFile(m_f.dataFile("c.ZSY"), "old c");
    m_f.view->reload(localTreeSynth());

    QMimeData drop;
    drop.setUrls(urls);
    BoxWatcher watcher(answer);
    m_f.view->processDrop(QModelIndex(), &drop);

    // No waiting is needed: the copy cannot go on without an answer, so all questions are over
    // when processDrop() returns.
    QCOMPARE(watcher.seen.size(), asked.size());
    for (int i = 0; i < asked.size(); ++i) {
        QCOMPARE(watcher.seen.at(i).title, QStringLiteral("Copy"));
        QCOMPARE(watcher.seen.at(i).text, asked.at(i));
    }
    QCOMPARE(filesIn(m_f.dataPath()), QStringList({"a.ZSY", "c.ZSY", "d.ZSY"}));
    QCOMPARE(readFile(m_f.dataFile("a.ZSY")), replaced ? QByteArray("new a.ZSY") : QByteArray("old a"));
    QCOMPARE(readFile(m_f.dataFile("c.ZSY")), replaced ? QByteArray("new c.ZSY") : QByteArray("old c"));
    QCOMPARE(readFile(m_f.dataFile("d.ZSY")), QByteArray("new d.ZSY"));
    QCOMPARE(m_f.shownNames(), QStringList({"a.ZSY", "c.ZSY", "d.ZSY"}));
}

void TestLocalTreeView::outsideFilesIntoAnUnwritableFolder()
{
    const QString source = QDir(m_f.rootPath()).filePath(QStringLiteral("a.ZSY"));
    writeFile(source, "new a");
    m_f.view->reload(localTreeSynth());
    QMimeData drop;
    drop.setUrls({QUrl::fromLocalFile(source)});
    BoxWatcher watcher;
    {
        // The folder is locked only after the listing and unlocked at the end of the block.
        // Meanwhile its content is checked through contentPath().
        UnwritableFolder locked(m_f.dataPath());
        m_f.view->processDrop(QModelIndex(), &drop);
        QTRY_COMPARE(watcher.seen.size(), 1);
        QVERIFY(filesIn(locked.contentPath()).isEmpty());
    }
    QCOMPARE(watcher.seen.first().text, QStringLiteral("File Write Error"));
    // Lets a possible second box appear, so that one failed copy is known to give exactly one
    // message.
    QCoreApplication::processEvents();
    QCOMPARE(watcher.seen.size(), 1);
}

QTEST_MAIN(TestLocalTreeView)
#include "tst_localtreeview.moc"
