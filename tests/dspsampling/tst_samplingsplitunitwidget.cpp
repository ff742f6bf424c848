/*
 * Tests the split units by changing their dials and comparing three results: the text stored in
 * the data container, the messages the virtual instrument heard, and the steps in the undo buffer.
 * SplitHost fills a container, hands it to a small editor holding five units and loads the parts,
 * so a test starts with dials that show the stored values. In a stereo set one pan dial stands for
 * two stored pans, that of its split and that of the block five higher, and much of the code here
 * is about splitting and joining that pair. The instrument rig is shared by the tests and reset
 * before each of them. Reading its messages also takes them away, so each check sees what came
 * since the last one.
 */
#include "editorpartsdial2.h"
#include "editortesthost.h"
#include "lookupcombobox.h"
#include "notenames.h"
#include "psdatacontainer.h"
#include "psitemstringtable.h"
#include "psparameterattrib.h"
#include "samplingpartssynchronizer.h"
#include "samplingsplitunitwidget.h"
#include "ui_samplingsplitunitwidget.h"
#include "undobuffer.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace tedtest;
using kez::ted::data::PsDataContainer;
using kez::ted::gui::EditorPartsDial2;
using kez::ted::gui::EditorPartsMixin;
using kez::ted::gui::EditorWidgetBase;
using kez::ted::gui::SamplingPartsSynchronizer;
using kez::ted::gui::SamplingSplitUnitWidget;
namespace PS = kez::dman::sysex::PS;

namespace {

// Item numbers within the Sampling category. Pan, fine and cutoff are stored once per block, while
// the channel item is addressed without a block and holds "1" for stereo and "0" for mono.
constexpr int kPanItem = 2;
constexpr int kFineItem = 4;
constexpr int kCutoffItem = 5;
constexpr int kChannelItem = 47;

// (block, value) of one stored pan.
using BlockValue = QPair<int, int>;
using BlockValues = QList<BlockValue>;

// The sampling editor's part that matters here: five split units under one
// synchroniser.
class SplitHostEditor : public EditorWidgetBase
{
public:
    Category psCategory() const override { return PS::Sampling; }
    // The note names of the splits' lists, as the sampling editor installs them.
    void registerItemStrings() override
    {
        // These lists show notes by name; unitBasics() reads the key range list back and expects
        // the name of note 127.
        for (int item : {8, 23, 24, 25})
            kez::ted::data::PsItemStringTable::setItems(PS::Sampling, item, kez::ted::data::noteNames());
    }
    void setupParts() override
    {
        // Takes the container the frame has already given the editor, so setupParts() must not run
        // before that.
        m_synchronizer = new SamplingPartsSynchronizer(m_psDataContainer, this);
        for (int i = 0; i < SamplingSplitUnitWidget::SplitCount; ++i) {
            auto *unit = new SamplingSplitUnitWidget(i, this);
            // Units are added in split order, so the position in m_units equals the split index
            // that unit() is asked for.
            addChildEditor(unit);
            m_units.append(unit);
        }
    }
    SamplingSplitUnitWidget *unit(int i) const { return m_units.at(i); }

private:
    QList<SamplingSplitUnitWidget *> m_units;
};

// A sampling set with some stored pans, driven as an editor frame drives its editors.
struct SplitHost
{
    // Declared before the editor because members are destroyed in reverse order: the editor works
    // on this container and has to go first.
    PsDataContainer container{PS::Sampling};
    std::unique_ptr<SplitHostEditor> editor = std::make_unique<SplitHostEditor>();

    // Pans are given as block and value, where blocks 0 to 4 belong to the splits themselves and 5
    // to 9 to their paired channels. Blocks that are not listed get no value here.
    explicit SplitHost(bool stereo, const BlockValues &pans = {})
    {
        PsDataContainer::ValueMap values;
        values.insert(container.key(kChannelItem, {}, 0), stereo ? "1" : "0");
        for (const auto &[block, value] : pans)
            values.insert(panKey(block), QString::number(value));
        // The values have to be in place before the editor is driven and loaded, or the dials
        // would not start from them.
        container.setValues(values);
        driveAsFrame(*editor, container);
        editor->loadAllPartValues();
    }
    SamplingSplitUnitWidget *unit(int i) const { return editor->unit(i); }
    EditorPartsDial2 *pan(int i) const { return unit(i)->splitForm()->pan; }
    QString panKey(int block) const { return container.key(kPanItem, {ushort(block)}, 0); }
    // Reads the container and not the dial, so it shows what was really stored. Text that is no
    // number reads as 0.
    int storedPan(int block) const { return container.valueText(panKey(block)).toInt(); }
    BlockValues storedPans(const QList<int> &blocks) const
    {
        BlockValues pans;
        for (int block : blocks)
            pans.append({block, storedPan(block)});
        return pans;
    }
    // One entry is taken off because the buffer already holds one before the first change; a
    // single edit is then counted as one step.
    int undoSteps() { return editor->undoBuffer()->count() - 1; }
    // Copies the current values and changes one, so that the channel setting and the pans survive
    // setValues(). The text may be any string, even one that is no number. The caller reloads the
    // parts to bring the dial up to date.
    void storeFine(int split, const QString &text)
    {
        PsDataContainer::ValueMap values = container.values();
        values.insert(container.key(kFineItem, {ushort(split)}, 0), text);
        container.setValues(values);
    }
    // One held drag of a pan dial in a few steps.
    void drag(EditorPartsDial2 *dial, int to)
    {
        dial->performSliderPress();
        const int from = dial->value();
        // Multiplying before dividing makes the third step land exactly on the target. From 64 to
        // 20 the dial passes 50 and 35. The press and release around the steps make them one
        // gesture, which the tests expect as a single undo step.
        for (int step = 1; step <= 3; ++step)
            dial->setValue(from + (to - from) * step / 3);
        dial->performSliderRelease();
    }
};

// Builds the expected messages in the order of the given list. The comparison is order sensitive,
// so callers name the blocks in the order they are sent.
QList<QByteArray> panMessages(const BlockValues &pans)
{
    QList<QByteArray> messages;
    for (const auto &[block, value] : pans)
        messages.append(parameterMessage(PS::Sampling, kPanItem, {ushort(block)}, 0, value));
    return messages;
}

// Finds the action by its visible text and returns null when the menu has none, which the caller
// must check before triggering it.
QAction *defaultAction(EditorPartsMixin *part)
{
    const QList<QAction *> actions = part->contextMenu()->actions();
    for (QAction *action : actions) {
        if (action->text() == QStringLiteral("Default"))
            return action;
    }
    return nullptr;
}

} // namespace

// One split of a user-sampling tone under a small sampling editor, against
// the virtual instrument.
class TestSamplingSplitUnitWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void unitBasics();
    void panStore_data();
    void panStore();
    void panLoad_data();
    void panLoad();
    void fineLoad_data();
    void fineLoad();
    void fineStore_data();
    void fineStore();
    void tuneRanges();
    void panDefault();
    void panDragUndo_data();
    void panDragUndo();
    void syncedPanUndo();
    void syncGroups();
    void grab();

private:
    // Started once for the whole run and reset in init(), which Qt Test calls before each test and
    // each data row, so no messages leak from one row to the next.
    InstrumentRig m_rig;
};

void TestSamplingSplitUnitWidget::initTestCase()
{
    QVERIFY(m_rig.start());
}

void TestSamplingSplitUnitWidget::cleanupTestCase()
{
    m_rig.stop();
}

void TestSamplingSplitUnitWidget::init()
{
    QVERIFY(m_rig.reset());
}

void TestSamplingSplitUnitWidget::unitBasics()
{
    SplitHost host(false);
    SamplingSplitUnitWidget *unit = host.unit(2);
    QCOMPARE(unit->psCategory(), PS::Sampling);
    QCOMPARE(unit->splitIndex(), 2);
    // The other channel of a split lies five blocks further on: 2 pairs with 7.
    QCOMPARE(unit->pairedSplitIndex(), 7);
    QVERIFY(unit->isLeftChannel());
    QCOMPARE(unit->parentEditor(), host.editor.get());

    QSignalSpy edit(unit, &SamplingSplitUnitWidget::pointEditRequired);
    QSignalSpy points(unit, &SamplingSplitUnitWidget::pointChanged);
    QTest::mouseClick(unit->splitForm()->goToPoints, Qt::LeftButton);
    QCOMPARE(edit.count(), 1);

    unit->setPoint(kez::ted::gui::SplitPointType::Loop, 0.5);
    // A point set from outside must not be announced again, or the editor and the unit could keep
    // answering each other.
    QCOMPARE(points.count(), 0);
    unit->setStereo(true);
    QVERIFY(unit->isStereo());
    // The lists show the stored notes by name.
    QCOMPARE(unit->splitForm()->keyRangeHigh->currentText(), kez::ted::data::noteNames().at(127).trimmed());
    // Loading, clicking the points button, setting a point and setting the stereo flag must send
    // nothing to the instrument.
    QCOMPARE(m_rig.heard(), QList<QByteArray>());
}

void TestSamplingSplitUnitWidget::panStore_data()
{
    QTest::addColumn<bool>("stereo");
    QTest::addColumn<bool>("stereoFlag");
    QTest::addColumn<int>("split");
    QTest::addColumn<int>("pan");
    QTest::addColumn<BlockValues>("stored");

    // The stereo rows fit left = pan - 63, not under 0, and right = pan + 64, not over 127. The
    // centre 64 gives 1 and 128, stored as 1 and 127; 20 gives -43 and 84, stored as 0 and 84.
    QTest::newRow("stereo centre") << true << true << 0 << 64 << BlockValues{{0, 1}, {5, 127}};
    QTest::newRow("stereo left") << true << true << 0 << 0 << BlockValues{{0, 0}, {5, 64}};
    QTest::newRow("stereo right") << true << true << 0 << 127 << BlockValues{{0, 64}, {5, 127}};
    QTest::newRow("split 3 pairs with block 8") << true << true << 3 << 64 << BlockValues{{3, 1}, {8, 127}};
    QTest::newRow("split 4 at 20") << true << true << 4 << 20 << BlockValues{{4, 0}, {9, 84}};
    QTest::newRow("mono") << false << false << 2 << 100 << BlockValues{{2, 100}};
    // The set decides, not the flag the editor last gave.
    QTest::newRow("stereo set, mono flag") << true << false << 1 << 64 << BlockValues{{1, 1}, {6, 127}};
    QTest::newRow("mono set, stereo flag") << false << true << 1 << 64 << BlockValues{{1, 64}};
}

void TestSamplingSplitUnitWidget::panStore()
{
    QFETCH(bool, stereo);
    QFETCH(bool, stereoFlag);
    QFETCH(int, split);
    QFETCH(int, pan);
    QFETCH(BlockValues, stored);

    // Every split starts from the pair that shows 83.
    BlockValues start;
    for (int block = 0; block < 10; ++block)
        start.append({block, block < 5 ? 20 : 127});
    SplitHost host(stereo, start);
    for (int i = 0; i < SamplingSplitUnitWidget::SplitCount; ++i)
        host.unit(i)->setStereo(stereoFlag);
    QCOMPARE(host.pan(split)->value(), stereo ? 83 : 20);

    host.pan(split)->setValue(pan);
    QList<int> blocks;
    for (const auto &[block, value] : stored)
        blocks.append(block);
    QCOMPARE(host.storedPans(blocks), stored);
    // Both channels of a stereo split are sent, even when one keeps its value: in the centre row
    // the right block is 127 before and after. Undo differs, see panDragUndo().
    QCOMPARE(m_rig.heardParameters(), panMessages(stored));
    // The paired block of a mono split stays as it was.
    if (!stereo)
        QCOMPARE(host.storedPan(split + 5), 127);

    // Loaded again, the pair shows the pan that made it.
    host.container.incrementWriteBlock();
    // Moves the dial away while writes are blocked, so the stored pair stays and the reload has
    // something to correct. The value is 5, or 6 should the row itself use 5, so that it differs
    // from the expected pan.
    host.pan(split)->setValue(pan == 5 ? 6 : 5);
    host.container.decrementWriteBlock();
    host.editor->loadAllPartValues();
    QCOMPARE(host.pan(split)->value(), pan);
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
}

void TestSamplingSplitUnitWidget::panLoad_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("shown");

    // The dial shows left + right - 64: here 1 + 127 - 64 = 64. The pair 100 and 127 would give
    // 163 and is shown as 127, and 0 and 0 would give -64 and is shown as 0.
    QTest::newRow("centre") << 1 << 127 << 64;
    QTest::newRow("hard left") << 0 << 64 << 0;
    QTest::newRow("hard right") << 64 << 127 << 127;
    QTest::newRow("both centred") << 64 << 64 << 64;
    // A join outside the dial's range is clamped by the dial.
    QTest::newRow("join above") << 100 << 127 << 127;
    QTest::newRow("join below") << 0 << 0 << 0;
}

void TestSamplingSplitUnitWidget::panLoad()
{
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(int, shown);

    SplitHost host(true, {{3, left}, {8, right}});
    QCOMPARE(host.pan(3)->value(), shown);
    // Loading must not echo the values back, neither for pairs that join cleanly nor for those
    // that are clamped.
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
}

void TestSamplingSplitUnitWidget::fineLoad_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("dial");

    // The stored number is a signed 16 bit value written as unsigned, and one dial step is worth
    // two units around the centre of 256. 65024 is -512, so the dial shows -256 + 256 = 0; 65534
    // is -2 and shows 255.
    QTest::newRow("-512") << "65024" << 0;
    QTest::newRow("0") << "0" << 256;
    QTest::newRow("510") << "510" << 511;
    // 512 would be dial 512, one past the end, and is clamped to 511. It therefore shows the same
    // as 510.
    QTest::newRow("512") << "512" << 511;
    QTest::newRow("-2") << "65534" << 255;
    // Text that is no number loads like 0, at the centre.
    QTest::newRow("no number") << "abc" << 256;
}

void TestSamplingSplitUnitWidget::fineLoad()
{
    QFETCH(QString, stored);
    QFETCH(int, dial);

    SplitHost host(false);
    host.storeFine(1, stored);
    host.editor->loadAllPartValues();
    EditorPartsDial2 *fine = host.unit(1)->splitForm()->fine;
    QCOMPARE(fine->value(), dial);
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
}

void TestSamplingSplitUnitWidget::fineStore_data()
{
    QTest::addColumn<int>("dial");
    QTest::addColumn<QString>("stored");

    // The top of the dial is a special case: two units per step would give 510, but 512 is stored
    // so that the full positive range can be reached. The step below follows the rule, (510 - 256)
    // * 2 = 508.
    QTest::newRow("511") << 511 << "512";
    QTest::newRow("510") << 510 << "508";
    QTest::newRow("0") << 0 << "65024";
    QTest::newRow("257") << 257 << "2";
}

void TestSamplingSplitUnitWidget::fineStore()
{
    QFETCH(int, dial);
    QFETCH(QString, stored);

    SplitHost host(false);
    EditorPartsDial2 *fine = host.unit(4)->splitForm()->fine;
    // The starting position matters: none of the rows uses 256, so the set that follows is a real
    // change and gets stored.
    QCOMPARE(fine->value(), 256);
    fine->setValue(dial);
    QCOMPARE(host.container.valueText(kFineItem, {4}, 0), stored);
    QCOMPARE(m_rig.heardParameters(),
             QList<QByteArray>{parameterMessage(PS::Sampling, kFineItem, {4}, 0, stored.toInt())});

    // Undo puts the stored text back and the dial follows.
    host.editor->undoCurrentData();
    QCOMPARE(host.container.valueText(kFineItem, {4}, 0), QStringLiteral("0"));
    QCOMPARE(fine->value(), 256);
}

void TestSamplingSplitUnitWidget::tuneRanges()
{
    SplitHost host(false);
    const PsParameterAttrib &record = PsGetParameterAttrib(PS::Sampling, 3);
    const int centre = int(record.displayOffset);
    // The record's own range is wider than the coarse tune's.
    QVERIFY(int(record.max) - int(record.min) > 48);

    for (int i = 0; i < SamplingSplitUnitWidget::SplitCount; ++i) {
        EditorPartsDial2 *coarse = host.unit(i)->splitForm()->coarse;
        QCOMPARE(coarse->minimum(), centre - 24);
        QCOMPARE(coarse->maximum(), centre + 24);
        QCOMPARE(coarse->defaultValue(), centre);
        QCOMPARE(coarse->displayOffset(), centre);
        EditorPartsDial2 *fine = host.unit(i)->splitForm()->fine;
        QCOMPARE(fine->minimum(), 0);
        QCOMPARE(fine->maximum(), 511);
        QCOMPARE(fine->defaultValue(), 256);
        QCOMPARE(fine->displayOffset(), 256);
    }
    // Shown: -24..+24 and -256..+255.
    EditorPartsDial2 *coarse = host.unit(0)->splitForm()->coarse;
    // The number shown is the dial value less its display offset, which is how a dial that runs
    // from 0 to 511 reads -256 to +255.
    QCOMPARE(coarse->minimum() - coarse->displayOffset(), -24);
    EditorPartsDial2 *fine = host.unit(0)->splitForm()->fine;
    QCOMPARE(fine->maximum() - fine->displayOffset(), 255);
}

void TestSamplingSplitUnitWidget::panDefault()
{
    SplitHost host(true, {{2, 20}, {7, 100}});
    QAction *toDefault = defaultAction(host.pan(2));
    QVERIFY(toDefault);

    // The default action has to go through the pair like a normal edit: the dial goes to 64, and 1
    // and 127 are stored and sent as one step.
    toDefault->trigger();
    QCOMPARE(host.pan(2)->value(), 64);
    QCOMPARE(host.storedPans({2, 7}), (BlockValues{{2, 1}, {7, 127}}));
    QCOMPARE(m_rig.heardParameters(), panMessages({{2, 1}, {7, 127}}));
    QCOMPARE(host.undoSteps(), 1);

    // At the centre already: nothing stored, sent or recorded.
    toDefault->trigger();
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
    QCOMPARE(host.undoSteps(), 1);

    // The step restores both channels.
    host.editor->undoCurrentData();
    QCOMPARE(host.storedPans({2, 7}), (BlockValues{{2, 20}, {7, 100}}));
    // The dial is joined again from the restored pair, 20 + 100 - 64 = 56.
    QCOMPARE(host.pan(2)->value(), 56);
    QCOMPARE(m_rig.heardParameters(), panMessages({{2, 20}, {7, 100}}));
}

void TestSamplingSplitUnitWidget::panDragUndo_data()
{
    QTest::addColumn<BlockValues>("before");
    QTest::addColumn<int>("to");
    QTest::addColumn<BlockValues>("after");

    QTest::newRow("64 to 20") << BlockValues{{0, 1}, {5, 127}} << 20 << BlockValues{{0, 0}, {5, 84}};
    // Only one channel moves; the step must still be recorded.
    QTest::newRow("right channel only") << BlockValues{{0, 0}, {5, 84}} << 30 << BlockValues{{0, 0}, {5, 94}};
    // The pair 50 and 127 shows 113. Going to 120 raises the left channel to 57 and leaves the
    // right one at its upper limit.
    QTest::newRow("left channel only") << BlockValues{{0, 50}, {5, 127}} << 120 << BlockValues{{0, 57}, {5, 127}};
}

void TestSamplingSplitUnitWidget::panDragUndo()
{
    QFETCH(BlockValues, before);
    QFETCH(int, to);
    QFETCH(BlockValues, after);

    SplitHost host(true, before);
    const int from = host.pan(0)->value();
    host.drag(host.pan(0), to);
    QCOMPARE(host.storedPans({0, 5}), after);
    QCOMPARE(host.undoSteps(), 1);
    // Discards the messages sent during the drag, so that the checks below see just those of undo
    // and redo.
    m_rig.heard();

    // Undo and redo write back only the channels the drag moved.
    const auto moved = [&before, &after](const BlockValues &values) {
        BlockValues changed;
        for (int i = 0; i < values.size(); ++i) {
            if (before.at(i) != after.at(i))
                changed.append(values.at(i));
        }
        return changed;
    };
    host.editor->undoCurrentData();
    QCOMPARE(host.storedPans({0, 5}), before);
    QCOMPARE(host.pan(0)->value(), from);
    QCOMPARE(m_rig.heardParameters(), panMessages(moved(before)));

    host.editor->redoCurrentData();
    QCOMPARE(host.storedPans({0, 5}), after);
    QCOMPARE(host.pan(0)->value(), to);
    QCOMPARE(m_rig.heardParameters(), panMessages(moved(after)));
}

void TestSamplingSplitUnitWidget::syncedPanUndo()
{
    SplitHost host(true, {{1, 1}, {6, 127}, {3, 1}, {8, 127}});
    // Groups are named after the split index as text. Both have to be switched on for the two
    // splits to follow each other.
    host.editor->partsSynchronizer()->setSyncState("1", true);
    host.editor->partsSynchronizer()->setSyncState("3", true);

    host.drag(host.pan(1), 20);
    QCOMPARE(host.pan(3)->value(), 20);
    QCOMPARE(host.storedPans({1, 6, 3, 8}), (BlockValues{{1, 0}, {6, 84}, {3, 0}, {8, 84}}));
    // The linked split changes along with the dragged one, but the user made one gesture, so one
    // step has to cover all four stored pans.
    QCOMPARE(host.undoSteps(), 1);
    m_rig.heard();

    host.editor->undoCurrentData();
    const BlockValues before{{1, 1}, {6, 127}, {3, 1}, {8, 127}};
    QCOMPARE(host.storedPans({1, 6, 3, 8}), before);
    QCOMPARE(host.pan(1)->value(), 64);
    QCOMPARE(host.pan(3)->value(), 64);
    // The order is part of the check: the pair of the dragged split comes first, then that of the
    // linked one.
    QCOMPARE(m_rig.heardParameters(), panMessages(before));

    host.editor->redoCurrentData();
    const BlockValues after{{1, 0}, {6, 84}, {3, 0}, {8, 84}};
    QCOMPARE(host.storedPans({1, 6, 3, 8}), after);
    QCOMPARE(host.pan(3)->value(), 20);
    QCOMPARE(m_rig.heardParameters(), panMessages(after));
}

void TestSamplingSplitUnitWidget::syncGroups()
{
    SplitHost host(false);
    kez::ted::gui::PartsSynchronizer *synchronizer = host.editor->partsSynchronizer();
    QVERIFY(qobject_cast<SamplingPartsSynchronizer *>(synchronizer));
    QCOMPARE(synchronizer->groupNames(), QStringList({"0", "1", "2", "3", "4"}));

    const auto bound = host.unit(2)->boundParts();
    QCOMPARE(bound.size(), 25);
    // The group name must match the split index, because that name is what links a part to its
    // counterparts in other units.
    for (const auto &[item, part] : bound)
        QCOMPARE(synchronizer->groupOfPart(part), QStringLiteral("2"));
    // The other channel's pan links with nothing.
    QCOMPARE(synchronizer->groupOfPart(host.unit(2)->pairedPanPart()), QString());

    synchronizer->setSyncState("1", true);
    synchronizer->setSyncState("2", true);
    EditorPartsDial2 *cutoff = host.unit(1)->splitForm()->cutoff;
    // Picks a value the dial does not have yet; setting the current one would change nothing and
    // send nothing.
    const int value = cutoff->value() == 90 ? 91 : 90;
    cutoff->setValue(value);
    QCOMPARE(host.unit(2)->splitForm()->cutoff->value(), value);
    QCOMPARE(host.container.value(kCutoffItem, {2}, 0), value);
    // The part that was changed is sent first and the linked one after it, and both belong to one
    // undo step.
    QCOMPARE(m_rig.heardParameters(),
             (QList<QByteArray>{parameterMessage(PS::Sampling, kCutoffItem, {1}, 0, value),
                                parameterMessage(PS::Sampling, kCutoffItem, {2}, 0, value)}));
    QCOMPARE(host.undoSteps(), 1);
    // Unit 3 is not switched on.
    QVERIFY(host.unit(3)->splitForm()->cutoff->value() != value);
}

void TestSamplingSplitUnitWidget::grab()
{
    SplitHost host(true);
    SamplingSplitUnitWidget *unit = host.unit(0);
    // Without a parent the unit becomes a window of its own, which can be shown and exposed apart
    // from the editor. It then needs an explicit size, as no layout gives it one.
    unit->setParent(nullptr);
    unit->resize(unit->sizeHint());
    unit->show();
    QVERIFY(QTest::qWaitForWindowExposed(unit));
    QVERIFY(unit->grab().save(QDir(QStringLiteral(QZ_GRAB_DIR)).filePath(QStringLiteral("samplingsplitunit.png"))));
    // Hands ownership back, so that the editor deletes the unit along with the others.
    unit->setParent(host.editor.get());
}

// As the test class is declared in this source file, its .moc has to be included after it.
QTEST_MAIN(TestSamplingSplitUnitWidget)
#include "tst_samplingsplitunitwidget.moc"
