/*
 * Checks the undo histories of an editor page against a container and an instrument rig. A part's
 * edit is stored, sent to the instrument and recorded as a step; undo and redo write the recorded
 * texts back, send them and show them in the parts. The rig is started once, while init builds a
 * new page for each test and cleanup destroys it. Asking the rig what it heard also empties its
 * list, so the order of those calls matters: each comparison covers just the messages since the
 * one before.
 */
#include "actionwitheditorparts.h"
#include "copyandpasteundobufferitem.h"
#include "editorpartsundobufferitem.h"
#include "patchtesteditor.h"
#include "editortesthost.h"
#include "undobuffer.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using namespace tedtest;
using kez::ted::data::PsDataContainer;
using kez::ted::gui::CopyAndPasteUndoBufferItem;
using kez::ted::gui::EditorPartsUndoBufferItem;
using kez::ted::gui::UndoBuffer;

namespace {

// Triggers the first entry of the part's context menu, which for the volume part used here is the
// default action. The menu must have an entry, since first() must not be called on an empty list.
void triggerDefault(EditorPartsMixin *part)
{
    part->contextMenu()->actions().first()->trigger();
}

} // namespace

// QObject has to be the first base class, because moc requires it when a class inherits from
// several.
class TestEditorUndo : public QObject, public PageFixture
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void unitEditUndoesAndRedoes();
    void partsChangedTogetherAreOneStep();
    void partsThatAreNoUndoTargetAddNothing();
    void sameTextIsSentButNotRecorded();
    void defaultIsOneStep();
    void pasteItemWritesAndReloads();
    void historiesFollowTheSetName();
    void timeStampsOrderTheSteps();

private:
    EditorPartsUndoBufferItem *lastEdit() const;

    InstrumentRig m_rig;
    // Both pointers are borrowed from the page's units. They are set anew in init and are no
    // longer valid once cleanup has destroyed the page.
    NumberPart *m_volume0 = nullptr;
    NumberPart *m_volume1 = nullptr;
};

void TestEditorUndo::initTestCase()
{
    // If this fails, Qt Test runs none of the test functions, so they may rely on a started rig.
    QVERIFY(m_rig.start());
    kez::ted::data::PsItemStringTable::initialize();
}

void TestEditorUndo::cleanupTestCase()
{
    m_rig.stop();
}

void TestEditorUndo::init()
{
    QVERIFY(m_rig.reset());
    createPage();
    // The undo history is chosen by the set name, so the name is given before the page starts and
    // the first edits fall into the history of "First".
    container->setName(QStringLiteral("First"));
    startPage();
    m_volume0 = page->units[0]->volume;
    m_volume1 = page->units[1]->volume;
    // Starting the page must send nothing. The check also leaves the rig's list empty for the test
    // that follows.
    QCOMPARE(m_rig.heard(), QList<QByteArray>());
}

void TestEditorUndo::cleanup()
{
    destroyPage();
}

// Gives the step last done if it is an edit of parts. The cast yields null for an item of another
// kind, so a caller that is not sure of the kind has to check the result.
EditorPartsUndoBufferItem *TestEditorUndo::lastEdit() const
{
    return dynamic_cast<EditorPartsUndoBufferItem *>(page->undoBuffer()->current());
}

void TestEditorUndo::unitEditUndoesAndRedoes()
{
    QSignalSpy appended(page.get(), &EditorWidgetBase::undoBufferAppended);
    QSignalSpy changed(page.get(), &EditorWidgetBase::undoBufferChanged);
    QVERIFY(!page->canUndo());
    m_volume1->setValue(70);
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{message(volumeId(), 1, 70)});
    QCOMPARE(appended.count(), 1);
    QVERIFY(page->canUndo());
    QVERIFY(!page->canRedo());
    QCOMPARE(page->units[1]->undoBuffer(), page->undoBuffer());

    QList<bool> applyingSeen;
    // Undo puts the old value into the part, and the part then emits just as it does for a user's
    // edit. The flag must be up during that signal and down again afterwards, and no new step may
    // be appended.
    connect(m_volume1, &NumberPart::psDataChangeRequired, this,
            [&] { applyingSeen << EditorPartsUndoBufferItem::isApplying(); });
    page->undoCurrentData();

    QCOMPARE(container->valueText(volumePath(1)), QStringLiteral("100"));
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{message(volumeId(), 1, 100)});
    QCOMPARE(m_volume1->value(), 100);
    QCOMPARE(applyingSeen, QList<bool>{true});
    QVERIFY(!EditorPartsUndoBufferItem::isApplying());
    // One edit gives a count of 2, because the buffer already holds one item before the first
    // step. Undo moves back in the buffer without removing anything.
    QCOMPARE(page->undoBuffer()->count(), 2);
    QVERIFY(!page->undoBuffer()->isSuspended());
    QCOMPARE(appended.count(), 1);
    QVERIFY(!page->canUndo());
    QVERIFY(page->canRedo());

    page->redoCurrentData();
    QCOMPARE(container->valueText(volumePath(1)), QStringLiteral("70"));
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{message(volumeId(), 1, 70)});
    QCOMPARE(m_volume1->value(), 70);
    QVERIFY(page->canUndo());
    QVERIFY(!page->canRedo());
    // Undo and redo do not emit undoBufferChanged. It comes when items are taken away, as by the
    // two calls below, which raise the count to 1 and then 2.
    QCOMPARE(changed.count(), 0);

    page->undoCurrentData();
    page->removeUndoBufferItemsAfterCurrent();
    QCOMPARE(changed.count(), 1);
    QVERIFY(!page->canRedo());
    page->clearUndoBuffer();
    QCOMPARE(changed.count(), 2);
    QCOMPARE(appended.count(), 1);
    // Undo, redo and clearing must leave the write block where they found it, or later edits would
    // be ignored.
    QCOMPARE(container->writeBlock(), 0);
}

void TestEditorUndo::partsChangedTogetherAreOneStep()
{
    // The hook returns the parts that change along with the edited one. Their order is the order
    // of the entries in the recorded step.
    page->units[1]->changedWith = [this](EditorPartsMixin *part) {
        return QList<EditorPartsMixin *>{part, m_volume0};
    };
    // This changes the stored text but not the part, which still shows its default. The step must
    // therefore take the old and new text "5" from the container, not from the widget.
    container->setValues({{volumePath(0), "5"}});
    m_volume1->setValue(70);

    QCOMPARE(page->undoBuffer()->count(), 2);
    EditorPartsUndoBufferItem *item = lastEdit();
    QVERIFY(item);
    QCOMPARE(item->entries.size(), 2);
    QCOMPARE(item->entries[0].part, m_volume1);
    QCOMPARE(item->entries[0].oldValue, QStringLiteral("100"));
    QCOMPARE(item->entries[0].newValue, QStringLiteral("70"));
    QCOMPARE(item->entries[1].part, m_volume0);
    QCOMPARE(item->entries[1].oldValue, QStringLiteral("5"));
    QCOMPARE(item->entries[1].newValue, QStringLiteral("5"));
    m_rig.heard();

    // Undo writes back only what differs from the stored text: the part
    // that stayed 5 is not sent again.
    page->undoCurrentData();
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{message(volumeId(), 1, 100)});
    // The undo also reloads the unchanged part, which now shows the stored 5 for the first time.
    QCOMPARE(m_volume0->value(), 5);
}

void TestEditorUndo::partsThatAreNoUndoTargetAddNothing()
{
    page->units[1]->changedWith = [this](EditorPartsMixin *part) {
        return QList<EditorPartsMixin *>{part, m_volume0};
    };
    m_volume0->undoTarget = false;
    m_volume1->setValue(70);
    // The companion part is left out of the step but does not prevent it: one entry remains.
    QCOMPARE(lastEdit()->entries.size(), 1);
    QCOMPARE(lastEdit()->entries[0].part, m_volume1);

    QSignalSpy appended(page.get(), &EditorWidgetBase::undoBufferAppended);
    m_volume1->undoTarget = false;
    m_volume1->setValue(71);
    // A part that is no undo target is still stored as usual. With no entry left to record, no
    // step is appended and the count stays at 2.
    QCOMPARE(container->valueText(volumePath(1)), QStringLiteral("71"));
    QCOMPARE(appended.count(), 0);
    QCOMPARE(page->undoBuffer()->count(), 2);
}

void TestEditorUndo::sameTextIsSentButNotRecorded()
{
    m_volume1->setValue(70);
    m_rig.heard();
    QSignalSpy appended(page.get(), &EditorWidgetBase::undoBufferAppended);

    // The part already stands at 70, so the signal is emitted by hand to bring the same text to
    // the editor a second time.
    Q_EMIT m_volume1->psDataChangeRequired(QStringLiteral("70"));

    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{message(volumeId(), 1, 70)});
    QCOMPARE(appended.count(), 0);
    QCOMPARE(page->undoBuffer()->count(), 2);
}

void TestEditorUndo::defaultIsOneStep()
{
    m_volume1->setValue(70);
    page->autoLevel->setCurrentIndex(3);
    // Two edits on top of the buffer's first item make 3.
    QCOMPARE(page->undoBuffer()->count(), 3);
    m_rig.heard();

    triggerDefault(m_volume1);
    QCOMPARE(page->undoBuffer()->count(), 4);
    QCOMPARE(lastEdit()->entries.size(), 1);
    QCOMPARE(lastEdit()->entries[0].oldValue, QStringLiteral("70"));
    QCOMPARE(lastEdit()->entries[0].newValue, QStringLiteral("100"));
    // The value is already the default, so the second trigger sends 100 again but records nothing:
    // the count stays at 4.
    triggerDefault(m_volume1);
    QCOMPARE(page->undoBuffer()->count(), 4);
    // The outer parentheses keep the macro from splitting the list at its commas.
    QCOMPARE(m_rig.heardParameters(), (QList<QByteArray>{message(volumeId(), 1, 100), message(volumeId(), 1, 100)}));

    page->undoCurrentData();
    QCOMPARE(m_volume1->value(), 70);
    // Undoing the default touches the volume alone. The level selected before it is taken back by
    // the next undo.
    QCOMPARE(page->autoLevel->currentText(), QStringLiteral("High"));
    page->undoCurrentData();
    QCOMPARE(page->autoLevel->currentText(), QStringLiteral("Off"));
    QCOMPARE(container->valueText(AutoLevelPath), QStringLiteral("Off"));
}

void TestEditorUndo::pasteItemWritesAndReloads()
{
    CopyAndPasteUndoBufferItem paste;
    paste.editor = page.get();
    // Each entry holds the path, the old text and the new text.
    paste.entries = {{volumePath(0), "100", "20"}, {volumePath(1), "100", "30"}};
    // Appending records the item without carrying it out: nothing is stored or sent until the undo
    // below.
    page->appendUndoBufferItem(paste);
    QCOMPARE(page->undoBuffer()->count(), 2);

    page->undoCurrentData();
    page->redoCurrentData();
    QCOMPARE(container->valueText(volumePath(0)), QStringLiteral("20"));
    QCOMPARE(container->valueText(volumePath(1)), QStringLiteral("30"));
    QCOMPARE(m_volume0->value(), 20);
    QCOMPARE(m_volume1->value(), 30);

    page->undoCurrentData();
    QCOMPARE(container->valueText(volumePath(0)), QStringLiteral("100"));
    QCOMPARE(m_volume1->value(), 100);
    // Unlike an undone part edit, the paste item sends each entry even when the stored text is
    // already the same: the first undo sends 100 twice although nothing had been changed.
    QCOMPARE(m_rig.heardParameters(), (QList<QByteArray>{message(volumeId(), 0, 100), message(volumeId(), 1, 100),
                                                         message(volumeId(), 0, 20), message(volumeId(), 1, 30),
                                                         message(volumeId(), 0, 100), message(volumeId(), 1, 100)}));
    QCOMPARE(page->undoBuffer()->count(), 2);
}

void TestEditorUndo::historiesFollowTheSetName()
{
    m_volume1->setValue(70);
    // The pointer is kept to show later that returning to the name brings back the same buffer,
    // not an equal new one.
    UndoBuffer *first = page->undoBuffer();
    QVERIFY(page->canUndo());

    container->setName(QStringLiteral("Second"));
    QVERIFY(!page->canUndo());
    QVERIFY(page->undoTimeStamp().isNull());
    m_volume1->setValue(60);
    m_volume1->setValue(50);
    UndoBuffer *second = page->undoBuffer();
    QVERIFY(second != first);
    // Two edits and the buffer's first item make 3. The edit made under "First" is not among them.
    QCOMPARE(second->count(), 3);
    QCOMPARE(page->units[0]->inner->undoBuffer(), second);

    container->setName(QStringLiteral("First"));
    QCOMPARE(page->undoBuffer(), first);
    QCOMPARE(first->count(), 2);
    // The undone step is the one from "First", so its old text 100 is written, although the value
    // had gone on to 60 and 50 under the other name.
    page->undoCurrentData();
    QCOMPARE(container->valueText(volumePath(1)), QStringLiteral("100"));
    QCOMPARE(second->count(), 3);
    // The cursor counts from 0, so 2 is the last of three items: the undo in the other history has
    // not moved it.
    QCOMPARE(second->cursor(), 2);
}

void TestEditorUndo::timeStampsOrderTheSteps()
{
    QVERIFY(page->undoTimeStamp().isNull());
    QVERIFY(page->redoTimeStamp().isNull());
    m_volume1->setValue(70);
    m_volume0->setValue(60);
    QVERIFY(page->undoTimeStamp().isValid());
    QVERIFY(page->redoTimeStamp().isNull());

    page->undoCurrentData();
    const QDateTime undoStamp = page->undoTimeStamp();
    const QDateTime redoStamp = page->redoTimeStamp();
    QVERIFY(undoStamp.isValid());
    QVERIFY(redoStamp.isValid());
    // Two edits may fall on the same time stamp, so equality has to be allowed.
    QVERIFY(undoStamp <= redoStamp);
    QCOMPARE(page->units[1]->undoTimeStamp(), undoStamp);

    page->undoCurrentData();
    QVERIFY(page->undoTimeStamp().isNull());
    // The step of 70 was the next to undo and is now the next to redo, so its stamp has passed
    // from one side to the other.
    QCOMPARE(page->redoTimeStamp(), undoStamp);
}

QTEST_MAIN(TestEditorUndo)
#include "tst_editorundo.moc"
