/*
 * Exercises one virtual-controller slot of the synth editor: its destination menu, the pair of
 * stored values behind it, and its form. A destination is kept as two container values, a
 * parameter text and an index text, and a menu entry carries both joined by a bar. Most checks
 * build a host with slots 0 and 7 over a filled container, act on a widget, and compare what the
 * container stored, what the instrument rig heard, the undo steps and the button text. The rig is
 * shared by the test functions and reset before each run, while hosts are local to the function
 * that builds them. The menu is filled on request or when it pops up, so several tests depend on
 * when it is first asked for.
 */
#include "editorpartsdial2.h"
#include "editorpartshidden.h"
#include "editorpartsmenu.h"
#include "editorpartsmenubutton.h"
#include "editortesthost.h"
#include "formcontract.h"
#include "keyboardinfo.h"
#include "lookupcombobox.h"
#include "menuentrystates.h"
#include "ownertesteditor.h"
#include "psitemstringtable.h"
#include "synthitemstrings.h"
#include "synthvirtualcontrollerunitwidget.h"
#include "ui_synthvirtualcontrollerunitwidget.h"
#include "undobuffer.h"

#include <QGridLayout>
#include <QMenu>
#include <QSet>
#include <QTest>

namespace PS = kez::dman::sysex::PS;
using kez::ted::data::PsDataContainer;
using kez::ted::gui::EditorPartsMenu;
using kez::ted::gui::EditorPartsMenuButton;
using kez::ted::gui::SynthVirtualControllerUnitWidget;

namespace {

// These ids serve twice: as the parameter ids in the expected messages and as the keys of the text
// tables that turn the stored texts into numbers.
constexpr int kSynthVcDestinationId = 100;
constexpr int kSynthVcIndexId = 101;

// The slot number stands first as the block, and the closing 0 is fixed: slot 7 with
// SYNTH_CONTROLLER_DEPTH gives "7|SYNTH_CONTROLLER_DEPTH|0". Texts compared with changedPaths must
// have exactly this shape.
QString synthVcPath(int slot, const QString &name)
{
    return QStringLiteral("%1|%2|0").arg(slot).arg(name);
}

QString synthVcDestinationPath(int slot)
{
    return synthVcPath(slot, QStringLiteral("SYNTH_CONTROLLER_DESTINATION_PARAMETER"));
}

QString synthVcIndexPath(int slot)
{
    return synthVcPath(slot, QStringLiteral("SYNTH_CONTROLLER_DESTINATION_INDEX"));
}

// The slot is the only element of the block path. For the destination and index ids, `value` is
// the number the stored text converts to, not the text itself.
QByteArray synthVcMessage(int id, int slot, int value)
{
    return tedtest::parameterMessage(PS::Synth, id, {ushort(slot)}, 0, value);
}

// Every menu below `menu` (itself included), depth first.
QList<QMenu *> synthVcMenus(QMenu *menu)
{
    // The list starts with `menu` itself, so a count of sub-menus has to subtract one. Parents
    // come before their children, which lets the checked titles come out in path order.
    QList<QMenu *> menus{menu};
    for (QAction *action : menu->actions()) {
        if (action->menu())
            menus += synthVcMenus(action->menu());
    }
    return menus;
}

// Every entry below `menu` that carries a destination, depth first.
QList<QAction *> synthVcEntries(QMenu *menu)
{
    QList<QAction *> entries;
    for (QMenu *each : synthVcMenus(menu)) {
        for (QAction *action : each->actions()) {
            // Entries that only open a sub-menu are skipped, and so is an action without the value
            // property, so the counts cover just what a user can choose as a destination.
            if (!action->menu() && action->property(EditorPartsMenu::ValueProperty).isValid())
                entries << action;
        }
    }
    return entries;
}

// The entry or sub-menu entry reached by the titles of `path` from `menu`.
QAction *synthVcAction(QMenu *menu, const QStringList &path)
{
    // Null means that some title on the path is missing, or that the path goes on below an entry
    // without a sub-menu: after such an entry `menu` is null and the next round returns. An empty
    // path gives null too. Callers that expect an entry must check the result before using it.
    QAction *found = nullptr;
    for (const QString &title : path) {
        if (!menu)
            return nullptr;
        found = tedtest::actionWithText(menu->actions(), title);
        if (!found)
            return nullptr;
        menu = found->menu();
    }
    return found;
}

// Slots 0 and 7 under a bare synth owner that installs the synth texts,
// driven like a frame over a whole synth set at its defaults but for the
// given (path, text) values.
struct SynthVcHost
{
    // Member order matters. The units take the address of `owner`, so it must be built before
    // them. Destruction runs in reverse, so the owner goes, with the units that are its children,
    // while the container still exists.
    PsDataContainer container{PS::Synth};
    tedtest::OwnerTestEditor owner{PS::Synth, &kez::ted::gui::registerSynthItemStrings};
    SynthVirtualControllerUnitWidget *first = new SynthVirtualControllerUnitWidget(0, &owner);
    SynthVirtualControllerUnitWidget *last = new SynthVirtualControllerUnitWidget(7, &owner);

    explicit SynthVcHost(const PsDataContainer::ValueMap &values = {})
    {
        // The container gets its memory place and its values first, and both units are registered
        // before the owner is driven over it. The load at the end then brings the given values
        // into the widgets, so a test starts with the buttons already showing them.
        container.setMemTypeAndNumber(PS::User, 0);
        tedtest::fillWithDefaults(container, values);
        owner.addChildOnSetup(first);
        owner.addChildOnSetup(last);
        tedtest::driveAsFrame(owner, container);
        owner.loadAllPartValues();
    }
    // Only slots 0 and 7 exist here, and any number other than 0 yields the unit of slot 7.
    SynthVirtualControllerUnitWidget *unit(int slot) const { return slot == 0 ? first : last; }
    EditorPartsMenuButton *button(int slot) const
    {
        // The lookup goes by object name, so renaming the button in the form makes this return
        // null and breaks the tests that use it.
        return unit(slot)->findChild<EditorPartsMenuButton *>(QStringLiteral("destination"));
    }
    // The slot's menu, made now if it is not yet.
    QMenu *menu(int slot) const { return button(slot)->valueMenu(); }
    // Reads the container rather than a widget, so a test can tell a value that was stored from
    // one that is merely displayed.
    QString stored(const QString &path) const { return container.valueText(path); }
};

// The titles of the checked entries below `menu`, depth first.
QStringList synthVcCheckedTexts(QMenu *menu)
{
    // Sub-menu entries count as well as leaves. With Synth2 > Filter > LFO2 Depth chosen, the root
    // gives "Synth2", its sub-menu "Filter" and the next one "LFO2 Depth", so the result reads as
    // the path from the root.
    QStringList texts;
    for (QMenu *each : synthVcMenus(menu)) {
        for (const QAction *action : each->actions()) {
            if (action->isChecked())
                texts << action->text();
        }
    }
    return texts;
}

// A model chosen for one test, the previous one restored afterwards.
struct SynthVcModelScope
{
    // The initializer runs before the constructor body, so this holds the old model before the new
    // one is set.
    const kez::dman::data::KeyboardInfo *previous = kez::dman::data::currentKeyboardInfo();
    explicit SynthVcModelScope(const kez::dman::data::KeyboardInfo *model)
    {
        kez::dman::data::setCurrentKeyboardInfo(model);
    }
    // A failing QVERIFY or QCOMPARE returns from the test function, and the destructor still runs
    // then, so a chosen model cannot leak into the next test.
    ~SynthVcModelScope() { kez::dman::data::setCurrentKeyboardInfo(previous); }
};

} // namespace

// One virtual-controller slot against the virtual instrument: the destination
// menu and its values, choosing, undo, default, loading stored pairs, the
// model's say on "All OSC", the paths and the form.
class TestSynthVirtualControllerUnit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test calls this before each test function and again before each row of its data. If the
    // reset fails, that run of the test function is skipped.
    void init();

    void menuCensus();
    void menuEntries_data();
    void menuEntries();
    void menuMatchesValueTexts();
    void chooseDestination_data();
    void chooseDestination();
    void defaultOrder();
    void storedPairs_data();
    void storedPairs();
    void allOscVisibility();
    void menuMadeLate_data();
    void menuMadeLate();
    void partPaths();
    void form_data();
    void form();
    void formSize();

private:
    // Started once for the whole class. Its effectsOf runs an action and returns what that action
    // caused: messages heard, changed paths and undo steps. Work done before the call, such as
    // building a host, is therefore kept out of the comparison.
    tedtest::InstrumentRig m_rig;
};

void TestSynthVirtualControllerUnit::initTestCase()
{
    QVERIFY(m_rig.start());
}

void TestSynthVirtualControllerUnit::cleanupTestCase()
{
    m_rig.stop();
}

void TestSynthVirtualControllerUnit::init()
{
    QVERIFY(m_rig.reset());
}

// 326 entries in 47 sub-menus, counted per group of the root; entries a
// group must not have are absent.
void TestSynthVirtualControllerUnit::menuCensus()
{
    SynthVcHost host;
    QMenu *root = host.menu(0);
    QVERIFY(root);
    QCOMPARE(synthVcEntries(root).size(), 326);
    // The root is in the list too, hence the subtraction. Eleven of the 47 are the groups below,
    // and the other 36 lie deeper.
    QCOMPARE(synthVcMenus(root).size() - 1, 47);

    // The counts add up to 326, the total checked above, so no entry can sit outside these groups.
    // A change to one group must be made here and in the total. The titles are compared in order
    // as well, so moving a group in the root also fails.
    const QList<QPair<QString, int>> groups = {{"Synth1", 51}, {"Synth2", 51}, {"PCM1", 48},
                                               {"PCM2", 48},   {"Ext", 52},    {"Noise", 31},
                                               {"All OSC", 10}, {"Total Filter", 17}, {"LFO1", 5},
                                               {"LFO2", 5},    {"DSP", 8}};
    QStringList titles;
    for (QAction *action : root->actions())
        titles << action->text();
    QStringList expectedTitles;
    for (const auto &[title, count] : groups) {
        expectedTitles << title;
        QAction *group = synthVcAction(root, {title});
        QVERIFY2(group && group->menu(), qPrintable(title));
        QCOMPARE(synthVcEntries(group->menu()).size(), count);
    }
    QCOMPARE(titles, expectedTitles);

    // The missing entries follow from what a group's oscillator offers: noise has neither
    // portamento nor an oscillator branch, the PCM groups have no pulse width, and the synth
    // groups have no original key. The amplitude envelope has no depth, while the filter envelope
    // of the same group does, which the last check of the block confirms.
    QVERIFY(!synthVcAction(root, {"Noise", "Porta Time"}));
    QVERIFY(!synthVcAction(root, {"Noise", "OSC"}));
    QVERIFY(!synthVcAction(root, {"PCM1", "OSC", "PWM Pulse Width"}));
    QVERIFY(!synthVcAction(root, {"PCM2", "OSC", "PWM LFO1 Depth"}));
    QVERIFY(!synthVcAction(root, {"Synth1", "OSC", "Original Key"}));
    QVERIFY(!synthVcAction(root, {"Synth1", "Amp", "Env", "Depth"}));
    QVERIFY(synthVcAction(root, {"Synth1", "Filter", "Env", "Depth"}));
    // The amplitude envelope starts at its first point.
    QCOMPARE(synthVcAction(root, {"PCM2", "Amp", "Env"})->menu()->actions().first()->text(), QStringLiteral("Init Lv"));
    // Each slot has a menu of its own.
    QVERIFY(host.menu(7) && host.menu(7) != root);
    QCOMPARE(synthVcEntries(host.menu(7)).size(), 326);
}

void TestSynthVirtualControllerUnit::menuEntries_data()
{
    // A value is the index, a bar, then the parameter text, which may hold a bar of its own:
    // "5|SYNTH_OSC_AMP_LFO_DEPTH|1" is index 5 with parameter "SYNTH_OSC_AMP_LFO_DEPTH|1".
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("value");

    // The two parameters only Ext has carry index 0, although they sit in the Ext group. The
    // ordinary oscillator parameters of that group, such as Pitch below, carry 4.
    QTest::newRow("ext original key") << QStringList{"Ext", "OSC", "Original Key"} << "0|SYNTH_EXT_OSC_ORIGINAL_KEY";
    QTest::newRow("ext gate release") << QStringList{"Ext", "OSC", "Noise Gate Release"}
                                      << "0|SYNTH_EXT_OSC_NOISE_GATE_RELEASE";
    QTest::newRow("ext pitch") << QStringList{"Ext", "OSC", "Pitch"} << "4|SYNTH_OSC_PITCH_OFFSET_PITCH_KEY_CENT";
    // Qt reads a single ampersand in an action text as a mnemonic mark, so the title holds two to
    // display one. The path must use the text as set, not as displayed.
    QTest::newRow("all sus") << QStringList{"All OSC", "F&&A Env", "Sus Lv"}
                             << "6|SYNTH_OSC_ENVELOPE_SUSTAIN_LEVEL_ALL_ID";
    QTest::newRow("all porta") << QStringList{"All OSC", "Porta Time"} << "6|SYNTH_OSC_PORTAMENTO_TIME_ALL_ID";
    QTest::newRow("noise amp lfo2") << QStringList{"Noise", "Amp", "LFO2 Depth"} << "5|SYNTH_OSC_AMP_LFO_DEPTH|1";
    QTest::newRow("synth2 filter lfo2") << QStringList{"Synth2", "Filter", "LFO2 Depth"}
                                        << "1|SYNTH_OSC_FILTER_LFO_DEPTH|1";
    QTest::newRow("synth1 pwm lfo1") << QStringList{"Synth1", "OSC", "PWM LFO1 Depth"} << "0|SYNTH_OSC_PWM_LFO_DEPTH|0";
    QTest::newRow("pcm1 porta") << QStringList{"PCM1", "Porta Time"} << "2|SYNTH_OSC_PORTAMENTO_TIME";
    QTest::newRow("pcm2 pitch env depth") << QStringList{"PCM2", "OSC", "Env", "Depth"}
                                          << "3|SYNTH_OSC_PITCH_ENVELOPE_DEPTH";
    QTest::newRow("pcm2 pitch rel2 lv") << QStringList{"PCM2", "OSC", "Env", "Rel2 Lv"}
                                        << "3|SYNTH_OSC_PITCH_ENVELOPE_RELEASE2_LEVEL";
    QTest::newRow("noise amp atk") << QStringList{"Noise", "Amp", "Env", "Atk Time"}
                                   << "5|SYNTH_OSC_AMP_ENVELOPE_ATTACK_TIME";
    QTest::newRow("total cutoff") << QStringList{"Total Filter", "Cutoff"} << "0|SYNTH_TOTAL_FILTER_CUTOFF";
    QTest::newRow("total env depth") << QStringList{"Total Filter", "Env", "Depth"}
                                     << "0|SYNTH_TOTAL_FILTER_ENVELOPE_DEPTH";
    QTest::newRow("total rel2 lv") << QStringList{"Total Filter", "Env", "Rel2 Lv"}
                                   << "0|SYNTH_TOTAL_FILTER_ENVELOPE_RELEASE2_LEVEL";
    QTest::newRow("total lfo2") << QStringList{"Total Filter", "LFO2 Depth"} << "0|SYNTH_TOTAL_FILTER_LFO_DEPTH|1";
    QTest::newRow("lfo2 mod depth") << QStringList{"LFO2", "Mod Depth"} << "1|SYNTH_LFO_MODULATION_DEPTH";
    // The titles count from 1 and the stored element from 0, so Parameter3 ends in 2 and
    // Parameter8 in 7. The 7 inside the parameter name is the same for both.
    QTest::newRow("dsp 3") << QStringList{"DSP", "Parameter3"} << "0|DSP_DSP_PARAMETER7|2";
    QTest::newRow("dsp 8") << QStringList{"DSP", "Parameter8"} << "0|DSP_DSP_PARAMETER7|7";
}

// The destination each entry carries.
void TestSynthVirtualControllerUnit::menuEntries()
{
    QFETCH(QStringList, path);
    QFETCH(QString, value);
    SynthVcHost host;
    QAction *entry = synthVcAction(host.menu(0), path);
    QVERIFY2(entry, qPrintable(path.join(" > ")));
    QCOMPARE(entry->property(EditorPartsMenu::ValueProperty).toString(), value);
    // Every slot's menu carries the same destinations.
    QCOMPARE(synthVcAction(host.menu(7), path)->property(EditorPartsMenu::ValueProperty).toString(), value);
}

// Each destination splits into a text of the index's table and one of the
// parameter's, so that both are stored as numbers the instrument knows; no
// two entries carry the same destination.
void TestSynthVirtualControllerUnit::menuMatchesValueTexts()
{
    // The host comes first because its owner installs the synth texts, and the tables read next
    // are looked up from those.
    SynthVcHost host;
    using kez::ted::data::PsItemStringTable;
    const QStringList indexes = PsItemStringTable::texts(PS::Synth, kSynthVcIndexId);
    const QStringList parameters = PsItemStringTable::texts(PS::Synth, kSynthVcDestinationId);
    QVERIFY(!indexes.isEmpty());
    QVERIFY(!parameters.isEmpty());
    QSet<QString> seen;
    // Each name put in here is first found in the parameter table. Equal sizes at the end
    // therefore mean that the menu uses the whole table, and also that the table has no name
    // twice.
    QSet<QString> parametersUsed;
    for (QAction *entry : synthVcEntries(host.menu(0))) {
        const QString value = entry->property(EditorPartsMenu::ValueProperty).toString();
        // Only the first bar separates the two halves. In "5|SYNTH_OSC_AMP_LFO_DEPTH|1" it is at
        // position 1, so left(1) is "5" and mid(2) is the parameter with its own bar intact. A
        // position of -1 (no bar) or 0 (no index) fails the check that follows.
        const int bar = int(value.indexOf(QLatin1Char('|')));
        QVERIFY2(bar > 0, qPrintable(value));
        QVERIFY2(indexes.contains(value.left(bar)), qPrintable(value));
        QVERIFY2(parameters.contains(value.mid(bar + 1)), qPrintable(value));
        QVERIFY2(!seen.contains(value), qPrintable(value));
        seen.insert(value);
        parametersUsed.insert(value.mid(bar + 1));
    }
    // The menu reaches every parameter the table names.
    QCOMPARE(parametersUsed.size(), int(parameters.size()));
    // The names for the whole oscillator group must be the tail of the parameter table, from
    // position 85 to its end and in the same order. A name inserted earlier in the table shifts
    // this position as well as the numbers sent.
    QCOMPARE(SynthVirtualControllerUnitWidget::oscAllIdNames(), parameters.mid(85));
}

void TestSynthVirtualControllerUnit::chooseDestination_data()
{
    QTest::addColumn<bool>("poppedUp");
    QTest::newRow("menu made on request") << false;
    QTest::newRow("menu made when it pops up") << true;
}

// Noise > Amp > LFO2 Depth as a user chooses it: the parameter heard before
// the index, one undo step that undo and redo apply as a whole.
void TestSynthVirtualControllerUnit::chooseDestination()
{
    QFETCH(bool, poppedUp);
    SynthVcHost host;
    EditorPartsMenuButton *button = host.button(7);
    QCOMPARE(button->text(), QStringLiteral("Synth1 > Porta Time"));
    if (poppedUp) {
        QMenu *root = button->menu();
        // Loading the host's values has set the button text but has not filled the menu. Fetching
        // it with menu() leaves it empty, whereas valueMenu(), which the host's menu() uses, would
        // fill it and spoil this case.
        QVERIFY(root && root->actions().isEmpty());
        root->popup(QPoint(0, 0));
        QVERIFY(QTest::qWaitForWindowExposed(root));
        // The entries made during the popup already carry the check marks of the destination
        // loaded earlier, including the one on the sub-menu entry.
        QCOMPARE(synthVcCheckedTexts(root), (QStringList{"Synth1", "Porta Time"}));
        root->hide();
    }
    QAction *entry = synthVcAction(host.menu(7), {"Noise", "Amp", "LFO2 Depth"});
    QVERIFY(entry);

    const tedtest::StepEffects chosen = m_rig.effectsOf(host.owner, [entry] { entry->trigger(); });
    // The texts are sent as numbers: "SYNTH_OSC_AMP_LFO_DEPTH|1" as 54 and index "5" as 5. The
    // list is compared in order, so sending the index first would fail even with the same two
    // messages.
    QCOMPARE(chosen.heard, (QList<QByteArray>{synthVcMessage(kSynthVcDestinationId, 7, 54),
                                              synthVcMessage(kSynthVcIndexId, 7, 5)}));
    QCOMPARE(chosen.undoSteps, 1);
    QCOMPARE(chosen.changedPaths, (QStringList{synthVcIndexPath(7), synthVcDestinationPath(7)})); // path order
    QCOMPARE(host.stored(synthVcDestinationPath(7)), QStringLiteral("SYNTH_OSC_AMP_LFO_DEPTH|1"));
    QCOMPARE(host.stored(synthVcIndexPath(7)), QStringLiteral("5"));
    QCOMPARE(button->text(), QStringLiteral("Noise > Amp > LFO2 Depth"));
    QVERIFY(entry->isChecked());
    // Slot 0 keeps its destination.
    QCOMPARE(host.stored(synthVcIndexPath(0)), QStringLiteral("0"));
    QCOMPARE(host.button(0)->text(), QStringLiteral("Synth1 > Porta Time"));

    // One undo has to bring back both halves. Had each been a step of its own, the index would
    // still be "5" or the parameter still the new one after this call.
    host.owner.undoCurrentData();
    QCOMPARE(host.stored(synthVcDestinationPath(7)), QStringLiteral("SYNTH_OSC_PORTAMENTO_TIME"));
    QCOMPARE(host.stored(synthVcIndexPath(7)), QStringLiteral("0"));
    QCOMPARE(button->text(), QStringLiteral("Synth1 > Porta Time"));
    QVERIFY(host.owner.canRedo());

    host.owner.redoCurrentData();
    QCOMPARE(host.stored(synthVcDestinationPath(7)), QStringLiteral("SYNTH_OSC_AMP_LFO_DEPTH|1"));
    QCOMPARE(host.stored(synthVcIndexPath(7)), QStringLiteral("5"));
    QCOMPARE(button->text(), QStringLiteral("Noise > Amp > LFO2 Depth"));
}

// Default resets the index before the parameter, each its own undo step.
void TestSynthVirtualControllerUnit::defaultOrder()
{
    // Both halves differ from their defaults, so each reset is a real change that can be heard and
    // undone.
    SynthVcHost host({{synthVcIndexPath(0), QStringLiteral("3")},
                      {synthVcDestinationPath(0), QStringLiteral("SYNTH_OSC_AMP_LEVEL")}});
    EditorPartsMenuButton *button = host.button(0);
    QCOMPARE(button->text(), QStringLiteral("PCM2 > Amp > Volume"));
    // "Default" is in the button's context menu, which is separate from the menu of destinations.
    QAction *defaultAction = tedtest::actionWithText(button->contextMenu()->actions(), QStringLiteral("Default"));
    QVERIFY(defaultAction);

    const tedtest::StepEffects reset = m_rig.effectsOf(host.owner, [defaultAction] { defaultAction->trigger(); });
    // The order is the reverse of choosing an entry: index first, then parameter. Both defaults
    // are sent as 0, so only the ids tell the two messages apart.
    QCOMPARE(reset.heard, (QList<QByteArray>{synthVcMessage(kSynthVcIndexId, 0, 0),
                                             synthVcMessage(kSynthVcDestinationId, 0, 0)}));
    QCOMPARE(reset.undoSteps, 2);
    QCOMPARE(host.stored(synthVcIndexPath(0)), QStringLiteral("0"));
    QCOMPARE(host.stored(synthVcDestinationPath(0)), QStringLiteral("SYNTH_OSC_PORTAMENTO_TIME"));
    QCOMPARE(button->text(), QStringLiteral("Synth1 > Porta Time"));

    // Two undos bring the pair back, the parameter first.
    host.owner.undoCurrentData();
    QCOMPARE(host.stored(synthVcDestinationPath(0)), QStringLiteral("SYNTH_OSC_AMP_LEVEL"));
    QCOMPARE(host.stored(synthVcIndexPath(0)), QStringLiteral("0"));
    // The last step is undone first, which leaves the old parameter with the default index for a
    // moment: 0 with SYNTH_OSC_AMP_LEVEL. That pair is itself an entry, so the button shows Synth1
    // and not "/ERROR". The second undo sets the index back to 3, which is PCM2.
    QCOMPARE(button->text(), QStringLiteral("Synth1 > Amp > Volume"));
    host.owner.undoCurrentData();
    QCOMPARE(host.stored(synthVcIndexPath(0)), QStringLiteral("3"));
    QCOMPARE(button->text(), QStringLiteral("PCM2 > Amp > Volume"));
}

void TestSynthVirtualControllerUnit::storedPairs_data()
{
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QString>("shown");

    QTest::newRow("ext original key") << "0" << "SYNTH_EXT_OSC_ORIGINAL_KEY" << "Ext > OSC > Original Key";
    QTest::newRow("synth2 filter lfo2") << "1" << "SYNTH_OSC_FILTER_LFO_DEPTH|1" << "Synth2 > Filter > LFO2 Depth";
    QTest::newRow("all rel2 lv") << "6" << "SYNTH_OSC_ENVELOPE_RELEASE2_LEVEL_ALL_ID"
                                 << "All OSC > F&&A Env > Rel2 Lv";
    QTest::newRow("lfo2 rate") << "1" << "SYNTH_LFO_RATE" << "LFO2 > Rate";
    QTest::newRow("dsp 3") << "0" << "DSP_DSP_PARAMETER7|2" << "DSP > Parameter3";
    // From here on the pairs match no menu entry, even where the parameter alone does.
    // SYNTH_EXT_OSC_ORIGINAL_KEY exists only with index 0, not with Ext's own 4, and
    // SYNTH_LFO_RATE goes with 0 or 1, so 2 finds nothing. A lookup by parameter alone would
    // wrongly give these a path.
    QTest::newRow("index 7") << "7" << "SYNTH_OSC_AMP_LEVEL" << "/ERROR";
    QTest::newRow("ext key at its oscillator") << "4" << "SYNTH_EXT_OSC_ORIGINAL_KEY" << "/ERROR";
    QTest::newRow("noise porta") << "5" << "SYNTH_OSC_PORTAMENTO_TIME" << "/ERROR";
    QTest::newRow("pcm1 pwm") << "2" << "SYNTH_OSC_PWM_PULSE_WIDTH" << "/ERROR";
    QTest::newRow("all at an oscillator") << "0" << "SYNTH_OSC_PORTAMENTO_TIME_ALL_ID" << "/ERROR";
    QTest::newRow("lfo 3") << "2" << "SYNTH_LFO_RATE" << "/ERROR";
}

// A stored pair shows the path of its entry, or "/ERROR" with nothing
// stored, sent or recorded.
void TestSynthVirtualControllerUnit::storedPairs()
{
    QFETCH(QString, index);
    QFETCH(QString, parameter);
    QFETCH(QString, shown);
    SynthVcHost host({{synthVcIndexPath(7), index}, {synthVcDestinationPath(7), parameter}});
    // An unknown pair must survive loading unchanged: the button reports the error while the
    // container keeps both texts as they were.
    QCOMPARE(host.stored(synthVcIndexPath(7)), index);
    QCOMPARE(host.stored(synthVcDestinationPath(7)), parameter);
    QCOMPARE(host.button(7)->text(), shown);

    const tedtest::StepEffects loaded = m_rig.effectsOf(host.owner, [&host] { host.owner.loadAllPartValues(); });
    QVERIFY(loaded.none());
    QCOMPARE(host.button(7)->text(), shown);
    QCOMPARE(host.button(0)->text(), QStringLiteral("Synth1 > Porta Time"));
    // No entry stays checked for an unknown pair.
    const bool known = shown != QLatin1String("/ERROR");
    // The value string is asked for before anything requests the menu, so it has to come from the
    // loaded pair alone. The next line then makes the menu and looks at its check marks.
    QCOMPARE(!host.button(7)->valueString().isEmpty(), known);
    QCOMPARE(!synthVcCheckedTexts(host.menu(7)).isEmpty(), known);
    // For an unknown pair the empty value string already makes the left side false, whatever
    // currentAction returns. For a known pair both must be present.
    QCOMPARE(host.button(7)->partsMenu()->currentAction() != nullptr && !host.button(7)->valueString().isEmpty(),
             known);
}

// "All OSC" shows until the slot runs, then as the model in use says; with
// no model it stays as it is; a stored "All OSC" destination shows its path
// while the sub-menu is hidden.
void TestSynthVirtualControllerUnit::allOscVisibility()
{
    using kez::dman::data::KeyboardInfo;
    // The two lookups differ by one in the second argument and lie on either side of the change:
    // the first model hides "All OSC", the second shows it. The check makes sure both are found
    // and are distinct entries.
    const KeyboardInfo *early = KeyboardInfo::find(QStringLiteral("QZ-N5"), 24743);
    const KeyboardInfo *late = KeyboardInfo::find(QStringLiteral("QZ-N5"), 24744);
    QVERIFY(early && late && early != late);

    SynthVcHost host({{synthVcIndexPath(0), QStringLiteral("6")},
                      {synthVcDestinationPath(0), QStringLiteral("SYNTH_OSC_ENVELOPE_ATTACK_TIME_ALL_ID")}});
    SynthVirtualControllerUnitWidget *unit = host.unit(0);
    QAction *allOsc = synthVcAction(host.menu(0), {"All OSC"});
    QVERIFY(allOsc);
    QVERIFY(allOsc->isVisible());

    {
        SynthVcModelScope model(early);
        unit->setAllOscMenuVisibleByKeyboard();
        QVERIFY(!allOsc->isVisible());
    }
    {
        // With no model the call must leave the state alone. It is tried after hiding and again
        // after showing, because a fallback to one fixed state would pass in only one of the two
        // places.
        SynthVcModelScope model(nullptr);
        unit->setAllOscMenuVisibleByKeyboard();
        QVERIFY(!allOsc->isVisible());
    }
    // Hidden, the entries stay: the stored destination shows its path.
    QVERIFY(m_rig.effectsOf(host.owner, [&host] { host.owner.loadAllPartValues(); }).none());
    QCOMPARE(host.button(0)->text(), QStringLiteral("All OSC > F&&A Env > Atk Time"));
    QCOMPARE(synthVcEntries(allOsc->menu()).size(), 10);
    {
        SynthVcModelScope model(late);
        unit->setAllOscMenuVisibleByKeyboard();
        QVERIFY(allOsc->isVisible());
    }
    {
        SynthVcModelScope model(nullptr);
        unit->setAllOscMenuVisibleByKeyboard();
        QVERIFY(allOsc->isVisible());
    }
    // The other slot's menu follows only its own slot.
    QVERIFY(synthVcAction(host.menu(7), {"All OSC"})->isVisible());
}

void TestSynthVirtualControllerUnit::menuMadeLate_data()
{
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("parameter");
    // The flag picks the model and is independent of the pair, so a hidden sub-menu is tested both
    // with a destination inside it and with an unknown pair.
    QTest::addColumn<bool>("early"); // a model without "All OSC" in use
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QString>("shown");

    QTest::newRow("synth2 filter lfo2") << "1" << "SYNTH_OSC_FILTER_LFO_DEPTH|1" << false
                                        << QStringList{"Synth2", "Filter", "LFO2 Depth"}
                                        << "Synth2 > Filter > LFO2 Depth";
    QTest::newRow("pcm2 pitch env depth") << "3" << "SYNTH_OSC_PITCH_ENVELOPE_DEPTH" << false
                                          << QStringList{"PCM2", "OSC", "Env", "Depth"} << "PCM2 > OSC > Env > Depth";
    QTest::newRow("all rel2 lv, hidden") << "6" << "SYNTH_OSC_ENVELOPE_RELEASE2_LEVEL_ALL_ID" << true
                                         << QStringList{"All OSC", "F&&A Env", "Rel2 Lv"}
                                         << "All OSC > F&&A Env > Rel2 Lv";
    QTest::newRow("dsp 8") << "0" << "DSP_DSP_PARAMETER7|7" << false << QStringList{"DSP", "Parameter8"}
                           << "DSP > Parameter8";
    // Index 7 belongs to no entry, so the menu made late must come out without a single check
    // mark.
    QTest::newRow("unknown, hidden") << "7" << "SYNTH_OSC_AMP_LEVEL" << true << QStringList() << "/ERROR";
}

// A stored pair loaded and the model's say taken before the menu exists:
// the button shows the path, and the menu made when it pops up holds the
// same entries, checks and visibility as one made before loading.
void TestSynthVirtualControllerUnit::menuMadeLate()
{
    QFETCH(QString, index);
    QFETCH(QString, parameter);
    QFETCH(bool, early);
    QFETCH(QStringList, checked);
    QFETCH(QString, shown);
    using kez::dman::data::KeyboardInfo;
    // Declared before both hosts, so the model stays in use until they are destroyed and is
    // restored only afterwards.
    SynthVcModelScope model(KeyboardInfo::find(QStringLiteral("QZ-N5"), early ? 24743 : 24744));
    QVERIFY(kez::dman::data::currentKeyboardInfo());

    // Made first: the menu exists before the pair is loaded.
    SynthVcHost madeFirst;
    // Called only for its effect: it fills the menu now, so that the visibility call and the load
    // below act on existing entries.
    madeFirst.menu(7);
    madeFirst.unit(7)->setAllOscMenuVisibleByKeyboard();
    madeFirst.container.setValues({{synthVcIndexPath(7), index}, {synthVcDestinationPath(7), parameter}});
    madeFirst.owner.loadAllPartValues();

    SynthVcHost late({{synthVcIndexPath(7), index}, {synthVcDestinationPath(7), parameter}});
    // The menu has no entries yet, so the unit has to remember the answer and apply it when they
    // are made. The visibility check after the popup depends on that.
    late.unit(7)->setAllOscMenuVisibleByKeyboard();
    EditorPartsMenuButton *button = late.button(7);
    QMenu *root = button->menu();
    // Checked after loading and after the visibility call, to prove that neither fills the menu.
    // The text and value comparisons that follow thus come from a button without entries.
    QVERIFY(root && root->actions().isEmpty());
    QCOMPARE(button->text(), shown);
    QCOMPARE(button->text(), madeFirst.button(7)->text());
    QCOMPARE(button->valueString(), madeFirst.button(7)->valueString());

    root->popup(QPoint(0, 0));
    QVERIFY(QTest::qWaitForWindowExposed(root));
    QCOMPARE(synthVcCheckedTexts(root), checked);
    // Compares the two ways of building the menu as a whole, so a difference in an entry that the
    // explicit checks don't name still shows.
    QCOMPARE(tedtest::menuEntryStates(root), tedtest::menuEntryStates(madeFirst.menu(7)));
    QCOMPARE(synthVcAction(root, {"All OSC"})->isVisible(), !early);
    QCOMPARE(button->text(), shown);
    root->hide();
}

// The four parts at the slot's block, in registration order; category 9.
void TestSynthVirtualControllerUnit::partPaths()
{
    SynthVcHost host;
    for (int slot : {0, 7}) {
        SynthVirtualControllerUnitWidget *unit = host.unit(slot);
        QCOMPARE(unit->psCategory(), PS::Synth);
        QStringList paths;
        for (auto *part : unit->parts())
            paths << unit->partsKey(part->widget());
        // The order is part of the contract: the index part stands second, and the two checks
        // below reach it by position 1.
        QCOMPARE(paths, (QStringList{synthVcDestinationPath(slot), synthVcIndexPath(slot),
                                     synthVcPath(slot, "SYNTH_CONTROLLER_SOURCE"),
                                     synthVcPath(slot, "SYNTH_CONTROLLER_DEPTH")}));
        QVERIFY(qobject_cast<kez::ted::gui::EditorPartsHidden *>(unit->parts().at(1)->widget()));
        // The host is never shown, so isVisible would be false for any part. isVisibleTo asks
        // whether the part would appear once the unit is shown, which is the real question for a
        // hidden one.
        QVERIFY(!unit->parts().at(1)->widget()->isVisibleTo(unit));
    }
    QCOMPARE(host.unit(7)->findChild<kez::ted::gui::LookupComboBox *>(QStringLiteral("source"))->itemText(0),
             QStringLiteral("OFF"));
    // A depth edit is an ordinary part's: stored, sent, one step.
    auto *depth = host.unit(7)->findChild<kez::ted::gui::EditorPartsDial2 *>(QStringLiteral("depth"));
    // The dial's value goes out as it is, 200 for 200, with no offset or table in between.
    const tedtest::StepEffects edited = m_rig.effectsOf(host.owner, [depth] { depth->setValue(200); });
    QCOMPARE(edited.heard, QList<QByteArray>{synthVcMessage(102, 7, 200)});
    QCOMPARE(edited.undoSteps, 1);
    QCOMPARE(edited.changedPaths, QStringList{synthVcPath(7, "SYNTH_CONTROLLER_DEPTH")});
}

void TestSynthVirtualControllerUnit::form_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("inside");
    // Two policies packed into one number. Qt has Fixed as 0 and Preferred as 5, so preferredFixed
    // is 500, fixedPreferred is 5 and fixedFixed is 0. Since 0 is a real combination, -1 has to
    // mean that the policy is not checked.
    QTest::addColumn<int>("policy"); // horizontal * 100 + vertical QSizePolicy::Policy, -1 when free
    QTest::addColumn<QSize>("minimum"); // checked with `maximum` when valid
    QTest::addColumn<QSize>("maximum");

    const QString part = QStringLiteral("kez::ted::gui::");
    const int preferredFixed = QSizePolicy::Preferred * 100 + QSizePolicy::Fixed;
    const int fixedPreferred = QSizePolicy::Fixed * 100 + QSizePolicy::Preferred;
    const int fixedFixed = QSizePolicy::Fixed * 100 + QSizePolicy::Fixed;
    // A default QSize is -1 by -1 and so invalid, which makes the test skip both size checks. A
    // size with a 0 in it, such as 40 by 0, is valid and is compared.
    const QSize none;
    QTest::newRow("label_2") << "label_2" << timbretest::CaptionLabelClass << "Source" << "" << -1 << none << none;
    QTest::newRow("label_3") << "label_3" << timbretest::CaptionLabelClass << "Dest" << "" << -1 << none << none;
    QTest::newRow("source") << "source" << part + "LookupComboBox" << "" << "" << preferredFixed << none << none;
    QTest::newRow("destination") << "destination" << part + "EditorPartsMenuButton" << "" << "" << fixedFixed
                                 << QSize(200, 24) << QSize(200, 24);
    // Equal minimum and maximum pin a dimension. Here the width is held at 40 while the height
    // runs from 0 to Qt's limit. For the depth dial it is the other way round, with the height
    // held at 32.
    QTest::newRow("widget") << "widget" << timbretest::PanelClass << "" << "" << fixedPreferred << QSize(40, 0)
                            << QSize(40, QWIDGETSIZE_MAX);
    QTest::newRow("depth") << "depth" << part + "EditorPartsDial2" << "" << "widget" << -1 << QSize(0, 32)
                           << QSize(QWIDGETSIZE_MAX, 32);
    QTest::newRow("label") << "label" << timbretest::CaptionLabelClass << "Depth" << "widget" << -1 << none << none;
}

// Object, class, text, place, size policy and fixed sizes of the form.
void TestSynthVirtualControllerUnit::form()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, text);
    QFETCH(QString, inside);
    QFETCH(int, policy);
    QFETCH(QSize, minimum);
    QFETCH(QSize, maximum);

    // The form is set up on a plain widget, so the values come from the form alone and not from
    // anything the unit's constructor adds.
    QWidget page;
    Ui::SynthVirtualControllerUnitWidget ui;
    ui.setupUi(&page);
    const QString mismatch = timbretest::formMismatch(page, name, className, text, inside);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    auto *widget = page.findChild<QWidget *>(name);
    if (policy >= 0)
        QCOMPARE(widget->sizePolicy().horizontalPolicy() * 100 + widget->sizePolicy().verticalPolicy(), policy);
    if (minimum.isValid()) {
        QCOMPARE(widget->minimumSize(), minimum);
        QCOMPARE(widget->maximumSize(), maximum);
    }
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        // Only the caption named "label", the one inside the panel, is centred. The other two
        // captions sit against the right edge.
        const Qt::Alignment expected = name == QLatin1String("label") ? Qt::AlignCenter
                                                                      : Qt::AlignRight | Qt::AlignVCenter;
        QCOMPARE(label->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask), expected);
    }
}

// The form's size, name and grid; a placed slot and its open menu grabbed.
void TestSynthVirtualControllerUnit::formSize()
{
    const QString mismatch = timbretest::formSetupMismatch<Ui::SynthVirtualControllerUnitWidget>(
            QStringLiteral("SynthVirtualControllerUnitWidget"), QSize(458, 105));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // Built without an owner, to show that the unit itself takes on the size and grid of its form.
    SynthVirtualControllerUnitWidget plain(3);
    QCOMPARE(plain.size(), QSize(458, 105));
    auto *grid = qobject_cast<QGridLayout *>(plain.layout());
    QVERIFY(grid);
    QCOMPARE(grid->spacing(), 4);
    QCOMPARE(grid->contentsMargins(), QMargins(2, 2, 2, 2));

    // A loaded destination makes the grabs show a checked path: Synth2 > Filter > LFO2 Depth is
    // marked in the root and in the Filter sub-menu opened later.
    SynthVcHost host({{synthVcIndexPath(7), QStringLiteral("1")},
                      {synthVcDestinationPath(7), QStringLiteral("SYNTH_OSC_FILTER_LFO_DEPTH|1")}});
    SynthVirtualControllerUnitWidget *unit = host.unit(7);
    // Without a parent the unit becomes a window of its own and can be shown and grabbed while the
    // owner stays hidden. Reparenting hides a widget, so show() has to come after it.
    unit->setParent(nullptr);
    unit->resize(458, 105);
    unit->show();
    QVERIFY(QTest::qWaitForWindowExposed(unit));
    QCOMPARE(host.button(7)->size(), QSize(200, 24));
    QVERIFY(!tedtest::saveGrab(*unit, QStringLiteral("synthvirtualcontrollerunit")).isEmpty());

    QMenu *root = host.menu(7);
    root->popup(host.button(7)->mapToGlobal(QPoint(0, host.button(7)->height())));
    QVERIFY(QTest::qWaitForWindowExposed(root));
    QVERIFY(!tedtest::saveGrab(*root, QStringLiteral("synthvirtualcontrollermenu")).isEmpty());
    QMenu *filter = synthVcAction(root, {"Synth2", "Filter"})->menu();
    filter->popup(QPoint(0, 0));
    QVERIFY(QTest::qWaitForWindowExposed(filter));
    QVERIFY(!tedtest::saveGrab(*filter, QStringLiteral("synthvirtualcontrollerfilter")).isEmpty());
    filter->hide();
    root->hide();
    unit->hide();
    // Gives the unit back to the owner, which deletes it together with its other children. Left
    // without a parent, it would outlive the host.
    unit->setParent(&host.owner);
}

// Supplies main with the application object that widgets need, then runs the private slots. The
// generated moc code is included below because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_MAIN(TestSynthVirtualControllerUnit)
#include "tst_synthvirtualcontrollerunit.moc"
