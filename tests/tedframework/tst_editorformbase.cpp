/*
 * Drives a drawbar editor frame through its tree, menus and slots, and compares what it shows with
 * the list and set files on disk. A test first writes the files and settings it needs, then calls
 * openFrame(), so that opening already meets them. Edits go into buffers held per set name, and
 * the tests follow these from the first change to saving, resetting or closing. Modal dialogs
 * block their caller, so the objects that answer them are created before the action that opens
 * them. Messages sent to the instrument are read back from the rig.
 */
#include "boxwatcher.h"
#include "drawbartestframe.h"
#include "messagecatcher.h"
#include "modalanswerer.h"
#include "psitemstringtable.h"
#include "psparameterid.h"
#include "editortesthost.h"
#include "unsavedfilecheckform.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QSignalSpy>
#include <QTest>

using namespace tedtest;
using kez::ted::gui::UnsavedFileCheckForm;
namespace PS = kez::dman::sysex::PS;

namespace {

using InputAnswerer = ModalAnswerer<QInputDialog>;

// The text is captured by value because the answer runs later, when a dialog is open and the
// caller's string may be gone.
InputAnswerer::Answer typed(const QString &text)
{
    return [text](QInputDialog *dialog) {
        dialog->setTextValue(text);
        dialog->accept();
    };
}

// Rejecting the dialog also serves to end a series of prompts, as badNames() does after a refused
// name.
InputAnswerer::Answer cancelled()
{
    return [](QInputDialog *dialog) { dialog->reject(); };
}

// Matches by case-sensitive substring, so "Error" also finds a text with "File Write Error: " in
// it.
QStringList criticalsWith(const MessageCatcher &catcher, const QString &part)
{
    return catcher.texts().filter(part);
}

} // namespace

// QObject has to stay the first base, as moc requires; FrameFixture brings m_frame and
// openFrame().
class TestEditorFormBase : public QObject, public FrameFixture
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void lists_data();
    void lists();
    void wideListNumbers();
    void entryCounts_data();
    void entryCounts();
    void noSettingsReadsEmpty();
    void emptySlotLoadsNothing();
    void missingSetIsReportedOnce();
    void selectedEntriesAreLinked();
    void sameNameIsNotLinked();
    void loadNumberIsTheCurrentRow();
    void editMarksAndBufferKeepsIt();
    void resetDropsTheBuffer();
    void memorySidesShareBuffers();
    void emptySlotCannotBeSaved();
    void undoRedoAndReloadThroughMenus();
    void badNames_data();
    void badNames();
    void createOnEmptySlot();
    void importAndCopy_data();
    void importAndCopy();
    void listWriteFailureIsReported();
    void closeCancelKeepsFrame();
    void closeWritesCheckedOnly();
    void closeWithFailedCommitStays();
    void menusAndTitle();

private:
    // Moves the current row. To add a row to the selection while the current one stays, the tests
    // call setSelected(true) on the item instead.
    void select(int row) { m_frame->tree()->setCurrentItem(m_frame->tree()->topLevelItem(row)); }
    bool writeList(const QString &path, const QByteArray &bytes) { return FrameSettings::write(path, bytes); }

    InstrumentRig m_rig;
    // Made anew by init() and released by cleanup() after the frame, which works on these
    // settings.
    std::unique_ptr<FrameSettings> m_settings;
};

// Runs once for the whole class. If the rig does not start, Qt Test skips the test functions,
// since a failure here ends the run.
void TestEditorFormBase::initTestCase()
{
    QVERIFY(m_rig.start());
    kez::ted::data::PsItemStringTable::initialize();
}

void TestEditorFormBase::cleanupTestCase()
{
    m_rig.stop();
}

// Qt Test calls this before each test function and before each data row, so every row begins with
// new settings and a reset rig.
void TestEditorFormBase::init()
{
    QVERIFY(m_rig.reset());
    m_settings = std::make_unique<FrameSettings>();
    QVERIFY(m_settings->create());
}

// The order matters: the frame goes first, while the settings it was opened with still exist.
void TestEditorFormBase::cleanup()
{
    m_frame.reset();
    m_settings.reset();
}

// --- lists -------------------------------------------------------------------------

void TestEditorFormBase::lists_data()
{
    QTest::addColumn<QByteArray>("list");     // "-" for no file, "/" for a folder
    QTest::addColumn<QVariant>("count");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("creatable");
    QTest::addColumn<QByteArray>("after");    // the file afterwards, "-" none, "/" a folder

    // No file and a count of 3: the rows are filled up with /NA and the filled list is written
    // out.
    QTest::newRow("missing") << QByteArray("-") << QVariant(3) << QStringList{"/NA", "/NA", "/NA"} << false
                             << true << QByteArray("/NA\n/NA\n/NA\n");
    // An existing list is filled up on screen only. Two lines and a count of 3 show a third row
    // /NA, while the file keeps its two lines.
    QTest::newRow("plain") << QByteArray("A\nB\n") << QVariant(3) << QStringList{"A", "B", "/NA"} << false << true
                           << QByteArray("A\nB\n");
    // A comment line makes the list locked: its entries still show, but creating and importing are
    // off and the file stays byte for byte the same.
    QTest::newRow("comment") << QByteArray("# made by hand\nA\n") << QVariant(2) << QStringList{"A", "/NA"}
                             << true << false << QByteArray("# made by hand\nA\n");
    // $group lines lock the list as well and take no row: A and B are rows 0 and 1, then /NA fills
    // up to the count of 4.
    QTest::newRow("groups") << QByteArray("$group Organs\nA\n$group Pads\nB\n") << QVariant(4)
                            << QStringList{"A", "B", "/NA", "/NA"} << true << false
                            << QByteArray("$group Organs\nA\n$group Pads\nB\n");
    // A folder at the list's path acts like an empty list that is not locked, and it must still be
    // a folder afterwards.
    QTest::newRow("folder in its place") << QByteArray("/") << QVariant(2) << QStringList{"/NA", "/NA"} << false
                                         << true << QByteArray("/");
    // With a count of 0 there are no rows, and the missing file is not created either.
    QTest::newRow("count 0") << QByteArray("-") << QVariant(0) << QStringList{} << false << false
                             << QByteArray("-");
    // A count that is no number works as 0, so entry A is not shown although the file has it; the
    // file is left alone.
    QTest::newRow("count no number") << QByteArray("A\n") << QVariant("many") << QStringList{} << false << false
                                     << QByteArray("A\n");
}

// The list and the count are put in place before openFrame(), because the rows are checked
// straight after opening. The same steps serve all the data rows; "-" and "/" choose how the path
// is prepared and how it is checked at the end.
void TestEditorFormBase::lists()
{
    QFETCH(QByteArray, list);
    QFETCH(QVariant, count);
    QFETCH(QStringList, rows);
    QFETCH(bool, locked);
    QFETCH(bool, creatable);
    QFETCH(QByteArray, after);
    const QString path = m_settings->presetList();
    if (list == "/")
        QVERIFY(QDir().mkpath(path));
    else if (list != "-")
        QVERIFY(writeList(path, list));
    m_settings->set(ToneEditorSettings::PresetNumber, count);
    MessageCatcher catcher;

    DrawbarTestFrame &frame = openFrame();

    QCOMPARE(frame.rows(), rows);
    if (!rows.isEmpty())
        QCOMPARE(frame.psNames(), rows);
    // isVisible() is true only when the parents are visible too, so this relies on openFrame()
    // having shown the frame.
    QCOMPARE(frame.lockLabel()->isVisible(), locked);
    QCOMPARE(frame.action(QStringLiteral("Create New File"))->isEnabled(), creatable);
    QCOMPARE(frame.action(QStringLiteral("Import Existing File"))->isEnabled(), creatable);
    QCOMPARE(frame.editorArea()->isEnabled(), !rows.isEmpty());
    if (after == "/")
        QVERIFY(QFileInfo(path).isDir());
    else if (after == "-")
        QVERIFY(!QFileInfo::exists(path));
    else
        QCOMPARE(FrameSettings::read(path), after);
    if (!rows.isEmpty())
        QCOMPARE(frame.currentPsName(), rows.first());
    // A group's number is the index of its first entry, not a line number: A is entry 0 and B is
    // entry 1, though B stands on the fourth line.
    if (list.startsWith("$group"))
        QCOMPARE(frame.psList().groups(),
                 (QList<kez::ted::data::PsListFile::Group>{{0, "Organs"}, {1, "Pads"}}));
    // Holds for the odd inputs too: a folder in the list's place or a count of "many" logs no text
    // with "Error" in it.
    QCOMPARE(criticalsWith(catcher, QStringLiteral("Error")), QStringList());
}

void TestEditorFormBase::wideListNumbers()
{
    m_settings->set(ToneEditorSettings::PresetNumber, 100);
    DrawbarTestFrame &frame = openFrame();
    QCOMPARE(frame.tree()->topLevelItemCount(), 100);
    // Rows are numbered from 0, so 100 entries end at 99.
    QCOMPARE(frame.tree()->topLevelItem(99)->text(0), QStringLiteral("99"));
    // The mask picks out the horizontal flag, as the alignment may carry a vertical one as well.
    QCOMPARE(frame.tree()->topLevelItem(0)->textAlignment(0) & Qt::AlignRight, int(Qt::AlignRight));
    const int eight = frame.tree()->fontMetrics().horizontalAdvance(QLatin1Char('8'));
    // The width comes from the tree's own font, four times the digit 8, so the check holds
    // whatever font the platform picks.
    QCOMPARE(frame.tree()->header()->sectionSize(0), 4 * eight);
}

void TestEditorFormBase::entryCounts_data()
{
    QTest::addColumn<QVariant>("count");
    QTest::addColumn<int>("entries");
    QTest::newRow("number") << QVariant(7) << 7;
    QTest::newRow("text with blanks") << QVariant(" 5 ") << 5;
    // Negative counts become 0 and do not wrap round to a large number.
    QTest::newRow("negative") << QVariant("-1") << 0;
    QTest::newRow("no number") << QVariant("x") << 0;
    QTest::newRow("absent") << QVariant() << 0;
    // The count is capped at 65536, which leaves the entry numbers 0 to 65535, just what 16 bits
    // can hold; 70000 is cut down to that.
    QTest::newRow("above 16 bits") << QVariant("70000") << 65536;
}

void TestEditorFormBase::entryCounts()
{
    QFETCH(QVariant, count);
    QFETCH(int, entries);
    m_settings->set(ToneEditorSettings::PresetNumber, count);
    // The frame is built directly and never opened, so the count has to be readable from the
    // settings before initialize().
    DrawbarTestFrame frame;
    QCOMPARE(frame.psEntryCount(), entries);
}

// Covers both ways to have no settings: a null global pointer and a settings object built as
// disabled. The frame must come up empty and switched off in either case.
void TestEditorFormBase::noSettingsReadsEmpty()
{
    ToneEditorSettings disabled(QString(), false);
    for (ToneEditorSettings *settings : {static_cast<ToneEditorSettings *>(nullptr), &disabled}) {
        // The global is swapped for the length of one round. The inner block ends the frame's life
        // before the pointer is put back, so the frame never sees the fixture's settings.
        ToneEditorSettings *kept = kez::ted::data::g_toneEditorSettings;
        kez::ted::data::g_toneEditorSettings = settings;
        {
            DrawbarTestFrame frame;
            frame.initialize();
            frame.enablePsDataWrite();
            QCOMPARE(frame.rows(), QStringList());
            QVERIFY(!frame.editorArea()->isEnabled());
            QCOMPARE(frame.psDirectory(), QString());
            QCOMPARE(frame.psListPath(), QString());
        }
        kez::ted::data::g_toneEditorSettings = kept;
    }
    // The fixture's own list must not have been created by either frame.
    QVERIFY(!QFileInfo::exists(m_settings->presetList()));
}

// --- selecting ---------------------------------------------------------------------

void TestEditorFormBase::emptySlotLoadsNothing()
{
    QVERIFY(writeList(m_settings->presetList(), "A\n/NA\n"));
    QVERIFY(m_settings->writeSet(QStringLiteral("A"), drawbarValues(1, 6)));
    MessageCatcher catcher;
    DrawbarTestFrame &frame = openFrame();
    QVERIFY(frame.editor->isEnabled());
    // The second argument of drawbarValues() is the bar position, here 6, which shows that set A
    // was loaded on opening.
    QCOMPARE(frame.editor->position->value(), quint64(6));

    select(1);
    QVERIFY(!frame.editor->isEnabled());
    // Selecting /NA switches the editor off but leaves the data object as it was: still A, with
    // number 0 and not the new row's 1.
    QCOMPARE(frame.psData()->name(), QStringLiteral("A"));
    QCOMPARE(frame.psData()->number(), 0);
    QCOMPARE(catcher.texts(), QStringList());
    QVERIFY(!frame.action(QStringLiteral("Save Overwrite"))->isEnabled());
}

void TestEditorFormBase::missingSetIsReportedOnce()
{
    QVERIFY(writeList(m_settings->presetList(), "A\nGone\n"));
    QVERIFY(m_settings->writeSet(QStringLiteral("A"), drawbarValues(1, 6)));
    DrawbarTestFrame &frame = openFrame();
    // Created after openFrame(), so the count below covers just what selecting the missing set
    // reports.
    MessageCatcher catcher;

    select(1);
    const QString expected = QStringLiteral("File Not Found: ") + m_settings->setFile(QStringLiteral("Gone"));
    QCOMPARE(catcher.texts().size(), 1);
    QVERIFY2(catcher.texts().first().contains(QStringLiteral("\"Drawbar\"")), qPrintable(catcher.texts().first()));
    QVERIFY2(catcher.texts().first().contains(expected), qPrintable(catcher.texts().first()));
    QVERIFY(!frame.editor->isEnabled());
    // Unlike an empty slot, an entry whose file is missing leaves the data object without values.
    QVERIFY(frame.psData()->values().isEmpty());
}

void TestEditorFormBase::selectedEntriesAreLinked()
{
    // The third line needs a count of 3. Tests that leave the count alone get two rows, as their
    // expected rows show.
    m_settings->set(ToneEditorSettings::PresetNumber, 3);
    QVERIFY(writeList(m_settings->presetList(), "A\nB\nA\n"));
    QVERIFY(m_settings->writeSet(QStringLiteral("A"), drawbarValues(0, 1)));
    QVERIFY(m_settings->writeSet(QStringLiteral("B"), drawbarValues(0, 2)));
    DrawbarTestFrame &frame = openFrame();
    // Row 0 stays current and row 1 joins the selection, so B is linked to A and edits reach both.
    frame.tree()->topLevelItem(1)->setSelected(true);
    QCOMPARE(frame.currentPsName(), QStringLiteral("A"));
    QCOMPARE(frame.psData()->linked().size(), 1);
    QCOMPARE(frame.psData()->linked().first()->name(), QStringLiteral("B"));
    // The linked set takes the number of the current row, 0, not that of its own row 1.
    QCOMPARE(frame.psData()->linked().first()->number(), 0);
    // Drops what the rig heard while the sets were loaded, so that just the edit's message is left
    // to compare.
    QVERIFY(m_rig.reset());

    frame.editor->position->setValue(5);

    // One edit marks three rows but two names: A and B were changed, and row 2 shows A again.
    QCOMPARE(frame.unsavedRows(), (QList<int>{0, 1, 2}));
    QCOMPARE(frame.unsavedPsNames().size(), 2);
    // Only the current set is sent.
    QCOMPARE(m_rig.heardParameters(),
             QList<QByteArray>{drawbarMessage(PS::Preset, 0, drawbarId("DRAWBAR_BAR_POSITION"), {0}, 5)});
    // Moving to row 1 makes it the sole selected row, which ends the link; the 5 it shows comes
    // from B's buffer, as its file still has 2.
    select(1);
    QCOMPARE(frame.editor->position->value(), quint64(5));
    QCOMPARE(frame.psData()->linked().size(), 0);
    // The files keep their content until saved.
    QVERIFY(FrameSettings::read(m_settings->setFile(QStringLiteral("B"))).contains("\t2\n"));
}

// Rows 0 and 2 hold the same name and so share one buffer. Linking them would apply an edit to the
// same set twice, hence two selected rows and no link.
void TestEditorFormBase::sameNameIsNotLinked()
{
    m_settings->set(ToneEditorSettings::PresetNumber, 3);
    QVERIFY(writeList(m_settings->presetList(), "A\nB\nA\n"));
    QVERIFY(m_settings->writeSet(QStringLiteral("A"), drawbarValues(0, 1)));
    DrawbarTestFrame &frame = openFrame();
    frame.tree()->topLevelItem(2)->setSelected(true);
    QCOMPARE(frame.tree()->selectedItems().size(), 2);
    QCOMPARE(frame.psData()->linked().size(), 0);

    frame.editor->percussion->click();
    // Both rows are marked, yet the name is listed once, so closing would offer A a single time.
    QCOMPARE(frame.unsavedRows(), (QList<int>{0, 2}));
    QCOMPARE(frame.unsavedPsNames(), QStringList{"A"});
}

void TestEditorFormBase::loadNumberIsTheCurrentRow()
{
    m_settings->set(ToneEditorSettings::PresetNumber, 3);
    QVERIFY(writeList(m_settings->presetList(), "A\nB\nC\n"));
    for (const char *name : {"A", "B", "C"})
        QVERIFY(m_settings->writeSet(QString::fromLatin1(name), drawbarValues(0, 3)));
    DrawbarTestFrame &frame = openFrame();
    // Row 2 is neither the first row nor the default number, which tells a number taken from the
    // current row from one left at 0.
    select(2);
    QCOMPARE(frame.psData()->number(), 2);
    QCOMPARE(frame.psData()->memType(), PS::Preset);
    frame.tree()->topLevelItem(0)->setSelected(true);
    QCOMPARE(frame.psData()->linked().size(), 1);
    // Row 0 was added to the selection, but its set still gets number 2 from the current row.
    QCOMPARE(frame.psData()->linked().first()->number(), 2);
    QVERIFY(m_rig.reset());

    frame.editor->percussion->click();
    // The message carries number 2, the current row; the linked set on row 0 sends none of its
    // own.
    QCOMPARE(m_rig.heardParameters(),
             QList<QByteArray>{drawbarMessage(PS::Preset, 2, drawbarId("DRAWBAR_PERCUSSION"), {}, 1)});

    // Index 1 of the box is the user side. It has no list file here, so its two rows are /NA, and
    // the memory type changes even though there is no set to load.
    frame.memTypeBox()->setCurrentIndex(1);
    QCOMPARE(frame.psData()->memType(), PS::User);
    QCOMPARE(frame.rows(), (QStringList{"/NA", "/NA"}));
}

// --- unsaved buffers ---------------------------------------------------------------

void TestEditorFormBase::editMarksAndBufferKeepsIt()
{
    QVERIFY(writeList(m_settings->presetList(), "A\nB\n"));
    QVERIFY(m_settings->writeSet(QStringLiteral("A"), drawbarValues(0, 1)));
    QVERIFY(m_settings->writeSet(QStringLiteral("B"), drawbarValues(0, 2)));
    DrawbarTestFrame &frame = openFrame();
    QCOMPARE(frame.unsavedRows(), QList<int>());

    // A's file says 1 and B's says 2, so 7 can come only from the buffer when row 0 is selected
    // again below.
    frame.editor->position->setValue(7);
    QCOMPARE(frame.unsavedRows(), QList<int>{0});
    select(1);
    QCOMPARE(frame.editor->position->value(), quint64(2));
    select(0);
    QCOMPARE(frame.editor->position->value(), quint64(7));
    QCOMPARE(frame.unsavedRows(), QList<int>{0});

    frame.action(QStringLiteral("Save Overwrite"))->trigger();
    QCOMPARE(frame.unsavedRows(), QList<int>());
    QCOMPARE(frame.unsavedPsNames(), QStringList());
    // Saving writes the whole set, not just the change: the edited position 7 and the untouched
    // percussion 0, one line each with path, tab and value.
    QCOMPARE(FrameSettings::read(m_settings->setFile(QStringLiteral("A"))),
             QByteArray("0|DRAWBAR_BAR_POSITION|0\t7\n|DRAWBAR_PERCUSSION|0\t0\n"));
}

void TestEditorFormBase::resetDropsTheBuffer()
{
    QVERIFY(writeList(m_settings->presetList(), "A\n"));
    QVERIFY(m_settings->writeSet(QStringLiteral("A"), drawbarValues(0, 1)));
    DrawbarTestFrame &frame = openFrame();
    // Two different parameters are changed, to show that the reset takes back the set as a whole
    // and not just the last edit.
    frame.editor->position->setValue(7);
    frame.editor->percussion->click();
    QCOMPARE(frame.unsavedRows(), QList<int>{0});

    frame.action(QStringLiteral("Reset Current Data"))->trigger();
    QCOMPARE(frame.unsavedRows(), QList<int>());
    QCOMPARE(frame.editor->position->value(), quint64(1));
    QVERIFY(!frame.editor->percussion->isChecked());
    // The data object is checked beside the widget, because a reset that reached one of them alone
    // would leave them out of step.
    QCOMPARE(frame.psData()->valueText(PositionPath), QStringLiteral("1"));
}

// Buffers go by set name, not by list or row. A is row 0 on the preset side and row 1 on the user
// side, and an edit made on one side must show on the other.
void TestEditorFormBase::memorySidesShareBuffers()
{
    QVERIFY(writeList(m_settings->presetList(), "A\n/NA\n"));
    QVERIFY(writeList(m_settings->userList(), "/NA\nA\n"));
    QVERIFY(m_settings->writeSet(QStringLiteral("A"), drawbarValues(0, 1)));
    DrawbarTestFrame &frame = openFrame();
    frame.editor->position->setValue(4);

    frame.memTypeBox()->setCurrentIndex(1);
    QCOMPARE(frame.rows(), (QStringList{"/NA", "A"}));
    // The mark is there before the row is selected: it follows from the name alone.
    QCOMPARE(frame.unsavedRows(), QList<int>{1});
    select(1);
    QCOMPARE(frame.editor->position->value(), quint64(4));
    QCOMPARE(frame.psData()->memType(), PS::User);
    QCOMPARE(frame.psData()->number(), 1);
}

void TestEditorFormBase::emptySlotCannotBeSaved()
{
    QVERIFY(writeList(m_settings->presetList(), "/NA\nA\n"));
    QVERIFY(m_settings->writeSet(QStringLiteral("A"), drawbarValues(0, 1)));
    DrawbarTestFrame &frame = openFrame();
    QCOMPARE(frame.currentPsName(), QStringLiteral("/NA"));
    QVERIFY(!frame.action(QStringLiteral("Save Overwrite"))->isEnabled());
    QVERIFY(!frame.action(QStringLiteral("Copy From Existing File"))->isEnabled());
    // Save As asks for a name of its own, so it stays on even where the slot has none.
    QVERIFY(frame.action(QStringLiteral("Save As..."))->isEnabled());

    // Calls the slots by name and so goes round the disabled menu entries: the slots themselves
    // must refuse an empty slot. The names are looked up at run time, so renaming a slot does not
    // break the build here.
    QMetaObject::invokeMethod(&frame, "saveOverwritePsFile");
    QMetaObject::invokeMethod(&frame, "copyFromPsFile", Q_ARG(QString, m_settings->setFile(QStringLiteral("A"))));
    QCOMPARE(QDir(m_settings->folder()).entryList(QDir::Files), QStringList{"A.drawbar"});
    // The empty name starts with a slash, so taken as a path it would point to the root of the
    // file system, where the folder listing above would not see it.
    QVERIFY(!QFileInfo::exists(QStringLiteral("/NA.drawbar")));
    // An empty slot has nothing to write, and that counts as success.
    QVERIFY(frame.commitUnsavedBuffer(QStringLiteral("/NA")));

    select(1);
    QVERIFY(frame.action(QStringLiteral("Save Overwrite"))->isEnabled());
    QVERIFY(frame.action(QStringLiteral("Copy From Existing File"))->isEnabled());
}

// Undo and redo must move the widget and the data together, and the buffer has to keep up with
// them, or reloading would bring back a stale value.
void TestEditorFormBase::undoRedoAndReloadThroughMenus()
{
    QVERIFY(writeList(m_settings->presetList(), "A\n"));
    QVERIFY(m_settings->writeSet(QStringLiteral("A"), drawbarValues(0, 1)));
    DrawbarTestFrame &frame = openFrame();
    frame.editor->position->setValue(6);
    frame.action(QStringLiteral("Undo"))->trigger();
    QCOMPARE(frame.editor->position->value(), quint64(1));
    QCOMPARE(frame.psData()->valueText(PositionPath), QStringLiteral("1"));
    frame.action(QStringLiteral("Redo"))->trigger();
    QCOMPARE(frame.editor->position->value(), quint64(6));
    // The buffer follows: away and back shows the redone value.
    frame.action(QStringLiteral("Reload List Items"))->trigger();
    // Reloading the list items reads neither the old value nor drops the mark: row 0 is still
    // unsaved and still shows 6, not the file's 1.
    QCOMPARE(frame.unsavedRows(), QList<int>{0});
    QCOMPARE(frame.editor->position->value(), quint64(6));

    // The editor's request for another editor is passed on by the frame as its own signal, once
    // per request.
    QSignalSpy requests(&frame, &EditorFormBase::otherEditorRequired);
    Q_EMIT frame.editor->otherEditorRequired(PS::Tone, QStringLiteral("Piano"));
    QCOMPARE(requests.count(), 1);
}

// --- names, create, import ---------------------------------------------------------

void TestEditorFormBase::badNames_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("warning");
    // Both entries that ask for a name must follow the same rules, so the five cases are run for
    // each, ten rows in all.
    for (const char *entry : {"Create New File", "Save As..."}) {
        const QString e = QString::fromLatin1(entry);
        QTest::addRow("%s: existing", entry) << e << "A" << "A is already exists.";
        QTest::addRow("%s: parent folder", entry) << e << "../x" << "../x is not a valid file name.";
        QTest::addRow("%s: sub folder", entry) << e << "a/b" << "a/b is not a valid file name.";
        QTest::addRow("%s: empty slot", entry) << e << "/NA" << "/NA is not a valid file name.";
        // An empty name stands for a dialog cancelled at once, which must not bring up a warning.
        QTest::addRow("%s: cancelled", entry) << e << "" << "";
    }
}

void TestEditorFormBase::badNames()
{
    QFETCH(QString, entry);
    QFETCH(QString, name);
    QFETCH(QString, warning);
    QVERIFY(writeList(m_settings->presetList(), "A\n/NA\n"));
    QVERIFY(m_settings->writeSet(QStringLiteral("A"), drawbarValues(0, 1)));
    DrawbarTestFrame &frame = openFrame();
    // Taken after opening, because opening a frame can itself write the list.
    const QByteArray listBefore = FrameSettings::read(m_settings->presetList());
    // Folders are listed along with files, so that "a/b" leaving a folder "a" behind would show
    // up.
    const QStringList filesBefore = QDir(m_settings->folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    BoxWatcher boxes(QMessageBox::Ok);
    InputAnswerer inputs;
    if (!name.isEmpty())
        inputs.add(typed(name));
    // A refused name brings the name dialog up again, so a second answer has to wait to cancel it.
    // With no answers pending at the end, both prompts are known to have come; the cancelled row
    // uses just this one.
    inputs.add(cancelled());

    frame.action(entry)->trigger();

    QCOMPARE(inputs.pending(), 0);
    QCOMPARE(boxes.seen.size(), warning.isEmpty() ? 0 : 1);
    if (!warning.isEmpty()) {
        QCOMPARE(boxes.seen.first().title, QStringLiteral("warning"));
        QCOMPARE(boxes.seen.first().text, warning);
    }
    QCOMPARE(FrameSettings::read(m_settings->presetList()), listBefore);
    QCOMPARE(QDir(m_settings->folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), filesBefore);
    // "../x" would land one level above the set folder, which the folder listing does not cover.
    QVERIFY(!QFileInfo::exists(m_settings->path(QStringLiteral("x.drawbar"))));
    QCOMPARE(frame.rows(), (QStringList{"A", "/NA"}));
}

void TestEditorFormBase::createOnEmptySlot()
{
    QVERIFY(writeList(m_settings->presetList(), "A\n/NA\n"));
    QVERIFY(m_settings->writeSet(QStringLiteral("A"), drawbarValues(1, 6)));
    DrawbarTestFrame &frame = openFrame();
    select(1);
    InputAnswerer inputs({typed(QStringLiteral("Fresh"))});

    frame.action(QStringLiteral("Create New File"))->trigger();

    QCOMPARE(inputs.answered(), 1);
    // A new set starts as an empty file, and loading it gives position 0 and percussion off, not
    // the values A showed before.
    QCOMPARE(FrameSettings::read(m_settings->setFile(QStringLiteral("Fresh"))), QByteArray());
    // The name takes the place of /NA on the selected line; no line is added.
    QCOMPARE(FrameSettings::read(m_settings->presetList()), QByteArray("A\nFresh\n"));
    QCOMPARE(frame.rows(), (QStringList{"A", "Fresh"}));
    QCOMPARE(frame.currentPsName(), QStringLiteral("Fresh"));
    QVERIFY(frame.editor->isEnabled());
    QCOMPARE(frame.editor->position->value(), quint64(0));
    QVERIFY(!frame.editor->percussion->isChecked());
    QCOMPARE(frame.unsavedRows(), QList<int>());

    // Save As keeps the list and the entry.
    InputAnswerer more({typed(QStringLiteral("Copy"))});
    // Leaves Fresh with an unsaved 3, which Save As is then to write under another name.
    frame.editor->position->setValue(3);
    frame.action(QStringLiteral("Save As..."))->trigger();
    QCOMPARE(more.answered(), 1);
    QVERIFY(FrameSettings::read(m_settings->setFile(QStringLiteral("Copy"))).contains("\t3\n"));
    QCOMPARE(FrameSettings::read(m_settings->presetList()), QByteArray("A\nFresh\n"));
    // Row 1 stays marked: the 3 went to Copy, and Fresh's own buffer is still waiting to be saved.
    QCOMPARE(frame.unsavedRows(), QList<int>{1});
}

void TestEditorFormBase::importAndCopy_data()
{
    QTest::addColumn<QString>("entry");     // "import" or "copy"
    QTest::addColumn<QString>("source");    // relative to the temporary folder
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("position");      // shown afterwards

    QTest::newRow("import from outside") << "import" << "outside/Imp.drawbar" << "" << QStringList{"A", "Imp"} << 7;
    // The file already lies in the set folder, so it is entered in the list as it is and not
    // refused as existing, unlike the next row.
    QTest::newRow("import from the folder") << "import" << "Data/B.drawbar" << "" << QStringList{"A", "B"} << 2;
    // This A comes from elsewhere and would replace the set of that name, so it is refused; the
    // editor keeps showing 1, not the 5 in the refused file.
    QTest::newRow("import of another A") << "import" << "outside/A.drawbar" << "A is already exists."
                                         << QStringList{"A", "/NA"} << 1;
    // The text begins with a blank because it is matched by its end; which name stands before it
    // is left open.
    QTest::newRow("import of a bad name") << "import" << "outside/.hidden.drawbar"
                                          << " is not a valid file name." << QStringList{"A", "/NA"} << 1;
    // A source that does not exist changes nothing and brings up no box.
    QTest::newRow("import of nothing") << "import" << "outside/None.drawbar" << "" << QStringList{"A", "/NA"} << 1;
    // An empty path is what a cancelled file dialog stands for here.
    QTest::newRow("import cancelled") << "import" << "" << "" << QStringList{"A", "/NA"} << 1;
    QTest::newRow("copy") << "copy" << "outside/Imp.drawbar" << "" << QStringList{"A", "/NA"} << 7;
    QTest::newRow("copy of nothing") << "copy" << "outside/None.drawbar" << "" << QStringList{"A", "/NA"} << 1;
}

void TestEditorFormBase::importAndCopy()
{
    QFETCH(QString, entry);
    QFETCH(QString, source);
    QFETCH(QString, warning);
    QFETCH(QStringList, rows);
    QFETCH(int, position);
    // The position tells which file was loaded: A has 1, B has 2, Imp has 7, and the two files to
    // be refused have 5.
    QVERIFY(writeList(m_settings->presetList(), "A\n/NA\n"));
    QVERIFY(m_settings->writeSet(QStringLiteral("A"), drawbarValues(0, 1)));
    QVERIFY(m_settings->writeSet(QStringLiteral("B"), drawbarValues(0, 2)));
    QVERIFY(FrameSettings::write(m_settings->path(QStringLiteral("outside/Imp.drawbar")),
                                 PositionPath.toUtf8() + "\t7\n"));
    QVERIFY(FrameSettings::write(m_settings->path(QStringLiteral("outside/A.drawbar")),
                                 PositionPath.toUtf8() + "\t5\n"));
    QVERIFY(FrameSettings::write(m_settings->path(QStringLiteral("outside/.hidden.drawbar")),
                                 PositionPath.toUtf8() + "\t5\n"));
    DrawbarTestFrame &frame = openFrame();
    const bool import = entry == QLatin1String("import");
    // An import fills the empty slot, so row 1 is selected for it. A copy goes into the current
    // set and stays on row 0 with A.
    if (import)
        select(1);
    const QString path = source.isEmpty() ? QString() : m_settings->path(source);
    BoxWatcher boxes(QMessageBox::Ok);

    // The path is passed straight to the slot, so no file dialog has to be answered.
    QVERIFY(QMetaObject::invokeMethod(&frame, import ? "importPsFile" : "copyFromPsFile", Q_ARG(QString, path)));

    QCOMPARE(boxes.seen.size(), warning.isEmpty() ? 0 : 1);
    if (!warning.isEmpty())
        QVERIFY2(boxes.seen.first().text.endsWith(warning), qPrintable(boxes.seen.first().text));
    QCOMPARE(frame.rows(), rows);
    QCOMPARE(frame.editor->position->value(), quint64(position));
    // Neither way leaves a buffer behind: what was imported or copied is already on disk.
    QCOMPARE(frame.unsavedRows(), QList<int>());
    // A's file gets the 7 just in the successful copy. For "copy" the right side is true; for
    // "import from outside" the editor also shows 7, but that is Imp's, and A's file must not have
    // it.
    QCOMPARE(FrameSettings::read(m_settings->setFile(QStringLiteral("A"))).contains("\t7\n"),
             !import && position == 7);
    if (rows.last() == QLatin1String("Imp")) {
        QVERIFY(FrameSettings::read(m_settings->setFile(QStringLiteral("Imp"))).contains("\t7\n"));
        QCOMPARE(FrameSettings::read(m_settings->presetList()), QByteArray("A\nImp\n"));
        // Moving away and back loads it from the folder.
        select(0);
        select(1);
        QVERIFY(frame.editor->isEnabled());
        QCOMPARE(frame.editor->position->value(), quint64(7));
    }
    QCOMPARE(QFileInfo::exists(m_settings->setFile(QStringLiteral(".hidden"))), false);
}

void TestEditorFormBase::listWriteFailureIsReported()
{
    // A path below a regular file cannot be created on any platform, so the write fails without
    // touching permissions.
    const QString plain = m_settings->path(QStringLiteral("plain"));
    QVERIFY(FrameSettings::write(plain, "a regular file"));
    const QString list = plain + QStringLiteral("/Preset.lst");
    m_settings->set(ToneEditorSettings::PresetList, list);
    // Has to exist before the frame is opened, since opening tries to write the missing list and
    // reports the first failure.
    MessageCatcher catcher;

    DrawbarTestFrame &frame = openFrame();
    QCOMPARE(frame.rows(), (QStringList{"/NA", "/NA"}));
    QCOMPARE(criticalsWith(catcher, QStringLiteral("File Write Error: ") + list).size(), 1);

    BoxWatcher boxes(QMessageBox::Ok);
    InputAnswerer inputs({typed(QStringLiteral("Fresh"))});
    frame.action(QStringLiteral("Create New File"))->trigger();
    QCOMPARE(inputs.answered(), 1);
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen.first().title, QStringLiteral("warning"));
    QCOMPARE(boxes.seen.first().text, QStringLiteral("File Write Error: ") + list);
    // The set file is written although the list could not be. The rows go by the list, so Fresh
    // does not appear in them.
    QVERIFY(QFileInfo::exists(m_settings->setFile(QStringLiteral("Fresh"))));
    QCOMPARE(frame.rows(), (QStringList{"/NA", "/NA"}));
    // One report came from opening; creating the file must add at least one more.
    QVERIFY(criticalsWith(catcher, QStringLiteral("File Write Error: ") + list).size() >= 2);

    QVERIFY(frame.eventLoopRuns());
}

// --- closing -----------------------------------------------------------------------

void TestEditorFormBase::closeCancelKeepsFrame()
{
    QVERIFY(writeList(m_settings->presetList(), "A\n"));
    QVERIFY(m_settings->writeSet(QStringLiteral("A"), drawbarValues(0, 1)));
    DrawbarTestFrame &frame = openFrame();
    frame.editor->position->setValue(3);
    // Set up before close(), which does not return until the form has been answered.
    ModalAnswerer<UnsavedFileCheckForm> form({[](UnsavedFileCheckForm *f) { f->reject(); }});

    // close() returns false when the frame ignores the close event, as it must after a cancelled
    // form.
    QVERIFY(!frame.close());

    QCOMPARE(form.answered(), 1);
    QVERIFY(frame.isVisible());
    QCOMPARE(frame.unsavedPsNames(), QStringList{"A"});
    // The file still has 1, so the 3 lives on in the buffer alone.
    QVERIFY(FrameSettings::read(m_settings->setFile(QStringLiteral("A"))).contains("\t1\n"));
}

void TestEditorFormBase::closeWritesCheckedOnly()
{
    QVERIFY(writeList(m_settings->presetList(), "A\nB\n"));
    QVERIFY(m_settings->writeSet(QStringLiteral("A"), drawbarValues(0, 1)));
    QVERIFY(m_settings->writeSet(QStringLiteral("B"), drawbarValues(0, 2)));
    DrawbarTestFrame &frame = openFrame();
    frame.editor->position->setValue(3);
    select(1);
    frame.editor->position->setValue(4);
    // Filled by the lambda through a reference, which is sound because the form is answered within
    // close(), while this list is in scope.
    QStringList offered;
    ModalAnswerer<UnsavedFileCheckForm> form({[&offered](UnsavedFileCheckForm *f) {
        for (QCheckBox *box : f->checkBoxes()) {
            offered.append(box->text() + (box->isChecked() ? QStringLiteral(" on") : QStringLiteral(" off")));
            if (box->text().startsWith(QLatin1Char('A')))
                box->setChecked(false);
        }
        f->accept();
    }});

    QVERIFY(frame.close());

    // Sorted so that the order of the boxes in the form does not matter.
    offered.sort();
    QCOMPARE(offered, (QStringList{"A.drawbar on", "B.drawbar on"}));
    QVERIFY(!frame.isVisible());
    // Leaving a box unchecked gives up that change and does not hold up the close: A keeps 1 while
    // B gets its 4.
    QVERIFY(FrameSettings::read(m_settings->setFile(QStringLiteral("A"))).contains("\t1\n"));
    QVERIFY(FrameSettings::read(m_settings->setFile(QStringLiteral("B"))).contains("\t4\n"));
}

void TestEditorFormBase::closeWithFailedCommitStays()
{
    QVERIFY(writeList(m_settings->presetList(), "A\n"));
    QVERIFY(m_settings->writeSet(QStringLiteral("A"), drawbarValues(0, 1)));
    DrawbarTestFrame &frame = openFrame();
    frame.editor->position->setValue(3);
    const QString plain = m_settings->path(QStringLiteral("plain"));
    QVERIFY(FrameSettings::write(plain, "a regular file"));
    // The folder is changed after the edit, to one below a regular file, so loading A worked but
    // writing it back must fail.
    m_settings->set(ToneEditorSettings::Directory, plain + QStringLiteral("/Data"));
    MessageCatcher catcher;
    ModalAnswerer<UnsavedFileCheckForm> form({[](UnsavedFileCheckForm *f) { f->accept(); }});

    QVERIFY(!frame.close());

    QCOMPARE(form.answered(), 1);
    QVERIFY(frame.isVisible());
    QCOMPARE(criticalsWith(catcher, QStringLiteral("File Write Error: ") + plain).size(), 1);
    // A failed write keeps both the frame and the buffer, so the edit is not lost and can be saved
    // later.
    QCOMPARE(frame.unsavedPsNames(), QStringList{"A"});
}

void TestEditorFormBase::menusAndTitle()
{
    DrawbarTestFrame &frame = openFrame();
    QCOMPARE(frame.windowTitle(), QStringLiteral("Drawbar Editor"));
    // The text is the key for finding the action, so it has to match exactly. An empty key string
    // means no shortcut, and "&&" is how Qt writes a plain ampersand in a menu text.
    const QList<QPair<QString, QString>> shortcuts{
            {"Create New File", "Ctrl+N"},
            {"Import Existing File", "Ctrl+I"},
            {"Copy From Existing File", "Ctrl+E"},
            {"Save Overwrite", "Ctrl+S"},
            {"Save As...", "Ctrl+Shift+S"},
            {"Undo", "Ctrl+Z"},
            {"Redo", "Ctrl+Y"},
            {"Reload List Items", "Ctrl+L"},
            {"Reset Current Data", "Ctrl+Alt+Shift+R"},
            {"Send All Parameters", "Ctrl+Alt+Shift+F1"},
            {"Send All Parameters (by Bulk Dump)", ""},
            {"Receive All Parameters", "Ctrl+Alt+Shift+F2"},
            {"Receive All Parameters (by Bulk Dump)", ""},
            {"Output C Source", "Ctrl+Alt+Shift+O"},
            {"Output ParameterList CSV File", "Ctrl+Alt+Shift+L"},
            {"Change Parts View Mode", "Ctrl+Shift+V"},
            {"Get All Parameter Bit Placement", ""},
            {"Get All Store Data && Save To C Source", ""},
    };
    for (const auto &[text, keys] : shortcuts) {
        QAction *action = frame.action(text);
        // QVERIFY2 leaves the function when the action is missing, so the next line does not use a
        // null pointer; the message names the entry.
        QVERIFY2(action, qPrintable(text));
        // toString() gives the portable form by default, so the keys compare alike on each
        // platform and in any language.
        QCOMPARE(action->shortcut().toString(), keys);
    }
    // These indexes are not the positions in the memory type box: here Preset is 1, while index 1
    // of the box selects the user side. An unknown name gives 4.
    QCOMPARE(EditorFormBase::memTypeIndexOf(QStringLiteral("Preset")), 1);
    QCOMPARE(EditorFormBase::memTypeIndexOf(QStringLiteral("user")), 0);
    QCOMPARE(EditorFormBase::memTypeIndexOf(QStringLiteral("Other")), 4);
    // The label is looked up inside this row because its name is too general for a search of the
    // whole frame. A width above 0 shows that its picture was found and loaded.
    const auto *searchRow = frame.findChild<QWidget *>(QStringLiteral("widget_4"));
    QVERIFY(searchRow->findChild<QLabel *>(QStringLiteral("label"))->pixmap().width() > 0);
}

// The class with Q_OBJECT stands in a source file, so moc's output is included below it; without
// that the test would not link.
QTEST_MAIN(TestEditorFormBase)
#include "tst_editorformbase.moc"
