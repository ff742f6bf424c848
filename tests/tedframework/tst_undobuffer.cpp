/*
 * Checks how an undo buffer records steps, moves its cursor over them and hands them out to be
 * applied. A new buffer already holds the shared null item at index 0, so counts are one higher
 * than the number of recorded steps and cursor 0 means nothing is left to undo. LoggedItem turns
 * applies into text, FailingPart makes them throw. Some tests go through the editor that init()
 * attaches to a fresh container, the others drive an UndoBuffer of their own.
 */
#include "copyandpasteundobufferitem.h"
#include "drumassignkeyundobufferitem.h"
#include "editorpartsundobufferitem.h"
#include "patchtesteditor.h"
#include "undobuffer.h"

#include <QSignalSpy>
#include <QTest>

using namespace kez::ted::gui;
using kez::ted::data::PsDataContainer;
namespace PS = kez::dman::sysex::PS;

namespace {

// An item that writes its applies into a shared log: "<name>+" for redo,
// "<name>-" for undo.
class LoggedItem : public UndoBufferItem
{
public:
    // The log is borrowed, and copies share the pointer, so an apply on the clone a buffer holds
    // still lands in the test's own list.
    LoggedItem(const QString &name, QStringList *log) : m_name(name), m_log(log) {}
    LoggedItem(const LoggedItem &) = default;

    std::unique_ptr<UndoBufferItem> clone() const override { return std::make_unique<LoggedItem>(*this); }
    void apply(bool redo) override { *m_log << m_name + (redo ? '+' : '-'); }
    bool isValid() const override { return valid; }

    bool valid = true;

private:
    QString m_name;
    QStringList *m_log;
};

// A part whose writes or shows fail with something other than a refused text.
class FailingPart : public tedtest::NumberPart
{
public:
    void setPsDataValue(PsDataContainer *, const QString &) override
    {
        if (failWrite)
            throw 1;
    }
    void setValueFromString(const QString &) override { throw 2; }

    bool failWrite = true;
};

enum class Case { EqualTexts, NoEntries, Unfinished, Suspended, AllSuspended, EmptyPaste };

} // namespace

// Lets Case travel through the QVariant-based test table. The macro specializes a Qt template and
// so has to stand outside any namespace.
Q_DECLARE_METATYPE(Case)

class TestUndoBuffer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void cursorWalk();
    void outOfRangeAnswersNullItem();
    void onlyValidItemsAreKept_data();
    void onlyValidItemsAreKept();
    void keptItemIsAStampedClone();
    void stepsAreNumberedAcrossBuffers();
    void drumItemSelectsWithBufferSuspended();
    void noContainerNoBuffer();
    void failuresLeaveNoCounterRaised();

private:
    std::unique_ptr<PsDataContainer> m_container;
    std::unique_ptr<tedtest::PatchTestEditor> m_editor;
};

void TestUndoBuffer::init()
{
    // Qt Test runs init() before each test function and each data row, so no step carries over in
    // this editor's buffer. The container comes first because the editor is given its raw pointer.
    m_container = std::make_unique<PsDataContainer>(PS::Patch);
    m_editor = std::make_unique<tedtest::PatchTestEditor>();
    m_editor->attachPsDataContainer(m_container.get());
}

void TestUndoBuffer::cleanup()
{
    // The editor goes first, while the container it was attached to still exists.
    m_editor.reset();
    m_container.reset();
}

void TestUndoBuffer::cursorWalk()
{
    struct Step
    {
        const char *action;   // "append <name>", "undo", "redo", "remove <index>", "replace <index> <name>"
        int cursor;
        int count;
        const char *applied;  // what the step applied, "" for nothing
        int appended;
        int changed;
    };
    // Three appends after the null item give count 4 and cursor 3. Undo applies the item under the
    // cursor and moves one down; a fourth undo at 0 does nothing. After one redo the cursor is on
    // a, and appending d there drops b and c: null, a, d makes count 3. Removing index 2, the
    // current item, moves the cursor back to 1, index 5 is ignored, and e then takes the place of
    // a, so the last undo logs e-.
    const Step steps[] = {
        {"new", 0, 1, "", 0, 0},
        {"append a", 1, 2, "", 1, 0},
        {"append b", 2, 3, "", 1, 0},
        {"append c", 3, 4, "", 1, 0},
        {"undo", 2, 4, "c-", 0, 0},
        {"undo", 1, 4, "b-", 0, 0},
        {"undo", 0, 4, "a-", 0, 0},
        {"undo", 0, 4, "", 0, 0},
        {"redo", 1, 4, "a+", 0, 0},
        {"append d", 2, 3, "", 1, 0},
        {"redo", 2, 3, "", 0, 0},
        {"undo", 1, 3, "d-", 0, 0},
        {"redo", 2, 3, "d+", 0, 0},
        {"remove 2", 1, 2, "", 0, 1},
        {"remove 5", 1, 2, "", 0, 0},
        {"replace 1 e", 1, 2, "", 0, 1},
        {"undo", 0, 2, "e-", 0, 0},
    };

    QStringList log;
    QSignalSpy appended(m_editor.get(), &EditorWidgetBase::undoBufferAppended);
    QSignalSpy changed(m_editor.get(), &EditorWidgetBase::undoBufferChanged);
    UndoBuffer *buffer = m_editor->undoBuffer();
    QVERIFY(buffer);
    QDateTime stampOfA;
    for (const Step &step : steps) {
        const QStringList words = QString::fromLatin1(step.action).split(' ');
        log.clear();
        appended.clear();
        changed.clear();
        if (words[0] == "append") {
            m_editor->appendUndoBufferItem(LoggedItem(words[1], &log));
        } else if (words[0] == "undo") {
            m_editor->undoCurrentData();
        } else if (words[0] == "redo") {
            m_editor->redoCurrentData();
        } else if (words[0] == "remove") {
            buffer->remove(words[1].toInt());
        } else if (words[0] == "replace") {
            stampOfA = buffer->itemAt(words[1].toInt())->timeStamp();
            buffer->replace(words[1].toInt(), LoggedItem(words[2], &log));
            // The replacement takes over the time stamp of the item it displaces. The validity
            // check below keeps two empty stamps from passing as equal.
            QCOMPARE(buffer->itemAt(words[1].toInt())->timeStamp(), stampOfA);
            QVERIFY(stampOfA.isValid());
        }
        const QByteArray where = step.action;
        QVERIFY2(buffer->cursor() == step.cursor, where);
        QVERIFY2(buffer->count() == step.count, where);
        QVERIFY2(log.join(',') == QLatin1String(step.applied), where + ": " + log.join(',').toUtf8());
        QVERIFY2(appended.count() == step.appended, where);
        QVERIFY2(changed.count() == step.changed, where);
        QVERIFY2(m_editor->canUndo() == (step.cursor != 0), where);
        QVERIFY2(m_editor->canRedo() == (step.cursor != step.count - 1), where);
    }
}

void TestUndoBuffer::outOfRangeAnswersNullItem()
{
    UndoBuffer buffer;
    QStringList log;
    buffer.append(LoggedItem("a", &log));
    const UndoBufferItem *null = NullUndoBufferItem::nullItem().data();
    QSignalSpy changed(&buffer, &UndoBuffer::changed);

    QCOMPARE(buffer.itemAt(-1), null);
    QCOMPARE(buffer.itemAt(2), null);
    QCOMPARE(buffer.itemAt(0), null);
    QVERIFY(buffer.itemAt(1) != null);
    QCOMPARE(buffer.next(), null);
    QCOMPARE(buffer.previous(), null);
    QCOMPARE(buffer.cursor(), 1);
    buffer.remove(-1);
    buffer.replace(2, LoggedItem("b", &log));
    QCOMPARE(changed.count(), 0);

    // A position past the end answers the null item and leaves the cursor at 1, whereas a negative
    // one takes it to 0.
    QCOMPARE(buffer.setCursor(9), null);
    QCOMPARE(buffer.cursor(), 1);
    QCOMPARE(buffer.setCursor(-3), null);
    QCOMPARE(buffer.cursor(), 0);
    QVERIFY(buffer.isCursorAtFirst());
    QVERIFY(!buffer.itemAt(0)->timeStamp().isValid());
    QCOMPARE(log, QStringList());
}

void TestUndoBuffer::onlyValidItemsAreKept_data()
{
    QTest::addColumn<Case>("kind");
    QTest::addColumn<bool>("kept");
    QTest::newRow("equal texts") << Case::EqualTexts << false;
    QTest::newRow("no entries") << Case::NoEntries << false;
    QTest::newRow("part not finished") << Case::Unfinished << false;
    QTest::newRow("buffer suspended") << Case::Suspended << false;
    QTest::newRow("all buffers suspended") << Case::AllSuspended << false;
    QTest::newRow("paste without entries") << Case::EmptyPaste << true;
}

void TestUndoBuffer::onlyValidItemsAreKept()
{
    QFETCH(Case, kind);
    QFETCH(bool, kept);
    UndoBuffer buffer;
    tedtest::NumberPart first;
    tedtest::NumberPart second;
    EditorPartsUndoBufferItem edit;
    edit.entries = {{&first, "1", "1"}, {&second, "2", "3"}};
    // The starting edit is valid although its first entry changes nothing; one entry with
    // differing texts is enough. With this proved, a refusal below comes from the one thing the
    // case changes.
    QVERIFY(edit.isValid());
    CopyAndPasteUndoBufferItem paste;
    const UndoBufferItem *item = &edit;
    switch (kind) {
    case Case::EqualTexts: edit.entries[1].newValue = "2"; break;
    case Case::NoEntries: edit.entries.clear(); break;
    case Case::Unfinished: first.editFinished = false; break;
    // Suspensions are counted: two raised and one lowered still leave the buffer closed.
    case Case::Suspended: buffer.suspend(); buffer.suspend(); buffer.resume(); break;
    case Case::AllSuspended: UndoBuffer::suspendAll(); break;
    case Case::EmptyPaste: item = &paste; break;
    }
    QSignalSpy appended(&buffer, &UndoBuffer::appended);
    QSignalSpy changed(&buffer, &UndoBuffer::changed);

    buffer.append(*item);
    // This suspension is static and would reach later rows, and a failing QCOMPARE returns at
    // once, so it is lifted before the first check.
    UndoBuffer::resumeAll();

    QCOMPARE(buffer.count(), kept ? 2 : 1);
    QCOMPARE(buffer.cursor(), kept ? 1 : 0);
    QCOMPARE(appended.count(), kept ? 1 : 0);
    QCOMPARE(changed.count(), 0);
    QVERIFY(!UndoBuffer::isAllSuspended());
}

void TestUndoBuffer::keptItemIsAStampedClone()
{
    UndoBuffer buffer;
    tedtest::NumberPart part;
    EditorPartsUndoBufferItem edit;
    edit.entries = {{&part, "1", "2"}};
    const QDateTime before = QDateTime::currentDateTime();
    buffer.append(edit);
    // Emptying the original proves that the buffer works on its own copy, which must still have
    // its entry.
    edit.entries.clear();

    auto *kept = dynamic_cast<EditorPartsUndoBufferItem *>(buffer.current());
    QVERIFY(kept);
    QVERIFY(kept != &edit);
    QCOMPARE(kept->entries.size(), 1);
    QCOMPARE(kept->entries.first().newValue, QStringLiteral("2"));
    QCOMPARE(kept->buffer(), &buffer);
    QVERIFY(kept->timeStamp() >= before);
    QVERIFY(!edit.timeStamp().isValid());

    // A clone takes the entries along but not the stamp or the buffer, which belong to the
    // recorded item alone.
    const std::unique_ptr<UndoBufferItem> copy = kept->clone();
    QVERIFY(!copy->timeStamp().isValid());
    QVERIFY(!copy->buffer());
    QCOMPARE(dynamic_cast<EditorPartsUndoBufferItem *>(copy.get())->entries.size(), 1);
}

// Items recorded one after the other, in one buffer or another, carry rising
// numbers, also within one millisecond; a replaced item keeps its number.
void TestUndoBuffer::stepsAreNumberedAcrossBuffers()
{
    QStringList log;
    UndoBuffer first;
    UndoBuffer second;
    QCOMPARE(first.current()->sequence(), quint64(0));
    first.append(LoggedItem(QStringLiteral("a"), &log));
    second.append(LoggedItem(QStringLiteral("b"), &log));
    first.append(LoggedItem(QStringLiteral("c"), &log));
    const quint64 a = first.itemAt(1)->sequence();
    const quint64 b = second.current()->sequence();
    const quint64 c = first.current()->sequence();
    // Only the order is compared, as other tests in the same process record items too. Zero is the
    // number of the null item and of items not recorded in a buffer.
    QVERIFY(a > 0);
    QVERIFY(a < b);
    QVERIFY(b < c);
    QCOMPARE(LoggedItem(QStringLiteral("d"), &log).sequence(), quint64(0));

    first.replace(1, LoggedItem(QStringLiteral("e"), &log));
    QCOMPARE(first.itemAt(1)->sequence(), a);
    QCOMPARE(first.itemAt(1)->clone()->sequence(), quint64(0));
}

void TestUndoBuffer::drumItemSelectsWithBufferSuspended()
{
    UndoBuffer buffer;
    QComboBox box;
    box.addItems({"C1", "D1", "E1"});
    box.setCurrentIndex(2);
    DrumAssignKeyUndoBufferItem item;
    item.comboBox = &box;
    item.indexBefore = 0;
    item.indexAfter = 2;
    buffer.append(item);
    QList<QPair<int, bool>> seen;
    connect(&box, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [&](int index) { seen.append({index, buffer.isSuspended()}); });

    // undoStep() hands out the item and leaves the cursor before it, which is why redoStep() finds
    // the same item again.
    buffer.undoStep()->apply(false);
    buffer.redoStep()->apply(true);

    // The buffer is suspended while the index changes, so a handler that records selections cannot
    // add a new step during undo or redo.
    QCOMPARE(seen, (QList<QPair<int, bool>>{{0, true}, {2, true}}));
    QVERIFY(!buffer.isSuspended());
}

void TestUndoBuffer::noContainerNoBuffer()
{
    tedtest::PatchTestEditor editor;
    QVERIFY(!editor.undoBuffer());
    QVERIFY(!editor.canUndo());
    QVERIFY(!editor.canRedo());
    QVERIFY(editor.undoTimeStamp().isNull());
    QVERIFY(editor.redoTimeStamp().isNull());
    QStringList log;
    editor.appendUndoBufferItem(LoggedItem("a", &log));
    editor.undoCurrentData();
    editor.redoCurrentData();
    editor.clearUndoBuffer();
    QCOMPARE(log, QStringList());
}

void TestUndoBuffer::failuresLeaveNoCounterRaised()
{
    auto *part = new FailingPart;
    part->setParent(m_editor.get());
    m_editor->registerParts(part, uint(tedtest::volumeId()), {0}, 0);
    m_container->decrementWriteBlock();
    EditorPartsUndoBufferItem edit;
    edit.entries = {{part, "1", "2"}};
    m_editor->appendUndoBufferItem(edit);

    // The write throws here. The suspension and the applying mark must be released while the
    // exception passes, or the buffer would stay closed to further steps.
    QVERIFY_THROWS_EXCEPTION(int, m_editor->undoCurrentData());
    QVERIFY(!m_editor->undoBuffer()->isSuspended());
    QVERIFY(!EditorPartsUndoBufferItem::isApplying());

    part->failWrite = false;
    // With the write let through, the int now comes from showing the text. That redo gets this far
    // also shows that the failed undo had moved the cursor off the step.
    QVERIFY_THROWS_EXCEPTION(int, m_editor->redoCurrentData());
    QVERIFY(!m_editor->undoBuffer()->isSuspended());
    QVERIFY(!EditorPartsUndoBufferItem::isApplying());
    QCOMPARE(m_container->writeBlock(), 0);

    QVERIFY_THROWS_EXCEPTION(int, m_editor->loadAllPartValues());
    QCOMPARE(m_container->writeBlock(), 0);
}

QTEST_MAIN(TestUndoBuffer)
#include "tst_undobuffer.moc"
