/*
 * Checks how an edit in one unit of a test page is carried to the same parameter in the other
 * units whose sync groups are on. An edit enters through a part's setValue(), passes the
 * synchronizer and ends in three places the tests compare: the values the parts show, the
 * container entries under the units' blocks, and the messages the rig heard. The groups are mostly
 * switched through the units' sync buttons, and the page's undo buffer is expected to treat a
 * linked edit as one step. The tests rely on heardParameters() returning only what arrived since
 * it was last read, so an extra or a missing read changes the next comparison.
 */
#include "actionwitheditorparts.h"
#include "partssyncbutton.h"
#include "partssynchronizer.h"
#include "synctestpage.h"
#include "synchronizerundobufferitem.h"
#include "editortesthost.h"
#include "menuchooser.h"
#include "undobuffer.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace tedtest;
using kez::ted::data::PsDataContainer;
using kez::ted::gui::ActionWithEditorParts;
using kez::ted::gui::PartsSyncButton;
using kez::ted::gui::PartsSynchronizer;
using kez::ted::gui::SynchronizerUndoBufferItem;
using qztest::MenuChooser;
namespace PS = kez::dman::sysex::PS;

namespace {

// Suspends linking in one way for the life of the scope.
class LinkSuspension
{
public:
    // A null pointer selects the process-wide switch, any other the given synchronizer's own one.
    LinkSuspension(PartsSynchronizer *own)
        : m_own(own)
    {
        if (m_own)
            m_own->suspend();
        else
            PartsSynchronizer::suspendSynchronization();
    }
    // Resuming in the destructor also covers a failed QCOMPARE, which returns from the test early;
    // a process-wide suspension would otherwise last into the following tests.
    ~LinkSuspension()
    {
        if (m_own)
            m_own->resume();
        else
            PartsSynchronizer::resumeSynchronization();
    }

private:
    // Not owned; it has to outlive the scope, because the destructor uses it again.
    PartsSynchronizer *m_own;
};

} // namespace

class TestPartsSynchronizer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void linkingFollowsGroups_data();
    void linkingFollowsGroups();
    void filterSkipsItsParameter();
    void refusingPartKeepsItsValue();
    void suspensionStopsLinking_data();
    void suspensionStopsLinking();
    void raisedWriteBlockSetsNothing();
    void undoRestoresEveryLinkedPart();
    void defaultReachesEveryLinkedBlock();
    void affectedPartsOfALinkedEdit();
    void syncAllFromTheMenu();
    void declaringAGroupPutsItsLampOut();
    void lampColoursHold();
    void syncStateItemAppliesStates();

private:
    // The index serves three purposes: it picks the unit, its name in GroupNames, and the block
    // number its values are stored under.
    SyncTestUnit *unit(int index) const { return m_page->units[index]; }
    PartsSynchronizer *synchronizer() const { return m_page->partsSynchronizer(); }
    void switchOn(const QList<int> &units);
    // Shown in the unit's part and stored under its block, or neither when
    // `value` is the default that the unit's part kept.
    void expectValue(int unitIndex, int id, int value);

    InstrumentRig m_rig;
    std::unique_ptr<PsDataContainer> m_container;
    // Declared after the container so that it is destroyed first, the same order cleanup() uses.
    std::unique_ptr<SyncTestPage> m_page;
};

void TestPartsSynchronizer::initTestCase()
{
    QVERIFY(m_rig.start());
}

void TestPartsSynchronizer::cleanupTestCase()
{
    m_rig.stop();
}

void TestPartsSynchronizer::init()
{
    QVERIFY(m_rig.reset());
    m_container = std::make_unique<PsDataContainer>(PS::Patch);
    m_page = std::make_unique<SyncTestPage>();
    driveAsFrame(*m_page, *m_container);
    m_page->loadAllPartValues();
    // Loading values into the parts must not send them back to the instrument. An empty list here
    // also means that a test's first read holds only its own messages.
    QCOMPARE(m_rig.heard(), QList<QByteArray>());
}

void TestPartsSynchronizer::cleanup()
{
    // The page goes before the container it was given in init().
    m_page.reset();
    m_container.reset();
    // This switch is shared by the whole process and outlives the page, so a test that left it off
    // would stop linking in the tests after it.
    QVERIFY(PartsSynchronizer::isSynchronizationEnabled());
}

// Switches through the buttons but compares the synchronizer's states, so the way from button to
// group is checked too. It never switches a unit off: one that is on but not listed fails the
// comparison. A failed check returns only from this helper; the calling test runs on, marked as
// failed.
void TestPartsSynchronizer::switchOn(const QList<int> &units)
{
    for (int index : units)
        unit(index)->syncButton->setState(true);
    for (int index = 0; index < UnitCount; ++index)
        QCOMPARE(synchronizer()->syncState(GroupNames.at(index)), units.contains(index));
}

void TestPartsSynchronizer::expectValue(int unitIndex, int id, int value)
{
    NumberPart *part = unit(unitIndex)->part(id);
    // A unit may lack a parameter, and then part() gives null; calling this for such a unit is a
    // failure, not a skip.
    QVERIFY(part);
    QCOMPARE(part->value(), value);
    QCOMPARE(m_container->valueText(id, {ushort(unitIndex)}, 0), QString::number(value));
}

void TestPartsSynchronizer::linkingFollowsGroups_data()
{
    QTest::addColumn<QList<int>>("groupsOn");
    QTest::addColumn<int>("edited");
    QTest::addColumn<int>("id");
    // Lists the units that must end up with the new value; the edited unit is always among them,
    // whether its group is on or not.
    QTest::addColumn<QList<int>>("changed");
    QTest::newRow("A and B on, edit in A") << QList<int>{0, 1} << 0 << volumeId() << QList<int>{0, 1};
    QTest::newRow("A and B on, edit in B") << QList<int>{0, 1} << 1 << reverbId() << QList<int>{0, 1};
    // C is off, so its edit stays its own although two other groups are linked.
    QTest::newRow("A and B on, edit in C") << QList<int>{0, 1} << 2 << volumeId() << QList<int>{2};
    QTest::newRow("A and B on, B lacks it") << QList<int>{0, 1} << 0 << chorusId() << QList<int>{0};
    QTest::newRow("only A on, edit in A") << QList<int>{0} << 0 << volumeId() << QList<int>{0};
    QTest::newRow("only A on, edit in B") << QList<int>{0} << 1 << volumeId() << QList<int>{1};
    QTest::newRow("all on") << QList<int>{0, 1, 2} << 1 << reverbId() << QList<int>{0, 1, 2};
    QTest::newRow("none on") << QList<int>{} << 0 << volumeId() << QList<int>{0};
}

void TestPartsSynchronizer::linkingFollowsGroups()
{
    QFETCH(QList<int>, groupsOn);
    QFETCH(int, edited);
    QFETCH(int, id);
    QFETCH(QList<int>, changed);
    switchOn(groupsOn);
    // Read from unit 0 whichever unit is edited, so the parameter must exist there and the units
    // must start with equal values.
    const int before = unit(0)->part(id)->value();

    unit(edited)->part(id)->setValue(77);

    for (int index = 0; index < UnitCount; ++index) {
        if (unit(index)->part(id)) {
            QCOMPARE(unit(index)->part(id)->value(), changed.contains(index) ? 77 : before);
            // A unit that was not reached must have no entry at all, not one holding its unchanged
            // value.
            QCOMPARE(m_container->contains(id, {ushort(index)}, 0), changed.contains(index));
        }
    }
    // Sorting takes the order in which the linked parts send out of the comparison.
    QCOMPARE(sorted(m_rig.heardParameters()), messagesOf(id, changed, 77));
    QCOMPARE(m_page->undoBuffer()->count(), 2); // one step after the null item
}

void TestPartsSynchronizer::filterSkipsItsParameter()
{
    switchOn({0, 1, 2});
    // Linking is on everywhere, yet the pan of unit 1 changes alone: the others stay at 64 and
    // only block 1 is sent.
    unit(1)->part(panId())->setValue(70);
    expectValue(1, panId(), 70);
    QCOMPARE(unit(0)->part(panId())->value(), 64);
    QCOMPARE(unit(2)->part(panId())->value(), 64);
    QCOMPARE(m_rig.heardParameters(), messagesOf(panId(), {1}, 70));

    unit(1)->part(volumeId())->setValue(70); // the other parameters still link
    QCOMPARE(m_rig.heardParameters().size(), 3);
}

void TestPartsSynchronizer::refusingPartKeepsItsValue()
{
    // Unit 2 does not take 99 for its volume but does take 50 further down, so the refusal depends
    // on the value.
    switchOn({0, 1, 2});
    unit(0)->part(volumeId())->setValue(99);
    expectValue(0, volumeId(), 99);
    expectValue(1, volumeId(), 99);
    QCOMPARE(unit(2)->part(volumeId())->value(), 100);
    // The refused value must not slip into the container or out to the instrument while the part
    // still shows 100.
    QVERIFY(!m_container->contains(volumeId(), {2}, 0));
    QCOMPARE(sorted(m_rig.heardParameters()), messagesOf(volumeId(), {0, 1}, 99));
    // A refusal has to end the synchronizer's busy state like a normal edit does.
    QVERIFY(!synchronizer()->isBusy());

    // The part that refused is still linked, and an edit from another unit brings all three back
    // to one value.
    unit(1)->part(volumeId())->setValue(50);
    for (int index = 0; index < UnitCount; ++index)
        expectValue(index, volumeId(), 50);
    QCOMPARE(sorted(m_rig.heardParameters()), messagesOf(volumeId(), {0, 1, 2}, 50));
}

void TestPartsSynchronizer::suspensionStopsLinking_data()
{
    QTest::addColumn<bool>("own");
    QTest::newRow("process-wide") << false;
    QTest::newRow("own") << true;
}

void TestPartsSynchronizer::suspensionStopsLinking()
{
    QFETCH(bool, own);
    switchOn({0, 1});
    {
        LinkSuspension suspended(own ? synchronizer() : nullptr);
        // The two switches are independent: with the process-wide one suspended the synchronizer's
        // own still reads as enabled, and the other way round.
        QCOMPARE(PartsSynchronizer::isSynchronizationEnabled(), own);
        QCOMPARE(synchronizer()->isEnabled(), !own);
        // While suspended the list is empty and leaves out even the part asked about, which
        // otherwise comes first in it.
        QCOMPARE(synchronizer()->syncedParts(unit(0)->part(volumeId())), QList<EditorPartsMixin *>());
        unit(0)->part(volumeId())->setValue(30);
        QCOMPARE(unit(1)->part(volumeId())->value(), 100);
        QCOMPARE(m_rig.heardParameters(), messagesOf(volumeId(), {0}, 30));
    }
    unit(0)->part(volumeId())->setValue(31);
    expectValue(1, volumeId(), 31);
    // Only the two messages for 31 are heard, so resuming did not send the missed 30 to unit 1.
    QCOMPARE(sorted(m_rig.heardParameters()), messagesOf(volumeId(), {0, 1}, 31));
}

void TestPartsSynchronizer::raisedWriteBlockSetsNothing()
{
    switchOn({0, 1});
    m_container->incrementWriteBlock();
    // Called directly instead of through an edit, so unit 0 itself is never set and any message
    // must come from unit 1.
    synchronizer()->syncParts(unit(0)->part(volumeId()), QStringLiteral("12"));
    m_container->decrementWriteBlock();
    QCOMPARE(unit(1)->part(volumeId())->value(), 100);
    // Giving up because of the write block must not leave the synchronizer busy; the same call has
    // to work once the block is lowered.
    QVERIFY(!synchronizer()->isBusy());

    synchronizer()->syncParts(unit(0)->part(volumeId()), QStringLiteral("12"));
    expectValue(1, volumeId(), 12);
    QCOMPARE(m_rig.heardParameters(), messagesOf(volumeId(), {1}, 12));
}

void TestPartsSynchronizer::undoRestoresEveryLinkedPart()
{
    switchOn({0, 1, 2});
    unit(2)->part(reverbId())->setValue(60);
    QCOMPARE(m_rig.heardParameters().size(), 3);
    // Three parts changed, but the buffer holds the null item and a single step.
    QCOMPARE(m_page->undoBuffer()->count(), 2);

    m_page->undoCurrentData();
    for (int index = 0; index < UnitCount; ++index)
        expectValue(index, reverbId(), 40);
    // Undo goes to the instrument as well: each linked block is sent its old value once.
    QCOMPARE(sorted(m_rig.heardParameters()), messagesOf(reverbId(), {0, 1, 2}, 40));
    QVERIFY(!m_page->canUndo());

    m_page->redoCurrentData();
    for (int index = 0; index < UnitCount; ++index)
        expectValue(index, reverbId(), 60);
    QCOMPARE(sorted(m_rig.heardParameters()), messagesOf(reverbId(), {0, 1, 2}, 60));
}

void TestPartsSynchronizer::defaultReachesEveryLinkedBlock()
{
    switchOn({0, 1, 2});
    unit(0)->part(volumeId())->setValue(60);
    // This read also takes the messages for 60 away, so the later comparison sees only those of
    // the action.
    QCOMPARE(m_rig.heardParameters().size(), 3);
    const int steps = m_page->undoBuffer()->count();
    NumberPart *part = unit(1)->part(volumeId());
    QCOMPARE(part->contextMenu()->actions().size(), 1);
    // The cast gives null for an action of another class, which the next check catches before it
    // is triggered.
    auto *action = qobject_cast<ActionWithEditorParts *>(part->contextMenu()->actions().first());
    QVERIFY(action);

    // Triggered in unit 1 although the edit was made in unit 0; the default must reach all linked
    // units from either side.
    action->trigger();

    for (int index = 0; index < UnitCount; ++index)
        expectValue(index, volumeId(), 100);
    QCOMPARE(sorted(m_rig.heardParameters()), messagesOf(volumeId(), {0, 1, 2}, 100));
    QCOMPARE(m_page->undoBuffer()->count(), steps + 1);

    // One undo returns the three units to 60, the value just before the action, not to the state
    // before the first edit.
    m_page->undoCurrentData();
    for (int index = 0; index < UnitCount; ++index)
        expectValue(index, volumeId(), 60);
}

void TestPartsSynchronizer::affectedPartsOfALinkedEdit()
{
    NumberPart *volume = unit(0)->part(volumeId());
    NumberPart *reverb = unit(0)->part(reverbId());
    // Makes a volume change in unit 0 count as touching its reverb too; unit 1 gets no such rule.
    unit(0)->changedWith = [&](EditorPartsMixin *part) {
        return part == volume ? QList<EditorPartsMixin *>{volume, reverb} : QList<EditorPartsMixin *>{part};
    };
    QCOMPARE(m_page->partsAffectedBy(volume), (QList<EditorPartsMixin *>{volume, reverb}));

    switchOn({0, 1});
    NumberPart *other = unit(1)->part(volumeId());
    QCOMPARE(synchronizer()->syncedParts(volume), (QList<EditorPartsMixin *>{volume, other}));
    // Asked about unit 1's volume, the page names that part first, then the linked volume of unit
    // 0, then the reverb that unit 0's rule adds.
    QCOMPARE(m_page->partsAffectedBy(other), (QList<EditorPartsMixin *>{other, volume, reverb}));
}

void TestPartsSynchronizer::syncAllFromTheMenu()
{
    PartsSyncButton *button = unit(1)->syncButton;
    QCOMPARE(button->contextMenuPolicy(), Qt::CustomContextMenu);
    {
        // Has to exist before the signal is emitted, since it picks the entry from the menu that
        // the signal opens.
        MenuChooser chooser(QStringLiteral("Sync All On"));
        emit button->customContextMenuRequested(QPoint(2, 2));
        QCOMPARE(chooser.texts, (QStringList{"Sync All On", "Sync All Off"}));
    }
    for (PartsSyncButton *each : m_page->syncButtons())
        QVERIFY(each->state());
    // The buttons are already on, so this call only adds the check that the groups follow them.
    switchOn({0, 1, 2});
    unit(2)->part(volumeId())->setValue(10);
    QCOMPARE(sorted(m_rig.heardParameters()), messagesOf(volumeId(), {0, 1, 2}, 10));

    MenuChooser chooser(QStringLiteral("Sync All Off"));
    emit unit(0)->syncButton->customContextMenuRequested(QPoint(2, 2));
    for (PartsSyncButton *each : m_page->syncButtons())
        QVERIFY(each->isOff());
    // With an empty list nothing is switched; this only checks that every group is off.
    switchOn({});
}

void TestPartsSynchronizer::declaringAGroupPutsItsLampOut()
{
    switchOn({0, 1});
    QSignalSpy announced(synchronizer(), &PartsSynchronizer::syncStateChanged);

    // Declaring a known group again resets it to off and announces that once, while B stays on.
    synchronizer()->addSyncGroup(GroupNames.at(0), unit(0)->parts());

    QVERIFY(unit(0)->syncButton->isOff());
    QVERIFY(unit(1)->syncButton->state());
    QCOMPARE(announced.count(), 1);
    QCOMPARE(announced.at(0), (QList<QVariant>{"A", false}));
    // With A off, B is the only group left on, so its edit reaches nobody else.
    unit(1)->part(volumeId())->setValue(20);
    QCOMPARE(m_rig.heardParameters(), messagesOf(volumeId(), {1}, 20));

    synchronizer()->setSyncState(GroupNames.at(2), true); // switched elsewhere, the lamp follows
    QVERIFY(unit(2)->syncButton->state());
    // An unknown name must be ignored: no announcement, so the count stays at two (A off, C on),
    // and no new entry in the names.
    synchronizer()->setSyncState(QStringLiteral("never declared"), true);
    QCOMPARE(announced.count(), 2);
    QCOMPARE(synchronizer()->groupNames(), GroupNames);
}

void TestPartsSynchronizer::lampColoursHold()
{
    PartsSynchronizer *sync = synchronizer();
    // A second button for group A beside the one on the page; both act on the same group.
    PartsSyncButton button(sync, QStringLiteral("A"));
    QCOMPARE(button.text(), QStringLiteral("S"));
    QCOMPARE(button.maximumSize(), QSize(16, 16));
    QVERIFY(!button.usesStyleSheet());
    QCOMPARE(button.palette().color(QPalette::Button), QColor(80, 112, 16));
    button.setState(true);
    QCOMPARE(button.palette().color(QPalette::Button), QColor(173, 255, 47));
    QVERIFY(sync->syncState(QStringLiteral("A")));

    // Neither a new lit colour nor a foreign palette may show while the lamp is on; going out then
    // brings back the usual dark colour.
    button.setOnColor(Qt::red);
    button.setPalette(QPalette(Qt::blue));
    QCOMPARE(button.palette().color(QPalette::Button), QColor(173, 255, 47));
    button.setState(false);
    QCOMPARE(button.palette().color(QPalette::Button), QColor(80, 112, 16));
    QVERIFY(!sync->syncState(QStringLiteral("A")));
}

void TestPartsSynchronizer::syncStateItemAppliesStates()
{
    PartsSyncButton *a = unit(0)->syncButton;
    PartsSyncButton *b = unit(1)->syncButton;
    switchOn({0});
    SynchronizerUndoBufferItem item;
    // The two lists name the buttons in different order, so a state has to be applied to its
    // paired button, not by position.
    item.statesBefore = {{b, false}, {a, true}};
    item.statesAfter = {{a, false}, {b, true}};
    // The buttons are put into the after state by hand, so the appended item describes a change
    // already made.
    a->setState(false);
    b->setState(true);
    m_page->appendUndoBufferItem(item);
    const int steps = m_page->undoBuffer()->count();

    m_page->undoCurrentData();
    QVERIFY(a->state());
    QVERIFY(b->isOff());
    QVERIFY(synchronizer()->syncState(QStringLiteral("A")));
    QVERIFY(!synchronizer()->syncState(QStringLiteral("B")));

    m_page->redoCurrentData();
    QVERIFY(a->isOff());
    QVERIFY(b->state());
    QVERIFY(!synchronizer()->syncState(QStringLiteral("A")));
    QVERIFY(synchronizer()->syncState(QStringLiteral("B")));
    // Undo and redo switch the buttons themselves, and that must not add steps to the buffer.
    QCOMPARE(m_page->undoBuffer()->count(), steps);
}

QTEST_MAIN(TestPartsSynchronizer)
#include "tst_partssynchronizer.moc"
