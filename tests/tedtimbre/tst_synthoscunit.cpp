/*
 * Checks the oscillator units of a synth tone by building a host editor around them, moving a
 * control or loading a value, and comparing what was stored, what the virtual instrument heard and
 * how many undo steps arose. Tests that edit take these effects from the rig, which wraps one
 * action at a time, so building the host and earlier steps stay out of the counts. Stored values
 * are texts addressed by a path of block index, parameter name and a trailing number, while dials
 * work in positions, so several tests follow the conversion in both directions. Tests that change
 * something build their own host; the row-driven tests that merely read share one fixture across
 * their rows. The remaining tests look at the generated form, before and after the unit has set it
 * up.
 */
#include "editorpartsdial2.h"
#include "editorpartsilluminatedswitchbutton.h"
#include "editortesthost.h"
#include "formcontract.h"
#include "lookupcombobox.h"
#include "partssynchronizer.h"
#include "pslookupcombobox.h"
#include "rowsharedfixture.h"
#include "syntheditorwidget.h"
#include "synthoscampenvelopeeditorwidget.h"
#include "synthoscfilterenvelopeeditorwidget.h"
#include "synthoscpitchenvelopeeditorwidget.h"
#include "synthosctesthost.h"
#include "synthoscunitwidget.h"
#include "ui_synthoscunitwidget.h"
#include "writeblockscope.h"

#include <QPushButton>
#include <QTest>

#include <memory>

namespace PS = kez::dman::sysex::PS;
using kez::ted::data::PsDataContainer;
using kez::ted::gui::EditorPartsDial2;
using kez::ted::gui::EditorWidgetBase;
using kez::ted::gui::SynthEditorWidget;
using kez::ted::gui::SynthOscUnitWidget;

namespace {

using synthosctest::SynthOscHost;
using synthosctest::synthOscMessage;
using synthosctest::synthOscPath;

// The ten parameters that only the external unit registers, in registration order, since roles()
// compares whole lists. They are turned into paths with index -1 instead of the unit's own index,
// because they do not belong to a numbered oscillator block.
const QStringList &synthOscExtNames()
{
    static const QStringList names = {
            "SYNTH_EXT_OSC_ORIGINAL_KEY",           "SYNTH_EXT_OSC_MIC_INST_LEVEL",     "SYNTH_EXT_OSC_NOISE_GATE_THRESHOLD",
            "SYNTH_EXT_OSC_NOISE_GATE_RELEASE",     "SYNTH_EXT_OSC_PITCH_EG_TRIGGER",   "SYNTH_EXT_OSC_FILTER_EG_TRIGGER",
            "SYNTH_EXT_OSC_AMP_EG_TRIGGER",         "SYNTH_EXT_OSC_TOTAL_FILTER_EG_TRIGGER",
            "SYNTH_EXT_OSC_PITCH_SHIFTER_MODE",     "SYNTH_EXT_OSC_PITCH_SHIFTER_MIX"};
    return names;
}

// The 28 paths every unit registers at its own block, in order.
QStringList synthOscCommonPaths(int index)
{
    // Each entry already carries its trailing number, because the LFO depths for pitch, amp and
    // filter occur twice, as 0 and as 1. For index 2 the third entry becomes "2|SYNTH_OSC_TYPE|0".
    const QStringList names = {
            "SYNTH_OSC_SPLIT_WAVE_SELECT|0", "SYNTH_OSC_SPLIT_NUMBER|0", "SYNTH_OSC_TYPE|0",
            "SYNTH_OSC_PITCH_OFFSET_PITCH_KEY_CENT|0", "SYNTH_OSC_PITCH_DETUNE|0", "SYNTH_OSC_ONOFF|0",
            "SYNTH_OSC_PORTAMENTO_ONOFF|0", "SYNTH_OSC_PORTAMENTO_TIME|0", "SYNTH_OSC_LEGATO_ONOFF|0",
            "SYNTH_OSC_PITCH_KEY_FOLLOW|0", "SYNTH_OSC_PITCH_KEY_FOLLOW_BASE|0", "SYNTH_OSC_PITCH_LFO_DEPTH|0",
            "SYNTH_OSC_PITCH_LFO_DEPTH|1", "SYNTH_OSC_PITCH_ENVELOPE_DEPTH|0", "SYNTH_OSC_AMP_LEVEL|0",
            "SYNTH_OSC_AMP_TOUCH_SENSITIVITY|0", "SYNTH_OSC_AMP_KEY_FOLLOW|0", "SYNTH_OSC_AMP_KEY_FOLLOW_BASE|0",
            "SYNTH_OSC_AMP_LFO_DEPTH|0", "SYNTH_OSC_AMP_LFO_DEPTH|1", "SYNTH_OSC_FILTER_CUTOFF|0",
            "SYNTH_OSC_FILTER_GAIN|0", "SYNTH_OSC_FILTER_TOUCH_SENSITIVITY|0", "SYNTH_OSC_FILTER_KEY_FOLLOW|0",
            "SYNTH_OSC_FILTER_KEY_FOLLOW_BASE|0", "SYNTH_OSC_FILTER_LFO_DEPTH|0", "SYNTH_OSC_FILTER_LFO_DEPTH|1",
            "SYNTH_OSC_FILTER_ENVELOPE_DEPTH|0"};
    QStringList paths;
    for (const QString &name : names)
        paths << QStringLiteral("%1|%2").arg(index).arg(name);
    return paths;
}

} // namespace

// The six oscillator units of the synth editor's shell against the virtual
// instrument: roles, converted dials, envelope windows, sync groups, form.
class TestSynthOscUnit : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase() once before the tests, cleanupTestCase() once after them, and
    // init() before each test function and again before each data row.
    void initTestCase();
    void cleanupTestCase();
    void init();

    // A slot whose name ends in _data fills the table for the slot of the same name without that
    // ending, which then runs once per row. The pairs must keep matching names, or the rows are
    // not found.
    void roles_data();
    void roles();
    void noisePortamentoLoads();
    void pitchStore_data();
    void pitchStore();
    void pitchLoad_data();
    void pitchLoad();
    void detune();
    void envelopeWindows();
    void syncGroups();
    void form_data();
    void form();
    void formSizes();
    void keyFonts();
    void grabs();

private:
    // Started once for the whole run and reset before each function and row, so messages heard in
    // one test do not count in the next.
    tedtest::InstrumentRig m_rig;
    // What the rows of roles and of form read.
    qztest::RowSharedFixture<SynthOscHost> m_rolesHost;
    qztest::RowSharedFixture<timbretest::SetUpForm<Ui::SynthOscUnitWidget>> m_form;
};

void TestSynthOscUnit::initTestCase()
{
    // If this check fails, Qt Test skips the test functions, so none of them runs without the
    // instrument.
    QVERIFY(m_rig.start());
}

void TestSynthOscUnit::cleanupTestCase()
{
    // The shared host and form live longer than a single test, so they are let go here, before the
    // instrument they were used with is stopped.
    m_rolesHost.release();
    m_form.release();
    m_rig.stop();
}

void TestSynthOscUnit::init()
{
    // This runs before each row too, so an unconditional release here would rebuild the host and
    // the form for each row and defeat the sharing.
    m_rolesHost.releaseOutsideFunction();
    m_form.releaseOutsideFunction();
    QVERIFY(m_rig.reset());
}

// The index fixes the role: 0 and 1 are synth, 2 and 3 PCM, 4 external and 5 noise. Two cases
// stand out: the sync switch belongs to index 1 alone, although index 0 has the same synth area,
// and the noise unit is the one without portamento controls.
void TestSynthOscUnit::roles_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("synthEtc");
    QTest::addColumn<bool>("syncOsc");
    QTest::addColumn<bool>("extEtc");
    QTest::addColumn<bool>("portamento");
    QTest::newRow("synth 1") << 0 << true << false << false << true;
    QTest::newRow("synth 2") << 1 << true << true << false << true;
    QTest::newRow("pcm 1") << 2 << false << false << false << true;
    QTest::newRow("pcm 2") << 3 << false << false << false << true;
    QTest::newRow("external") << 4 << false << false << true << true;
    QTest::newRow("noise") << 5 << false << false << false << false;
}

// Each unit shows the areas of its role and registers exactly their parts;
// the rows only read the shell as built, so they share one.
void TestSynthOscUnit::roles()
{
    QFETCH(int, index);
    QFETCH(bool, synthEtc);
    QFETCH(bool, syncOsc);
    QFETCH(bool, extEtc);
    QFETCH(bool, portamento);
    SynthOscUnitWidget *unit = m_rolesHost.get().unit(index);
    QCOMPARE(unit->oscIndex(), index);
    QCOMPARE(unit->psCategory(), PS::Synth);
    // isVisibleTo() asks whether the widget would show if the unit did, so the unit itself need
    // not be on screen. It also counts hidden holders in between: the sync switch sits inside
    // synthOscEtcWidget and is therefore reported hidden wherever that area is hidden.
    const auto visible = [unit](const char *name) { return unit->findChild<QWidget *>(QLatin1String(name))->isVisibleTo(unit); };
    QCOMPARE(visible("synthOscEtcWidget"), synthEtc);
    QCOMPARE(visible("syncOsc"), syncOsc);
    QCOMPARE(visible("extOscEtcWidget"), extEtc);
    QCOMPARE(visible("portamentoOn"), portamento);
    QCOMPARE(visible("portaTimeBase"), portamento);

    // The expected list follows the order of registration: the parts of the role come first, then
    // the common ones. Moving a registration in the unit makes the comparison below fail even if
    // the set of paths stays the same.
    QStringList expected;
    if (synthEtc) {
        expected << synthOscPath(index, "SYNTH_OSC_PWM_PULSE_WIDTH") << synthOscPath(index, "SYNTH_OSC_PWM_LFO_DEPTH")
                 << synthOscPath(index, "SYNTH_OSC_PWM_LFO_DEPTH", 1);
    }
    // The sync switch has an empty first field in its path, as it is one setting of the tone and
    // not one per oscillator.
    if (syncOsc)
        expected << QStringLiteral("|SYNTH_SYNC_OSC|0");
    if (extEtc) {
        for (const QString &name : synthOscExtNames())
            expected << synthOscPath(-1, name);
    }
    expected << synthOscCommonPaths(index);
    QStringList paths;
    for (auto *part : unit->parts())
        paths << unit->partsKey(part->widget());
    QCOMPARE(paths, expected);
    // Counts the parts apart from the lists above, so that a name dropped from both a list and the
    // unit is still noticed. Index 1 gives 28 + 3 + 1 = 32, the external unit 28 + 10 = 38 and the
    // noise unit 28.
    QCOMPARE(paths.size(), 28 + (synthEtc ? 3 : 0) + (syncOsc ? 1 : 0) + (extEtc ? 10 : 0));
}

// The noise unit hides its portamento switch, yet binds and loads it.
void TestSynthOscUnit::noisePortamentoLoads()
{
    // The values are put into the container when the host is built, so they reach the hidden
    // controls by the ordinary load and not by an edit.
    SynthOscHost host({{synthOscPath(5, "SYNTH_OSC_PORTAMENTO_ONOFF"), "ON"},
                       {synthOscPath(5, "SYNTH_OSC_PORTAMENTO_TIME"), "77"}});
    auto *on = host.control<kez::ted::gui::EditorPartsIlluminatedSwitchButton>(5, "portamentoOn");
    QCOMPARE(host.unit(5)->partsKey(on), synthOscPath(5, "SYNTH_OSC_PORTAMENTO_ONOFF"));
    QCOMPARE(on->valueString(), QStringLiteral("ON"));
    QCOMPARE(host.dial(5, "portamentoTime")->value(), 77);
}

// A position means (position - 256) * 48, stored as an unsigned 16-bit number, so negative values
// wrap round: position 0 is -12288, stored as 65536 - 12288 = 53248, and 255 is -48, stored as
// 65488. The top is an exception: 511 would give 255 * 48 = 12240 but stores 12288, the full 256
// steps, so that both ends of the range can be reached.
void TestSynthOscUnit::pitchStore_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("value");
    QTest::newRow("bottom") << 0 << 53248;
    QTest::newRow("below centre") << 255 << 65488;
    QTest::newRow("centre") << 256 << 0;
    QTest::newRow("below top") << 510 << 12192;
    QTest::newRow("top") << 511 << 12288;
}

// A pitch position is stored, heard and recorded as the value it means.
void TestSynthOscUnit::pitchStore()
{
    QFETCH(int, position);
    QFETCH(int, value);
    // The start value 96 differs from the value of each row, so setting the dial is a real change,
    // and it gives the undo below something definite to return to.
    SynthOscHost host({{synthOscPath(2, "SYNTH_OSC_PITCH_OFFSET_PITCH_KEY_CENT"), "96"}});
    EditorPartsDial2 *pitch = host.dial(2, "pitch");
    QCOMPARE(pitch->minimum(), 0);
    QCOMPARE(pitch->maximum(), 511);
    QCOMPARE(pitch->displayOffset(), 256);
    // The path, the message and the undo step are taken from this one call, which shows that a
    // single move of the dial writes one parameter, sends one message and can be undone in one go.
    const tedtest::StepEffects effects = m_rig.effectsOf(*host.editor, [&] { pitch->setValue(position); });
    QCOMPARE(effects.changedPaths, QStringList{synthOscPath(2, "SYNTH_OSC_PITCH_OFFSET_PITCH_KEY_CENT")});
    QCOMPARE(host.stored(synthOscPath(2, "SYNTH_OSC_PITCH_OFFSET_PITCH_KEY_CENT")), QString::number(value));
    QCOMPARE(effects.heard, QList<QByteArray>{synthOscMessage(9, 2, value)});
    QCOMPARE(effects.undoSteps, 1);
    // The part's value text is still the raw position and not the stored number; taking off the
    // display offset gives the signed figure, for example 255 - 256 = -1.
    QCOMPARE(pitch->valueString().toInt() - pitch->displayOffset(), position - 256);

    // Undo puts back the stored value and the position it means.
    const tedtest::StepEffects undone = m_rig.effectsOf(*host.editor, [&] { host.editor->undoCurrentData(); });
    QCOMPARE(host.stored(synthOscPath(2, "SYNTH_OSC_PITCH_OFFSET_PITCH_KEY_CENT")), QStringLiteral("96"));
    QCOMPARE(undone.heard, QList<QByteArray>{synthOscMessage(9, 2, 96)});
    // The dial has to follow the undo as well: 96 / 48 = 2 steps above the centre, so 256 + 2 =
    // 258.
    QCOMPARE(pitch->value(), 258);
}

// The way back from stored text to position. 65520 is -16, less than a full step of 48, and stays
// at the centre; 65488 is -48 and lands one below it. 12240 shows as 510, since 511 is kept for
// 12288 and above. Values beyond either end are held at that end: 32768 reads as -32768 and gives
// 0. The texts "abc" and "-5" both show the centre.
void TestSynthOscUnit::pitchLoad_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::newRow("zero") << "0" << 256;
    QTest::newRow("-16") << "65520" << 256;
    QTest::newRow("-48") << "65488" << 255;
    QTest::newRow("bottom") << "53248" << 0;
    QTest::newRow("just below top") << "12240" << 510;
    QTest::newRow("top") << "12288" << 511;
    QTest::newRow("above top") << "20000" << 511;
    QTest::newRow("most negative") << "32768" << 0;
    QTest::newRow("no number") << "abc" << 256;
    QTest::newRow("negative text") << "-5" << 256;
}

// A stored pitch shows at its position, nothing stored or heard.
void TestSynthOscUnit::pitchLoad()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    SynthOscHost host({{synthOscPath(3, "SYNTH_OSC_PITCH_OFFSET_PITCH_KEY_CENT"), text}});
    QCOMPARE(host.dial(3, "pitch")->value(), position);
    {
        // Moved without an edit, so that the reload below must move it back.
        kez::ted::gui::WriteBlockScope unstored(&host.container);
        // The detour must differ from the expected position, or the reload would have nothing to
        // correct and the check would prove nothing. The surrounding braces end the write block
        // before the reload is measured.
        host.dial(3, "pitch")->setValue(position == 100 ? 101 : 100);
    }
    // The reload moves the dial back, and such a move must not be taken for an edit: otherwise
    // merely showing a tone would write to it and send messages.
    const tedtest::StepEffects effects = m_rig.effectsOf(*host.editor, [&] { host.reload(3); });
    QCOMPARE(host.dial(3, "pitch")->value(), position);
    QCOMPARE(effects.changedPaths, QStringList{});
    QVERIFY(effects.none());
}

// The detune dial runs at half resolution; its top stores the attribute maximum.
void TestSynthOscUnit::detune()
{
    SynthOscHost host;
    EditorPartsDial2 *detune = host.dial(0, "pitchDetune");
    QCOMPARE(detune->minimum(), 0);
    QCOMPARE(detune->maximum(), 511);
    QCOMPARE(detune->displayOffset(), 256);
    const QString path = synthOscPath(0, "SYNTH_OSC_PITCH_DETUNE");
    // Positions are doubled when stored: 510 gives 1020 and 0 gives 0. 511 would give 1022 but
    // stores 1023, so that the maximum stays reachable. The steps share one host, so each target
    // differs from the one before it and causes a message of its own.
    const QList<QPair<int, int>> stores = {{511, 1023}, {510, 1020}, {0, 0}};
    for (const auto &[target, value] : stores) {
        // A lambda captures variables, not structured bindings (before C++20).
        const int position = target;
        const tedtest::StepEffects effects = m_rig.effectsOf(*host.editor, [&] { detune->setValue(position); });
        QCOMPARE(host.stored(path), QString::number(value));
        QCOMPARE(effects.heard, QList<QByteArray>{synthOscMessage(10, 0, value)});
    }
    // Loading halves the value and drops the remainder, so 1021 shows as 510 and 1023 as 511. Text
    // that is no number and negative text give 0, and 5000 is held at the top.
    const QList<QPair<QString, int>> loads = {{"1023", 511}, {"1021", 510}, {"x", 0}, {"-4", 0}, {"5000", 511}};
    for (const auto &[text, position] : loads) {
        host.loadInto(0, "SYNTH_OSC_PITCH_DETUNE", text);
        QCOMPARE(detune->value(), position);
    }
}

// Each Envelope button opens only its window, titled and bound to the unit's block.
void TestSynthOscUnit::envelopeWindows()
{
    // Unit 2 stands for the others here. The number in the titles is the block index counted from
    // zero, so this unit's windows say OSC2 although it is the third unit.
    SynthOscHost host;
    SynthOscUnitWidget *unit = host.unit(2);
    const QList<QPair<const char *, EditorWidgetBase *>> windows = {
            {"pitchEnvelope", unit->pitchEnvelopeEditor()},
            {"filterEnvelope", unit->filterEnvelopeEditor()},
            {"ampEnvelope", unit->ampEnvelopeEditor()}};
    const QStringList titles = {"OSC2 Pitch Envelope", "OSC2 Filter Envelope", "OSC2 Amp Envelope"};
    for (int i = 0; i < windows.size(); ++i) {
        EditorWidgetBase *window = windows.at(i).second;
        // The editors are reached through the unit, yet they must be windows of their own and not
        // be embedded in it.
        QVERIFY(window->isWindow());
        QCOMPARE(window->windowTitle(), titles.at(i));
        // The ten parts of each window register with the window and not with the unit, which is
        // why roles() does not find them in the unit's list. The prefix checked below ties each of
        // them to block 2.
        QCOMPARE(window->parts().size(), 10);
        for (auto *part : window->parts())
            QVERIFY(window->partsKey(part->widget()).startsWith(QLatin1String("2|SYNTH_OSC_")));
    }
    // All three windows are hidden before each click, so a window left open by the previous round
    // cannot pass for one opened by this button.
    for (int i = 0; i < windows.size(); ++i) {
        for (const auto &entry : windows)
            entry.second->hide();
        const tedtest::StepEffects effects = m_rig.effectsOf(*host.editor, [&] {
            QTest::mouseClick(unit->findChild<QPushButton *>(QLatin1String(windows.at(i).first)), Qt::LeftButton);
        });
        // Opening a window loads and shows values but must not store, send or record anything.
        QVERIFY(effects.none());
        for (int j = 0; j < windows.size(); ++j)
            QCOMPARE(windows.at(j).second->isVisible(), i == j);
    }
}

// Switched-on groups follow each other's edits, envelope windows included.
void TestSynthOscUnit::syncGroups()
{
    SynthOscHost host;
    kez::ted::gui::PartsSynchronizer *sync = host.editor->partsSynchronizer();
    QVERIFY(sync);
    // Groups are named by the oscillator index as text. The extra parentheses keep the commas
    // inside the braces from splitting the macro's arguments.
    QCOMPARE(sync->groupNames(), (QStringList{"0", "1", "2", "3", "4", "5"}));
    // Takes one part of the unit and one of its amp envelope window as samples. The last part of a
    // unit is a common one in each role, whereas the first may belong to the role.
    for (int osc = 0; osc < SynthEditorWidget::OscCount; ++osc) {
        SynthOscUnitWidget *unit = host.unit(osc);
        QCOMPARE(sync->groupOfPart(unit->parts().constLast()), QString::number(osc));
        QCOMPARE(sync->groupOfPart(unit->ampEnvelopeEditor()->parts().constFirst()), QString::number(osc));
    }
    // The first parts of units 0 and 1 are both the PWM pulse width, so this shows that the pair
    // is allowed to follow each other.
    QVERIFY(!sync->isExcludedFromSync(host.unit(0)->parts().constFirst(), host.unit(1)->parts().constFirst()));
    // Two groups have to be on for an edit to travel, as one switched-on group has no partner to
    // pass it to.
    sync->setSyncState("0", true);
    sync->setSyncState("1", true);

    // The edit is made in group 1 and has to reach group 0 as well: both blocks are stored, both
    // are sent, and the other dial moves. The messages are looked up one by one, so their order is
    // left open.
    const tedtest::StepEffects cutoff = m_rig.effectsOf(*host.editor, [&] { host.dial(1, "filterCutoff")->setValue(40); });
    QCOMPARE(cutoff.changedPaths, (QStringList{synthOscPath(0, "SYNTH_OSC_FILTER_CUTOFF"), synthOscPath(1, "SYNTH_OSC_FILTER_CUTOFF")}));
    QCOMPARE(cutoff.heard.size(), 2);
    QVERIFY(cutoff.heard.contains(synthOscMessage(25, 0, 40)));
    QVERIFY(cutoff.heard.contains(synthOscMessage(25, 1, 40)));
    QCOMPARE(host.dial(0, "filterCutoff")->value(), 40);

    // The same edit through an envelope window, which shows that the windows belong to the groups
    // just as the units do.
    auto *attack = host.unit(1)->ampEnvelopeEditor()->findChild<EditorPartsDial2 *>(QStringLiteral("attackTime"));
    const tedtest::StepEffects amp = m_rig.effectsOf(*host.editor, [&] { attack->setValue(33); });
    QCOMPARE(amp.changedPaths, (QStringList{synthOscPath(0, "SYNTH_OSC_AMP_ENVELOPE_ATTACK_TIME"),
                                           synthOscPath(1, "SYNTH_OSC_AMP_ENVELOPE_ATTACK_TIME")}));
    QCOMPARE(host.unit(0)->ampEnvelopeEditor()->findChild<EditorPartsDial2 *>(QStringLiteral("attackTime"))->value(), 33);

    // With group 0 off, group 1 is still on but alone, so the new value 90 stays in block 1 and
    // the dial of unit 0 keeps the 40 it received earlier.
    sync->setSyncState("0", false);
    const tedtest::StepEffects alone = m_rig.effectsOf(*host.editor, [&] { host.dial(1, "filterCutoff")->setValue(90); });
    QCOMPARE(alone.changedPaths, QStringList{synthOscPath(1, "SYNTH_OSC_FILTER_CUTOFF")});
    QCOMPARE(alone.heard, QList<QByteArray>{synthOscMessage(25, 1, 90)});
    QCOMPARE(host.dial(0, "filterCutoff")->value(), 40);
}

// Each row holds the object name, the class, the text and the object name of the holder. The
// holders matter beyond layout: portamentoTime sits in portaTimeBase, so hiding that panel for the
// noise unit takes the dial with it. The names are plain strings looked up at run time, so
// renaming an object in the form shows up here and not when compiling.
void TestSynthOscUnit::form_data()
{
    const QString dial = QStringLiteral("kez::ted::gui::EditorPartsDial2");
    const QString lamp = QStringLiteral("kez::ted::gui::EditorPartsIlluminatedSwitchButton");
    const QString lookup = QStringLiteral("kez::ted::gui::LookupComboBox");
    const QString box = QString::fromLatin1(timbretest::GroupBoxClass);
    const QString plain = QString::fromLatin1(timbretest::PanelClass);
    const QList<QStringList> rows = {
            {"basicGroupBox", box, "", ""},
            {"oscOn", lamp, "OSC ON", "basicGroupBox"},
            {"legatoOn", lamp, "Legato", "basicGroupBox"},
            {"portamentoOn", lamp, "Porta", "basicGroupBox"},
            {"portaTimeBase", plain, "", "basicGroupBox"},
            {"portamentoTime", dial, "", "portaTimeBase"},
            {"splitNumberLabel", timbretest::CaptionLabelClass, "Wave", "basicGroupBox"},
            {"splitWaveSelect", lookup, "", "basicGroupBox"},
            {"splitNumber", "kez::ted::gui::PsLookupComboBox", "", "basicGroupBox"},
            {"type", lookup, "", "basicGroupBox"},
            {"bottomWidget", plain, "", ""},
            {"groupBox_5", box, "Pitch", "bottomLeftWidget"},
            {"pitchGroupBox", box, "", "groupBox_5"},
            {"pitch", dial, "", "pitchGroupBox"},
            {"pitchDetune", dial, "", "pitchGroupBox"},
            {"pitchEnvelopeDepth", dial, "", "pitchGroupBox"},
            {"pitchKeyFollowBase", lookup, "", "pitchGroupBox"},
            {"pitchEnvelope", "QPushButton", "Envelope", "groupBox_5"},
            {"groupBox_4", box, "Filter", "bottomLeftWidget"},
            {"filterGroupBox", box, "", "groupBox_4"},
            {"gain", lookup, "", "filterGroupBox"},
            {"filterCutoff", dial, "", "filterGroupBox"},
            {"filterEnvelope", "QPushButton", "Envelope", "groupBox_4"},
            {"groupBox_7", box, "Amp", "bottomLeftWidget"},
            {"ampGroupBox", box, "", "groupBox_7"},
            {"ampLevel", dial, "", "ampGroupBox"},
            {"ampEnvelope", "QPushButton", "Envelope", "groupBox_7"},
            {"synthOscEtcWidget", plain, "", "bottomRightWidget"},
            {"groupBox", box, "PWM", "synthOscEtcWidget"},
            {"pwmPulseWidth", dial, "", "groupBox"},
            {"syncOsc", lamp, "Sync OSC", "synthOscEtcWidget"},
            {"extOscEtcWidget", plain, "", "bottomRightWidget"},
            {"groupBox_2", box, "", "extOscEtcWidget"},
            {"originalKey", lookup, "", "groupBox_2"},
            {"micInstLevel", dial, "", "groupBox_2"},
            {"groupBox_6", box, "NoiseGate", "extOscEtcWidget"},
            {"noiseGateThreashold", dial, "", "groupBox_6"},
            {"noiseGateRelease", dial, "", "groupBox_6"},
            {"groupBox_8", box, "EG Trigger", "extOscEtcWidget"},
            {"filterEgTrigger", lamp, "Filter", "groupBox_8"},
            {"pitchEgTrigger", lamp, "Pitch", "groupBox_8"},
            {"ampEgTrigger", lamp, "Amp", "groupBox_8"},
            {"totalFilterEgTrigger", lamp, "T-Filter", "groupBox_8"},
            {"groupBox_9", box, "Pitch Shifter", "extOscEtcWidget"},
            {"pitchShifterMode", lookup, "", "groupBox_9"},
            {"pitchShifterMix", dial, "", "groupBox_9"},
    };
    timbretest::addFormTable(rows);
}

// The form's widgets, their classes, texts and holders right after setupUi;
// the rows share one set-up form, which they only read.
void TestSynthOscUnit::form()
{
    // The helper returns an empty text when the row fits. Comparing with an empty string makes a
    // failure print the mismatch itself.
    QCOMPARE(timbretest::formTableRowMismatch(m_form.get().page), QString());
}

// Size, dial and lamp sizes, the key boxes' first font.
void TestSynthOscUnit::formSizes()
{
    QCOMPARE((timbretest::formSetupMismatch<Ui::SynthOscUnitWidget>(QStringLiteral("SynthOscUnitWidget"), QSize(585, 371))),
             QString());
    // The form is set up on a bare page without a unit, so these are the form's own sizes and
    // fonts, before the unit's constructor or set-up can change them.
    QWidget page;
    Ui::SynthOscUnitWidget ui;
    ui.setupUi(&page);
    const QList<EditorPartsDial2 *> dials = page.findChildren<EditorPartsDial2 *>();
    // Without the fixed count the loop below would pass on an empty list, for instance if the
    // dials were no longer of this class.
    QCOMPARE(dials.size(), 25);
    for (EditorPartsDial2 *dial : dials) {
        QCOMPARE(dial->minimumSize(), QSize(30, 30));
        QCOMPARE(dial->maximumSize(), QSize(30, 30));
    }
    // These lamps have a fixed size. The casts give the list one element type, so that the loop
    // can treat them as plain widgets.
    for (QWidget *lamp : {static_cast<QWidget *>(ui.oscOn), static_cast<QWidget *>(ui.legatoOn),
                          static_cast<QWidget *>(ui.portamentoOn)}) {
        QCOMPARE(lamp->minimumSize(), QSize(60, 20));
        QCOMPARE(lamp->maximumSize(), QSize(60, 20));
    }
    // These lamps are fixed in height only: QWIDGETSIZE_MAX is Qt's value for no upper limit, so
    // their width follows the layout.
    for (QWidget *lamp : {static_cast<QWidget *>(ui.syncOsc), static_cast<QWidget *>(ui.filterEgTrigger),
                          static_cast<QWidget *>(ui.pitchEgTrigger), static_cast<QWidget *>(ui.ampEgTrigger),
                          static_cast<QWidget *>(ui.totalFilterEgTrigger)}) {
        QCOMPARE(lamp->minimumSize(), QSize(0, 20));
        QCOMPARE(lamp->maximumSize(), QSize(QWIDGETSIZE_MAX, 20));
    }
    // Courier is what the form alone asks for; keyFonts() checks that it has been replaced once
    // the unit is set up in an editor.
    for (QWidget *keyBox : {static_cast<QWidget *>(ui.pitchKeyFollowBase), static_cast<QWidget *>(ui.filterKeyFollowBase),
                            static_cast<QWidget *>(ui.ampKeyFollowBase), static_cast<QWidget *>(ui.originalKey)})
        QCOMPARE(keyBox->font().family(), QStringLiteral("Courier"));
}

// After set-up the key boxes ask for the key-name font.
void TestSynthOscUnit::keyFonts()
{
    SynthOscHost host;
    // The external unit is used because it is the one that shows originalKey. font() returns the
    // family asked for and not the one found, so the check also holds on a machine without that
    // font; the style hint then steers Qt towards a typewriter-like substitute.
    for (const char *name : {"pitchKeyFollowBase", "filterKeyFollowBase", "ampKeyFollowBase", "originalKey"}) {
        const QFont font = host.control<QWidget>(4, name)->font();
        QCOMPARE(font.family(), QStringLiteral("MS Gothic"));
        QCOMPARE(font.styleHint(), QFont::TypeWriter);
    }
}

// One unit of each role, to look at.
void TestSynthOscUnit::grabs()
{
    SynthOscHost host;
    // Index 1 is taken for the synth role because it also shows the sync switch. The pictures are
    // not compared with anything; the test fails only if saving one gives an empty result.
    for (int osc : {1, 2, 4, 5}) {
        host.unit(osc)->show();
        QVERIFY(!tedtest::saveGrab(*host.unit(osc), QStringLiteral("synthoscunit%1").arg(osc)).isEmpty());
    }
}

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestSynthOscUnit)
#include "tst_synthoscunit.moc"
