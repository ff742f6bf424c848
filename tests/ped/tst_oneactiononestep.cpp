/*
 * Runs a compound edit on a real editor, then its undo and redo, and checks the stored values, the
 * messages heard and the undo position after each. A data row picks the action; its setup helper
 * builds one host, brings it to the state just before the action and leaves the action as a
 * callable. The test then reads its baseline and only afterwards runs the callable, so edits made
 * during setup are not counted as part of the step. One instrument rig and one set of name lists
 * serve all rows, and the rig is reset before each row.
 */
#include "actionwithtext.h"
#include "drumtesthost.h"
#include "editorpartsdial2.h"
#include "editortesthost.h"
#include "heardstate.h"
#include "listsettings.h"
#include "lookupcombobox.h"
#include "messagecatcher.h"
#include "patchpartunitwidget.h"
#include "performancepagehost.h"
#include "psitemstringtable.h"
#include "synthoscsplitnumberdelegate.h"
#include "synthosctesthost.h"

#include <QTest>

#include <functional>
#include <memory>

namespace PS = kez::dman::sysex::PS;
using kez::ted::data::PsDataContainer;
using kez::ted::gui::EditorWidgetBase;
using kez::ted::gui::LookupComboBox;
using synthosctest::synthOscPath;

namespace {

// The user actions whose every change is one undo step.
enum class UserAction {
    WaveSelectSwitch, // a synth oscillator's wave select, which re-selects the wave
    LinkedKeyRange,   // a crossing low key on two linked performance parts
    RaisedTops,       // a drum velocity top that raises the later tops
    OscPaste,         // "Paste Current Osc" after an edit of the copied oscillator
};

const QStringList &oneStepSplitNames()
{
    static const QStringList names = {"Piano L", "Piano R", "Strings", "Brass", "Bass"};
    return names;
}

const QStringList &oneStepWaveParamNames()
{
    // "Strings" is not in this list and "Sine C" is not among the split names, so an oscillator
    // moved from one wave kind to the other cannot keep its wave's name.
    static const QStringList names = {"Saw A", "Bass", "Sine C"};
    return names;
}

// One action on its editor: the root that records the step, its set, its
// category and the action itself; the hosts live as long as the row.
struct ActedEditor
{
    // Exactly one of the three hosts is set by a setup helper, and the test finds the root and
    // category from the one that is not null. They are declared before the callable, so it is
    // destroyed first and its captured control pointers never outlive the host.
    std::unique_ptr<synthosctest::SynthOscHost> synth;
    std::unique_ptr<tedtest::ShownPerformancePage> performance;
    std::unique_ptr<drumtest::DrumHost> drum;
    // Root and container are borrowed from the host and filled in after the setup helper has
    // returned.
    EditorWidgetBase *root = nullptr;
    PsDataContainer *container = nullptr;
    PS::Category category = PS::None;
    std::function<void()> act;
};

PsDataContainer::ValueMap oneStepSynthValues()
{
    PsDataContainer::ValueMap values;
    for (int osc = 0; osc < kez::ted::gui::SynthEditorWidget::OscCount; ++osc) {
        values.insert(synthOscPath(osc, "SYNTH_OSC_SPLIT_WAVE_SELECT"), QStringLiteral("Split"));
        values.insert(synthOscPath(osc, "SYNTH_OSC_SPLIT_NUMBER"), QStringLiteral("Strings"));
    }
    // Oscillator 1 replaces the values the loop gave it, so that it differs from oscillator 3 in
    // both wave select and wave. Pasting 1 onto 3 therefore has to change Split to WaveParam and
    // "Strings" to "Sine C".
    values.insert(synthOscPath(1, "SYNTH_OSC_SPLIT_WAVE_SELECT"), QStringLiteral("WaveParam"));
    values.insert(synthOscPath(1, "SYNTH_OSC_SPLIT_NUMBER"), QStringLiteral("Sine C"));
    return values;
}

void setUpWaveSelectSwitch(ActedEditor &acted)
{
    acted.synth = std::make_unique<synthosctest::SynthOscHost>(oneStepSynthValues());
    auto *select = acted.synth->control<LookupComboBox>(2, "splitWaveSelect");
    acted.act = [select] { select->setCurrentIndex(select->findText(QStringLiteral("WaveParam"))); };
}

void setUpOscPaste(ActedEditor &acted)
{
    acted.synth = std::make_unique<synthosctest::SynthOscHost>(oneStepSynthValues());
    synthosctest::SynthOscHost &host = *acted.synth;
    // The copied oscillator was edited just before: its own undo step.
    host.dial(1, "filterCutoff")->setValue(77);
    QAction *copy = tedtest::actionWithText(host.unit(1)->actions(), QStringLiteral("Copy Current Osc (except OscCtrl)"));
    QAction *paste = tedtest::actionWithText(host.unit(3)->actions(), QStringLiteral("Paste Current Osc (except OscCtrl)"));
    // A failed QVERIFY leaves only this helper, with the callable still empty; the caller has to
    // check for the failure before it goes on.
    QVERIFY(copy && paste);
    // Copying belongs to the setup and follows the cutoff edit, so the copied data holds 77 and
    // only the paste is measured.
    copy->trigger();
    acted.act = [paste] { paste->trigger(); };
}

void setUpLinkedKeyRange(ActedEditor &acted)
{
    acted.performance = std::make_unique<tedtest::ShownPerformancePage>();
    tedtest::ShownPerformancePage &page = *acted.performance;
    const QList<kez::ted::gui::PatchPartUnitWidget *> units = page.editor.partUnits();
    for (int part : {0, 1}) {
        auto *low = units.at(part)->findChild<LookupComboBox *>(QStringLiteral("keyRangeLow"));
        auto *high = units.at(part)->findChild<LookupComboBox *>(QStringLiteral("keyRangeHigh"));
        // The stored text is taken from the combo box's own items, so it matches an entry when
        // loaded. Part 0 gets entries 60 to 72 and part 1 gets 60 to 73.
        page.container.setValueText(low->itemText(60), 185, {ushort(part)}, 0, false);
        page.container.setValueText(high->itemText(72 + part), 186, {ushort(part)}, 0, false);
    }
    // The ranges go from the container into the controls before the two parts are linked.
    page.editor.loadAllPartValues();
    units.at(0)->setSyncButtonState(true);
    units.at(1)->setSyncButtonState(true);
    auto *low = units.at(0)->findChild<LookupComboBox *>(QStringLiteral("keyRangeLow"));
    // Entry 80 lies above both high keys, 72 and 73, so the low key crosses the high one on the
    // edited part and on the linked part.
    acted.act = [low] { low->setCurrentIndex(80); };
}

void setUpRaisedTops(ActedEditor &acted)
{
    const int key = 42;
    PsDataContainer::ValueMap tops;
    // Raising the first top from 40 to 120 passes 80 and 100 but not 127, so splits 0 to 2 must
    // change; the data row lists these three and leaves out split 3.
    const QList<int> spread = {40, 80, 100, 127};
    for (int split = 0; split < spread.size(); ++split)
        tops.insert(drumtest::drumKey(drumtest::RangeTopId, {key, ushort(split)}), QString::number(spread.at(split)));
    acted.drum = std::make_unique<drumtest::DrumHost>(tops);
    // The key has to be selected before the first dial is turned, so that the edit lands on key
    // 42, which the expected paths name.
    acted.drum->keyBox()->setCurrentIndex(key);
    kez::ted::gui::EditorPartsDial2 *first = acted.drum->editor->velocityRangeHiDials().first();
    acted.act = [first] { first->setValue(120); };
}

// The message that gives the set's value of the path to the instrument.
QByteArray messageOfStored(const PsDataContainer &container, PS::Category category, const QString &path)
{
    kez::ted::data::PsKeyParts parts;
    container.parseKey(path, &parts);
    return qztest::parameterMessage(category, parts.id, parts.blocks, int(parts.index),
                                    container.textToValue(container.valueText(path), path));
}

} // namespace

// Each user action below, however many values it changes, is one undo step:
// one undo puts back the set and what the instrument holds as they were
// before it, one redo as they were after it, and nothing is reported.
class TestOneActionOneStep : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void undoesAndRedoesWhole_data();
    void undoesAndRedoesWhole();

private:
    tedtest::InstrumentRig m_rig;
    std::unique_ptr<tedtest::ListSettings> m_lists;
};

void TestOneActionOneStep::initTestCase()
{
    // The lists are written before any editor is built, because the synth rows select waves by
    // these names.
    m_lists = std::make_unique<tedtest::ListSettings>();
    QVERIFY(m_lists->isValid());
    QVERIFY(m_lists->writePresetList(PS::Split, oneStepSplitNames()));
    QVERIFY(m_lists->writePresetList(PS::WaveParam, oneStepWaveParamNames()));
    QVERIFY(m_lists->writeUserList(PS::Inst, {}));
    QVERIFY(m_rig.start());
    kez::ted::data::PsItemStringTable::initialize();
}

void TestOneActionOneStep::cleanupTestCase()
{
    m_rig.stop();
    m_lists.reset();
}

void TestOneActionOneStep::init()
{
    QVERIFY(m_rig.reset());
}

void TestOneActionOneStep::undoesAndRedoesWhole_data()
{
    QTest::addColumn<UserAction>("action");
    QTest::addColumn<QStringList>("changed"); // among the paths the action changes

    QTest::newRow("wave select switch") << UserAction::WaveSelectSwitch
                                        << QStringList{synthOscPath(2, "SYNTH_OSC_SPLIT_NUMBER"),
                                                       synthOscPath(2, "SYNTH_OSC_SPLIT_WAVE_SELECT")};
    QTest::newRow("linked key range") << UserAction::LinkedKeyRange
                                      << QStringList{"0|PATCH_ETC_ZONE_KEYRANGE_LOW|0", "1|PATCH_ETC_ZONE_KEYRANGE_LOW|0"};
    QTest::newRow("raised velocity tops") << UserAction::RaisedTops
                                          << QStringList{"42:0|DRUM_INSTRUMENTS_SPLITS_RANGE_TOP|0",
                                                         "42:1|DRUM_INSTRUMENTS_SPLITS_RANGE_TOP|0",
                                                         "42:2|DRUM_INSTRUMENTS_SPLITS_RANGE_TOP|0"};
    QTest::newRow("oscillator paste") << UserAction::OscPaste
                                      << QStringList{synthOscPath(3, "SYNTH_OSC_FILTER_CUTOFF"),
                                                     synthOscPath(3, "SYNTH_OSC_SPLIT_NUMBER"),
                                                     synthOscPath(3, "SYNTH_OSC_SPLIT_WAVE_SELECT")};
}

void TestOneActionOneStep::undoesAndRedoesWhole()
{
    QFETCH(UserAction, action);
    QFETCH(QStringList, changed);

    ActedEditor acted;
    switch (action) {
    case UserAction::WaveSelectSwitch:
        setUpWaveSelectSwitch(acted);
        break;
    case UserAction::OscPaste:
        setUpOscPaste(acted);
        break;
    case UserAction::LinkedKeyRange:
        setUpLinkedKeyRange(acted);
        break;
    case UserAction::RaisedTops:
        setUpRaisedTops(acted);
        break;
    }
    // Stops here when a setup helper failed, since calling its empty callable would throw.
    if (QTest::currentTestFailed())
        return;
    if (acted.synth) {
        acted.root = acted.synth->editor.get();
        acted.category = PS::Synth;
    } else if (acted.performance) {
        acted.root = &acted.performance->editor;
        acted.category = PS::Patch;
    } else {
        acted.root = acted.drum->editor.get();
        acted.category = PS::Drum;
    }
    acted.container = acted.root->psDataContainer();
    const PsDataContainer &container = *acted.container;
    // The position need not be zero: the paste row already has the cutoff edit behind it. Starting
    // from 1, the action leads to 2, undo back to 1 and redo to 2 again.
    const int cursorBefore = acted.root->undoBuffer()->cursor();
    const quint64 earlierStep = acted.root->undoSequence();

    // Created before the action so that it also collects reports from the undo and the redo, for
    // the check at the end.
    MessageCatcher reports;
    qztest::HeardState instrument;
    const PsDataContainer::ValueMap before = container.values();
    const tedtest::StepEffects done = m_rig.effectsOf(*acted.root, acted.act);
    const PsDataContainer::ValueMap after = container.values();
    instrument.add(done.heard);
    QCOMPARE(done.undoSteps, 1);
    // The row names only some of the changed paths; further changes are allowed here and are
    // covered by the whole-set comparisons below.
    for (const QString &path : std::as_const(changed))
        QVERIFY2(done.changedPaths.contains(path), qPrintable(path));
    QVERIFY(acted.root->undoSequence() > earlierStep);

    // Returns the first path whose latest message differs from the stored value, or an empty
    // string when all agree, so a failure names the path. It reads the container at each call and
    // thus serves both after undo and after redo. Only the last message per parameter counts, so
    // intermediate ones do no harm.
    const auto heardAsStored = [&] {
        for (const QString &path : done.changedPaths) {
            const QByteArray expected = messageOfStored(container, acted.category, path);
            if (instrument.lastFor(expected) != expected)
                return path;
        }
        return QString();
    };

    const tedtest::StepEffects undone = m_rig.effectsOf(*acted.root, [&] { acted.root->undoCurrentData(); });
    instrument.add(undone.heard);
    // Compares the whole set with the snapshot, so a value that the undo itself disturbed is found
    // too.
    const QStringList notUndone = tedtest::changedPathsBetween(before, container.values());
    QVERIFY2(notUndone.isEmpty(), qPrintable(notUndone.join(QLatin1Char(' '))));
    QCOMPARE(heardAsStored(), QString());
    QCOMPARE(acted.root->undoBuffer()->cursor(), cursorBefore);

    const tedtest::StepEffects redone = m_rig.effectsOf(*acted.root, [&] { acted.root->redoCurrentData(); });
    instrument.add(redone.heard);
    const QStringList notRedone = tedtest::changedPathsBetween(after, container.values());
    QVERIFY2(notRedone.isEmpty(), qPrintable(notRedone.join(QLatin1Char(' '))));
    QCOMPARE(heardAsStored(), QString());
    QCOMPARE(acted.root->undoBuffer()->cursor(), cursorBefore + 1);
    QVERIFY(!acted.root->canRedo());

    QCOMPARE(reports.texts(), QStringList());
}

// The class is declared in a source file, so its moc output has to be included here, after the
// class.
QTEST_MAIN(TestOneActionOneStep)
#include "tst_oneactiononestep.moc"
