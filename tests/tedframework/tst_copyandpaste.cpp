/*
 * Checks copying and pasting of stored values in a tree of editors. A copy takes path and text
 * pairs from the container into the tree's clipboard under a key; a paste writes them to the
 * attached container, sends parameter messages to the instrument and records one undo step. The
 * tests follow a value along that way and compare container, messages, widgets and undo buffer.
 * The instrument rig runs for the whole test program, while the page and its container are made
 * anew for each test and each data row.
 */
#include "actionwithtext.h"
#include "copyandpasteundobufferitem.h"
#include "messagecatcher.h"
#include "patchtesteditor.h"
#include "editortesthost.h"
#include "undobuffer.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using namespace tedtest;
using kez::ted::data::PsDataContainer;
using kez::ted::gui::CopyAndPasteUndoBufferItem;
namespace PS = kez::dman::sysex::PS;

namespace {

// A path has three parts split by "|": the block, the name and a number. The block part is empty
// at the top level, as here, and nested blocks are joined by a colon, as in "1:2|X_A|0".
const QString EqOnPath = QStringLiteral("|PATCH_SG_MASTER_EQ_ON_OFF|0");

// The data rows hold blocks as QList<int>, while copyBlockData() and pasteBlockData() are given
// ushort vectors; values must fit a ushort.
QVector<ushort> blocksOf(const QList<int> &list)
{
    return QVector<ushort>(list.cbegin(), list.cend());
}

// Keeps the order of the entries, so comparing the result checks the copied order as well.
QStringList pathsOf(const EditorWidgetBase::ClipboardEntries &entries)
{
    QStringList paths;
    for (const auto &entry : entries)
        paths.append(entry.first);
    return paths;
}

QStringList texts(const QList<QAction *> &actions)
{
    QStringList found;
    for (const QAction *action : actions)
        found.append(action->text());
    return found;
}

} // namespace

// QObject has to be the first base class, as moc requires. PageFixture supplies the page, its
// container and the path and message helpers.
class TestCopyAndPaste : public QObject, public PageFixture
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void blockPathsAreRewritten_data();
    void blockPathsAreRewritten();
    void blockPasteReachesAnotherBlock();
    void groupEntriesSitInContextMenus();
    void groupPasteIsOneStep();
    void laterCopyReplacesEarlier();
    void copyPastesIntoNextContainer();
    void emptyPastesRecordEmptySteps();
    void unknownNamesAreStoredUnsent();
    void expressionsSelectPaths_data();
    void expressionsSelectPaths();
    void contextActionPlacement_data();
    void contextActionPlacement();
    void unknownSlotLeavesActionUnconnected();
    void sendersThatAreNoActionsDoNothing();
    void unshowablePasteIsReported();

private:
    // The item the next undo reverts, when it is a paste, and its editor.
    CopyAndPasteUndoBufferItem *lastPaste() const;
    // Tells which editor's slot did the paste; null when the current undo step is no paste.
    QObject *pastingEditor() const;
    void trigger(const QWidget *carrier, const QString &text);

    InstrumentRig m_rig;
    // Stays empty except in copyPastesIntoNextContainer(). It is a member and not a local because
    // the page remains attached to it until cleanup().
    std::unique_ptr<PsDataContainer> m_second;
};

void TestCopyAndPaste::initTestCase()
{
    // A failure here keeps QTest from running any of the test functions, none of which could work
    // without the rig.
    QVERIFY(m_rig.start());
    kez::ted::data::PsItemStringTable::initialize();
}

void TestCopyAndPaste::cleanupTestCase()
{
    m_rig.stop();
}

void TestCopyAndPaste::init()
{
    // The rig is reset before the page exists, so the check at the end covers the page alone:
    // opening it must send nothing.
    QVERIFY(m_rig.reset());
    createPage();
    startPage();
    QCOMPARE(m_rig.heard(), QList<QByteArray>());
}

void TestCopyAndPaste::cleanup()
{
    // The page goes first, as it may still be attached to the second container.
    destroyPage();
    m_second.reset();
}

CopyAndPasteUndoBufferItem *TestCopyAndPaste::lastPaste() const
{
    // The cast gives null for any other kind of undo step, so callers can test for a paste with
    // the pointer alone. The buffer keeps the item.
    return dynamic_cast<CopyAndPasteUndoBufferItem *>(page->undoBuffer()->current());
}

QObject *TestCopyAndPaste::pastingEditor() const
{
    CopyAndPasteUndoBufferItem *paste = lastPaste();
    return paste ? paste->editor.data() : nullptr;
}

void TestCopyAndPaste::trigger(const QWidget *carrier, const QString &text)
{
    QAction *action = actionWithText(carrier->actions(), text);
    // On failure this returns from the helper only; the calling test goes on with its next check.
    // The missing text is put into the report.
    QVERIFY2(action, qPrintable(text));
    // Runs the connected slot before returning, with no menu opened, so the caller can check the
    // result on its next line.
    action->trigger();
}

void TestCopyAndPaste::blockPathsAreRewritten_data()
{
    QTest::addColumn<QList<int>>("from");
    QTest::addColumn<QList<int>>("to");
    QTest::addColumn<QStringList>("copied");
    QTest::addColumn<QStringList>("pasted");

    // Only the block part changes: "0|X_B|3" becomes "2|X_B|3", with its name and its number 3
    // kept.
    QTest::newRow("block 0 into 2") << QList<int>{0} << QList<int>{2} << QStringList{"0|X_A|0", "0|X_B|3"}
                                    << QStringList{"2|X_A|0", "2|X_B|3"};
    QTest::newRow("block 0 into 1:2") << QList<int>{0} << QList<int>{1, 2} << QStringList{"0|X_A|0", "0|X_B|3"}
                                      << QStringList{"1:2|X_A|0", "1:2|X_B|3"};
    // An empty block list means the top level, whose paths begin with "|".
    QTest::newRow("top level into 3") << QList<int>{} << QList<int>{3} << QStringList{"|X_A|0"}
                                      << QStringList{"3|X_A|0"};
}

void TestCopyAndPaste::blockPathsAreRewritten()
{
    QFETCH(QList<int>, from);
    QFETCH(QList<int>, to);
    QFETCH(QStringList, copied);
    QFETCH(QStringList, pasted);
    PsDataContainer alone(PS::Patch);
    PatchTestEditor editor;
    editor.attachPsDataContainer(&alone);
    // The container is the test's own and not the page's, so its write block is lowered here
    // before values are set.
    alone.decrementWriteBlock();
    // Besides the two paths of block 0 there are near misses: a nested block "0:1", a block "10"
    // that ends in 0, the top level, and a name that holds "X_" but does not begin with it. A
    // loose match would copy one of them.
    const PsDataContainer::ValueMap stored{{"0|X_A|0", "a"}, {"0|X_B|3", "b"},   {"0:1|X_A|0", "c"},
                                           {"10|X_A|0", "d"}, {"|X_A|0", "e"},   {"0|Y_X_A|0", "f"}};
    alone.setValues(stored);

    editor.copyBlockData(blocksOf(from), QStringLiteral("X_"), QStringLiteral("Block"));
    QCOMPARE(pathsOf(editor.clipboard().value(QStringLiteral("Block"))), copied);
    editor.pasteBlockData(blocksOf(to), QStringLiteral("Block"));

    // Expects everything stored before plus the pasted paths, so a paste that changes or removes
    // anything else fails too. For block 0 into 2, "2|X_A|0" gets "a" and "2|X_B|3" gets "b".
    PsDataContainer::ValueMap expected = stored;
    for (int i = 0; i < copied.size(); ++i)
        expected.insert(pasted.at(i), stored.value(copied.at(i)));
    QCOMPARE(alone.values(), expected);
    // One of the two was there before the paste. Copying adds none, as
    // blockPasteReachesAnotherBlock() shows.
    QCOMPARE(editor.undoBuffer()->count(), 2);
}

void TestCopyAndPaste::blockPasteReachesAnotherBlock()
{
    PatchTestUnit *unit0 = page->units[0];
    PatchTestUnit *unit1 = page->units[1];
    unit0->volume->setValue(90);
    unit0->pan->setValue(30);
    // Takes out the messages of the two edits, so that the comparison after the paste sees the
    // paste's own.
    m_rig.heard();
    const int steps = page->undoBuffer()->count();
    // Block 1 holds nothing yet, but valueText() answers for a path that is not stored too, and
    // the widget is compared with that text after the undo.
    const QString volumeBefore = container->valueText(volumePath(1));
    const QString panBefore = container->valueText(panPath(1));
    // Compares addresses: both editors must hand out the very same clipboard, not equal copies.
    QCOMPARE(&unit1->clipboard(), &page->clipboard());

    // Copied in one unit, pasted from the other: one clipboard for the tree.
    unit0->copyBlockData({0}, QStringLiteral("PATCH_SG_PART_"), QStringLiteral("Part block"));
    unit1->pasteBlockData({1}, QStringLiteral("Part block"));

    QCOMPARE(container->valueText(volumePath(1)), QStringLiteral("90"));
    QCOMPARE(container->valueText(panPath(1)), QStringLiteral("30"));
    // Pan comes before volume although volume was set first: the messages follow the order of the
    // copied paths, not that of the edits.
    QCOMPARE(m_rig.heardParameters(), (QList<QByteArray>{message(panId(), 1, 30), message(volumeId(), 1, 90)}));
    QCOMPARE(page->undoBuffer()->count(), steps + 1);
    QCOMPARE(unit1->volume->value(), 100); // the caller reloads
    unit1->loadAllPartValues();
    QCOMPARE(unit1->volume->value(), 90);
    QCOMPARE(unit1->pan->value(), 30);
    QCOMPARE(pastingEditor(), unit1);

    // The paste is one step of the pasting unit: undone and redone whole.
    // The block held nothing before: undo takes the paths away, unsent.
    m_rig.heard();
    page->undoCurrentData();
    QCOMPARE(container->valueText(volumePath(1)), volumeBefore);
    QCOMPARE(container->valueText(panPath(1)), panBefore);
    QCOMPARE(unit1->volume->value(), volumeBefore.toInt());
    QVERIFY(!container->contains(volumePath(1)));
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
    // Redo sends both messages again. Undo and redo bring the widgets up to date by themselves,
    // whereas the block paste above left that to loadAllPartValues().
    page->redoCurrentData();
    QCOMPARE(container->valueText(volumePath(1)), QStringLiteral("90"));
    QCOMPARE(container->valueText(panPath(1)), QStringLiteral("30"));
    QCOMPARE(m_rig.heardParameters(), (QList<QByteArray>{message(panId(), 1, 30), message(volumeId(), 1, 90)}));
    QCOMPARE(unit1->volume->value(), 90);
}

void TestCopyAndPaste::groupEntriesSitInContextMenus()
{
    PatchTestUnit *unit0 = page->units[0];
    const QList<QAction *> actions = unit0->actions();
    // Both entries take their texts from the group's name, and the name without the verb is the
    // clipboard key.
    QCOMPARE(texts(actions), (QStringList{"Copy Part", "Paste Part"}));
    QVERIFY(actions.at(0) != actions.at(1));
    QCOMPARE(unit0->contextMenuPolicy(), Qt::ActionsContextMenu);
    QCOMPARE(actions.at(0)->parent(), unit0);
    QCOMPARE(actions.at(0)->property(EditorWidgetBase::CopyDataKeyProperty), QVariant(QStringLiteral("Part")));
    // The "|" is escaped because it would otherwise mean "or", and the expression would match any
    // path that begins with 0.
    QCOMPARE(actions.at(0)->property(EditorWidgetBase::RegExpTextProperty),
             QVariant(QStringLiteral("^0\\|PATCH_SG_PART_")));
    QCOMPARE(actions.at(1)->property(EditorWidgetBase::CopyDataKeyProperty), QVariant(QStringLiteral("Part")));
    // The paste entry carries only the key. It writes back the paths found in the clipboard and
    // has nothing to select.
    QVERIFY(!actions.at(1)->property(EditorWidgetBase::RegExpTextProperty).isValid());
    QCOMPARE(texts(page->masterBox->actions()), (QStringList{"Copy Master", "Paste Master"}));
    QCOMPARE(page->masterBox->contextMenuPolicy(), Qt::ActionsContextMenu);
    QCOMPARE(page->actions(), QList<QAction *>());

    // The group box has no such slots: its entries reach the page's.
    page->eqSwitch->setChecked(false);
    trigger(page->masterBox, QStringLiteral("Copy Master"));
    QCOMPARE(page->clipboard().value(QStringLiteral("Master")),
             (EditorWidgetBase::ClipboardEntries{{EqOnPath, QStringLiteral("0")}}));
    // Moves the value away from the copied one, so that the paste has a visible effect: stored
    // "0", then "1" by this edit, then "0" again.
    page->eqSwitch->setChecked(true);
    trigger(page->masterBox, QStringLiteral("Paste Master"));
    QCOMPARE(container->valueText(EqOnPath), QStringLiteral("0"));
    QVERIFY(!page->eqSwitch->isChecked());
    QCOMPARE(pastingEditor(), page.get());
}

void TestCopyAndPaste::groupPasteIsOneStep()
{
    PatchTestUnit *unit0 = page->units[0];
    unit0->volume->setValue(90);
    unit0->pan->setValue(30);
    trigger(unit0, QStringLiteral("Copy Part"));
    // Volume now differs from the copied 90 while pan still has its copied 30: the paste changes
    // one value and repeats the other.
    unit0->volume->setValue(50);
    m_rig.heard();
    const int steps = page->undoBuffer()->count();

    trigger(unit0, QStringLiteral("Paste Part"));

    QCOMPARE(container->valueText(volumePath(0)), QStringLiteral("90"));
    QCOMPARE(container->valueText(panPath(0)), QStringLiteral("30"));
    // Pan is sent although its value does not change; a paste sends what it holds without
    // comparing it with the container.
    QCOMPARE(m_rig.heardParameters(), (QList<QByteArray>{message(panId(), 0, 30), message(volumeId(), 0, 90)}));
    // No reload is called here: a paste through the context menu updates the widgets itself,
    // unlike pasteBlockData().
    QCOMPARE(unit0->volume->value(), 90);
    QCOMPARE(page->undoBuffer()->count(), steps + 1);
    QCOMPARE(pastingEditor(), unit0);

    page->undoCurrentData();
    // Volume returns to 50, the value just before the paste, and not to the default. Pan was
    // stored before as well, so the undo sends both.
    QCOMPARE(container->valueText(volumePath(0)), QStringLiteral("50"));
    QCOMPARE(container->valueText(panPath(0)), QStringLiteral("30"));
    QCOMPARE(m_rig.heardParameters(), (QList<QByteArray>{message(panId(), 0, 30), message(volumeId(), 0, 50)}));
    QCOMPARE(unit0->volume->value(), 50);

    page->redoCurrentData();
    QCOMPARE(container->valueText(volumePath(0)), QStringLiteral("90"));
    QCOMPARE(m_rig.heardParameters(), (QList<QByteArray>{message(panId(), 0, 30), message(volumeId(), 0, 90)}));
    QCOMPARE(unit0->volume->value(), 90);
    QCOMPARE(page->undoBuffer()->count(), steps + 1);
    // Any write block raised by the paste, the undo or the redo must have been lowered again, or
    // the container would be left blocked.
    QCOMPARE(container->writeBlock(), 0);
}

void TestCopyAndPaste::laterCopyReplacesEarlier()
{
    PatchTestUnit *unit0 = page->units[0];
    unit0->volume->setValue(90);
    trigger(unit0, QStringLiteral("Copy Part"));
    unit0->volume->setValue(80);
    trigger(unit0, QStringLiteral("Copy Part"));
    unit0->volume->setValue(50);
    m_rig.heard();

    trigger(unit0, QStringLiteral("Paste Part"));

    // 80 is the second copy. The first, 90, is gone, since a key holds one set of entries and a
    // new copy does not add to it.
    QCOMPARE(container->valueText(volumePath(0)), QStringLiteral("80"));
    // One message only: pan was never set in this test, so it is not stored and was not copied.
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{message(volumeId(), 0, 80)});
}

void TestCopyAndPaste::copyPastesIntoNextContainer()
{
    page->eqSwitch->setChecked(false);
    trigger(page->masterBox, QStringLiteral("Copy Master"));
    m_rig.heard();
    m_second = std::make_unique<PsDataContainer>(PS::Patch);
    m_second->decrementWriteBlock();
    page->attachPsDataContainer(m_second.get());
    // The new container holds nothing, so the switch leaves the state set above and shows its
    // default.
    QVERIFY(page->eqSwitch->isChecked());

    trigger(page->masterBox, QStringLiteral("Paste Master"));

    // The clipboard outlives the change of container, and the second one receives the copied path
    // and nothing else.
    QCOMPARE(m_second->values(), (PsDataContainer::ValueMap{{EqOnPath, "0"}}));
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{parameterMessage(PS::Patch, eqSwitchId(), {}, 0, 0)});
    QCOMPARE(container->valueText(EqOnPath), QStringLiteral("0"));
    QVERIFY(!page->eqSwitch->isChecked());
}

void TestCopyAndPaste::emptyPastesRecordEmptySteps()
{
    // Nothing of the master section is stored: the copy takes nothing.
    trigger(page->masterBox, QStringLiteral("Copy Master"));
    // The key is present even though no path matched, so an empty copy differs from one never
    // made. Pasting treats both alike.
    QVERIFY(page->clipboard().contains(QStringLiteral("Master")));
    trigger(page->masterBox, QStringLiteral("Paste Master"));
    // The count goes to 2 here and to 3 with the next paste: a paste without entries is still a
    // step in the undo buffer.
    QCOMPARE(page->undoBuffer()->count(), 2);
    QVERIFY(lastPaste());
    QVERIFY(lastPaste()->entries.isEmpty());

    page->pasteDataByKey(QStringLiteral("Never copied"));
    QCOMPARE(page->undoBuffer()->count(), 3);
    QVERIFY(lastPaste()->entries.isEmpty());
    page->pasteBlockData({1}, QStringLiteral("Never copied"));
    QVERIFY(container->values().isEmpty());
    QCOMPARE(m_rig.heard(), QList<QByteArray>());
}

void TestCopyAndPaste::unknownNamesAreStoredUnsent()
{
    // Matches the master group's expression, but the name belongs to no parameter, so there is no
    // message to build for it.
    const QString unknownPath = QStringLiteral("|PATCH_SG_MASTER_NO_SUCH_NAME|0");
    container->setValues({{unknownPath, "7"}, {EqOnPath, "0"}});
    trigger(page->masterBox, QStringLiteral("Copy Master"));
    // Empties the container, so both values found after the paste must come from the clipboard.
    container->setValues({});

    trigger(page->masterBox, QStringLiteral("Paste Master"));

    QCOMPARE(container->values(), (PsDataContainer::ValueMap{{unknownPath, "7"}, {EqOnPath, "0"}}));
    // Only the known parameter is sent. The unknown one still counts as an entry of the step, so
    // that undo can take it back.
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{parameterMessage(PS::Patch, eqSwitchId(), {}, 0, 0)});
    QCOMPARE(lastPaste()->entries.size(), 2);
}

void TestCopyAndPaste::expressionsSelectPaths_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QStringList>("copied");

    // The expression may match anywhere in the path, so all three blocks are taken. They come in
    // the container's order: by block, and within a block pan before volume.
    QTest::newRow("unanchored") << "PART_VOLUME" << QStringList{volumePath(0), volumePath(1), volumePath(2)};
    QTest::newRow("block 1 only") << "^1\\|" << QStringList{panPath(1), volumePath(1)};
    // The lookahead refuses names that go on with PAN after the prefix, leaving the volumes.
    QTest::newRow("pans left out") << "PATCH_SG_PART_(?!PAN)"
                                   << QStringList{volumePath(0), volumePath(1), volumePath(2)};
    QTest::newRow("case-sensitive") << "part_volume" << QStringList();
    // An unclosed group makes the expression invalid: it must select nothing, neither fail nor
    // match every path.
    QTest::newRow("invalid") << "(" << QStringList();
}

void TestCopyAndPaste::expressionsSelectPaths()
{
    QFETCH(QString, expression);
    QFETCH(QStringList, copied);
    // The switch's path is stored in each row though no row expects it, so an expression that
    // selects too much is noticed.
    PsDataContainer::ValueMap stored{{EqOnPath, "0"}};
    for (int block = 0; block < 3; ++block) {
        // Each path has its own value, volumes 10 to 12 and pans 20 to 22, so a text that ends up
        // with the wrong path fails the comparison below.
        stored.insert(volumePath(block), QString::number(10 + block));
        stored.insert(panPath(block), QString::number(20 + block));
    }
    container->setValues(stored);
    auto *box = new QGroupBox(page.get());
    page->addCopyAndPasteGroup(box, QStringLiteral("Chosen"), expression);

    trigger(box, QStringLiteral("Copy Chosen"));

    const EditorWidgetBase::ClipboardEntries entries = page->clipboard().value(QStringLiteral("Chosen"));
    QCOMPARE(pathsOf(entries), copied);
    for (const auto &[path, text] : entries)
        QCOMPARE(text, stored.value(path));
}

void TestCopyAndPaste::contextActionPlacement_data()
{
    // Objects are given by name because QTest collects the rows before init() creates the page.
    // The test looks the names up in its own page.
    QTest::addColumn<QString>("receiver");
    QTest::addColumn<QString>("carrier");
    QTest::addColumn<QString>("slotOwner");

    // An editor part carries the action in its own menu, a plain widget in its action list.
    // Without a widget as receiver the page carries it. The slot is the receiver's if it has one,
    // otherwise the page's.
    QTest::newRow("editor part") << "part" << "part menu" << "page";
    QTest::newRow("plain widget") << "box" << "box" << "page";
    QTest::newRow("editor with the slot") << "unit 1" << "unit 1" << "unit 1";
    QTest::newRow("no widget") << "container" << "page" << "page";
    QTest::newRow("none") << "none" << "page" << "page";
}

void TestCopyAndPaste::contextActionPlacement()
{
    QFETCH(QString, receiver);
    QFETCH(QString, carrier);
    QFETCH(QString, slotOwner);
    const QHash<QString, QObject *> objects{{"part", page->eqSwitch},
                                            {"box", page->masterBox},
                                            {"unit 1", page->units[1]},
                                            {"container", container.get()},
                                            {"page", page.get()},
                                            {"none", nullptr}};

    QAction *action = page->addContextAction(QStringLiteral("Paste Nothing"), SLOT(pasteData()), objects[receiver]);
    // pasteData() reads the key from the action that sent the signal. This key was never copied,
    // so the paste changes no value but still records a step, and that step names the editor whose
    // slot ran.
    action->setProperty(EditorWidgetBase::CopyDataKeyProperty, QStringLiteral("Never copied"));

    QCOMPARE(action->text(), QStringLiteral("Paste Nothing"));
    if (carrier == QLatin1String("part menu")) {
        // The part shows a menu of its own and therefore has the custom policy. Widgets in the
        // other branch let Qt build the menu from their actions.
        QCOMPARE(page->eqSwitch->contextMenu()->actions().last(), action);
        QCOMPARE(action->parent(), page->eqSwitch);
        QCOMPARE(page->eqSwitch->contextMenuPolicy(), Qt::CustomContextMenu);
    } else {
        auto *widget = qobject_cast<QWidget *>(objects[carrier]);
        QCOMPARE(widget->actions().last(), action);
        QCOMPARE(action->parent(), widget);
        QCOMPARE(widget->contextMenuPolicy(), Qt::ActionsContextMenu);
    }
    const int steps = page->undoBuffer()->count();
    action->trigger();
    QCOMPARE(page->undoBuffer()->count(), steps + 1);
    QCOMPARE(pastingEditor(), objects[slotOwner]);
}

void TestCopyAndPaste::unknownSlotLeavesActionUnconnected()
{
    // Must stand before the call that warns. QTest also fails the test if the announced warning
    // never comes, so this line checks the warning as well as hiding it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("left unconnected.*noSuchSlot")));
    // SLOT() only makes a string, so a slot that does not exist compiles and is noticed at run
    // time.
    QAction *action = page->addContextAction(QStringLiteral("Odd"), SLOT(noSuchSlot()), page->masterBox);

    QVERIFY(action);
    QCOMPARE(page->masterBox->actions().last(), action);
    const int steps = page->undoBuffer()->count();
    action->trigger();
    QCOMPARE(page->undoBuffer()->count(), steps);
}

void TestCopyAndPaste::sendersThatAreNoActionsDoNothing()
{
    page->units[0]->volume->setValue(90);
    const int steps = page->undoBuffer()->count();

    // Called directly the slots have no sending action and so no key. Both calls succeed as calls,
    // but the copy makes no clipboard entry and the paste records no step, unlike a paste with an
    // unknown key.
    QVERIFY(QMetaObject::invokeMethod(page->units[0], "copyData"));
    QVERIFY(QMetaObject::invokeMethod(page->units[0], "pasteData"));

    QVERIFY(page->clipboard().isEmpty());
    QCOMPARE(page->undoBuffer()->count(), steps);
}

void TestCopyAndPaste::unshowablePasteIsReported()
{
    PatchTestUnit *unit0 = page->units[0];
    // Set in the container directly, since the widget would not take 200. The copy carries it as
    // text without checking it.
    container->setValues({{volumePath(0), "200"}});
    trigger(unit0, QStringLiteral("Copy Part"));
    container->setValues({});
    // Created after the set-up, so the single message counted below comes from the paste.
    MessageCatcher catcher;

    trigger(unit0, QStringLiteral("Paste Part"));

    // The container keeps the pasted text even though the widget cannot show it.
    QCOMPARE(container->valueText(volumePath(0)), QStringLiteral("200"));
    QCOMPARE(catcher.texts().size(), 1);
    QVERIFY(catcher.texts().first().contains(QStringLiteral("Failed to Set Value: 200")));
}

QTEST_MAIN(TestCopyAndPaste)
#include "tst_copyandpaste.moc"
