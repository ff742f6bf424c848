/*
 * Builds a synth editor page with its child windows, changes values through its widgets, and
 * compares what the container stores, what the rig hears and how many undo steps result. A
 * SynthPageHost joins a data container to an editor and loads the editor from it; an edit then
 * runs inside m_rig.effectsOf, whose result is compared. The rig is started once, reset before
 * each test function and data row, and stopped at the end. Two table-driven tests share one
 * fixture across their rows, so those rows must not change it. Small helpers build the text paths
 * and messages used as expected values, and two editor subclasses replace virtual hooks to supply
 * wave names or to observe the build order.
 */
#include "actionwithtext.h"
#include "copygroupsupport.h"
#include "defaultcontainer.h"
#include "editorpartsdial2.h"
#include "editorpartsilluminatedswitchbutton.h"
#include "editorpartsmenubutton.h"
#include "editortesthost.h"
#include "formcontract.h"
#include "grabpicture.h"
#include "keyboardinfo.h"
#include "lookupcombobox.h"
#include "parametermessage.h"
#include "psitemstringtable.h"
#include "psparameterattrib.h"
#include "pslookupcombobox.h"
#include "rowsharedfixture.h"
#include "syntheditorwidget.h"
#include "synthlfounitwidget.h"
#include "synthoscpitchenvelopeeditorwidget.h"
#include "synthoscunitwidget.h"
#include "synthpartssynchronizer.h"
#include "synthtotalfilterenvelopeeditorwidget.h"
#include "synthvirtualcontrollerunitwidget.h"
#include "ui_syntheditorwidget.h"
#include "ui_synthoscunitwidget.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace PS = kez::dman::sysex::PS;
using kez::ted::data::PsDataContainer;
using kez::ted::gui::EditorPartsDial2;
using kez::ted::gui::EditorPartsMixin;
using kez::ted::gui::SynthEditorWidget;
using kez::ted::gui::SynthOscUnitWidget;
using kez::ted::gui::SynthVirtualControllerUnitWidget;

namespace {

// The wave number the parameter editor's oscillators bind.
constexpr uint kSynthPageUiWaveItem = 3;

// "<block>|<name>|<element>"; a negative block gives the tone-level path.
QString synthPagePath(int block, const QString &name, int element = 0)
{
    // A path with a block looks like "4|SYNTH_OSC_AMP_LEVEL|0"; with block -1 and element 1 it is
    // "|NAME|1", with nothing before the first bar. The arguments are filled in one after another,
    // so a name must not hold a percent sign followed by a digit.
    return block < 0 ? QStringLiteral("|%1|%2").arg(name).arg(element)
                     : QStringLiteral("%1|%2|%3").arg(block).arg(name).arg(element);
}

// An empty block list addresses a tone-level parameter. The element comes last here so that it can
// default to 0, while parameterMessage takes it before the value; keep the swap when changing
// either call.
QByteArray synthPageMessage(int id, const QVector<ushort> &blocks, int value, uint element = 0)
{
    return qztest::parameterMessage(PS::Synth, id, blocks, element, value);
}

// An oscillator unit that binds its wave box to the wave number of the
// parameter editor, with a short list of the test's own.
class SynthPageUiWaveUnit : public SynthOscUnitWidget
{
public:
    using SynthOscUnitWidget::SynthOscUnitWidget;

protected:
    // This binding and splitNumberItemId() must name the same item, since the delegate below
    // supplies the texts for it. The block comes from oscBlock(), which gives each unit its own
    // path.
    void registerWaveParts() override { registerParts(form()->splitNumber, kSynthPageUiWaveItem, oscBlock(), 0); }
    uint splitNumberItemId() const override { return kSynthPageUiWaveItem; }
    kez::ted::data::PsItemStringTable::Delegate *createSplitNumberDelegate() override
    {
        auto *texts = new kez::ted::data::PsItemStringTable::NormalDelegate;
        // Texts and stored values pair up by position, so "Wave C" is stored as 2.
        // uiWaveNumberLinks relies on this: it picks index 2 and expects both the text "Wave C"
        // and a message with value 2.
        texts->setItems({"Wave A", "Wave B", "Wave C"}, {0, 1, 2});
        return texts;
    }
};

class SynthPageUiWaveEditor : public SynthEditorWidget
{
protected:
    // A virtual call made from the base constructor would not reach this override, so the page has
    // to create its units after construction. The index is passed on unchanged, because the unit's
    // place in oscUnits() is what the tests address.
    SynthOscUnitWidget *createOscUnit(int index) override { return new SynthPageUiWaveUnit(index, this); }
};

// A page that notes what exists when its layout hook runs.
class SynthPageArrangingEditor : public SynthEditorWidget
{
public:
    int arrangeCalls = 0;
    QStringList missingAtArrange;
    // Starts at -1 so that a hook that was not run cannot be mistaken for one that found no copy
    // actions.
    int copyActionsAtArrange = -1;

protected:
    // Findings are collected rather than asserted, because a failed QVERIFY returns just from the
    // function it stands in. The test compares the list with an empty one, so a failure names what
    // was missing.
    void arrangeUnits() override
    {
        ++arrangeCalls;
        if (m_oscUnits.size() != OscCount)
            missingAtArrange << "oscillator units";
        if (m_lfoUnits.size() != LfoCount)
            missingAtArrange << "LFO units";
        if (!m_totalFilterEnvelopeEditor)
            missingAtArrange << "total-filter envelope";
        // The pointer is tested first, since findChildren would otherwise be called through a null
        // window.
        if (!m_virtualControllerWindow
            || m_virtualControllerWindow->findChildren<SynthVirtualControllerUnitWidget *>().size()
                    != VirtualControllerCount)
            missingAtArrange << "virtual controllers";
        if (!m_ui->egRetrigger->isBound() || !m_ui->lfo2Depth->isBound())
            missingAtArrange << "total-filter parts";
        if (m_ui->totalFilterKeyFollowBase->font().family() != QLatin1String("MS Gothic"))
            missingAtArrange << "key font";
        // Sums the actions of the page and of the three group boxes, the four places where
        // copyGroups later finds copy entries. A copy group added before the layout hook would
        // make this sum greater than 0.
        copyActionsAtArrange = int(actions().size() + m_ui->oscGroupBox->actions().size()
                                   + m_ui->lfoGroupBox->actions().size()
                                   + m_ui->totalFilterGroupBox->actions().size());
    }
};

// A synth page over a whole synth set at its defaults but for the given
// values, driven and loaded as a frame does.
template <typename Editor = SynthEditorWidget>
struct SynthPageHost
{
    // Declared before the editor on purpose: members are destroyed in reverse order, so the editor
    // is gone before the container it was connected to.
    PsDataContainer container{PS::Synth};
    std::unique_ptr<Editor> editor = std::make_unique<Editor>();

    explicit SynthPageHost(const PsDataContainer::ValueMap &values = {})
    {
        // The order matters: the container gets its memory place and its values first, then the
        // editor is attached, and the parts are loaded last. Loading before filling would leave
        // the widgets without the values a test passes in, such as the "10" in overrideDefaults.
        container.setMemTypeAndNumber(PS::User, 0);
        tedtest::fillWithDefaults(container, values);
        tedtest::driveAsFrame(*editor, container);
        editor->loadAllPartValues();
    }
    // Returns null unless both the object name and the type match. The word template in the call
    // is required because the type of editor depends on a template parameter.
    template <typename T>
    T *child(const char *name) const { return editor->template findChild<T *>(QLatin1String(name)); }
    // Callers use the result without a null check, so the name has to be that of a push button in
    // the form.
    QPushButton *button(const char *name) const { return child<QPushButton>(name); }
};

} // namespace

// The synth page against the virtual instrument: the link rule of the
// oscillators, the attribute overrides, the windows, the total filter, the
// copy groups, the layout hook and the form.
class TestSynthEditor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test runs this before every data row as well as before every plain test function, which
    // is why it may not simply drop the shared fixtures.
    void init();

    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row added there. Renaming one without the other breaks the pair.
    void exclusion_data();
    void exclusion();
    void exclusionOfUnboundParts();
    void uiWaveNumberLinks();
    void overrides();
    void overrideDefaults();
    void oscillatorWindows();
    void otherWindows();
    void virtualControllerSlots();
    void totalFilterPaths_data();
    void totalFilterPaths();
    void lfoDepthsApart();
    void copyGroups();
    void editsThroughPageAndWindows();
    void arrangeHook();
    void form_data();
    void form();
    void formSettings();
    void grabs();

private:
    tedtest::InstrumentRig m_rig;
    // What the rows of totalFilterPaths and of form read.
    qztest::RowSharedFixture<SynthPageHost<>> m_totalFilterHost;
    // Built over the generated Ui class rather than over an editor, so form() judges the widgets
    // of the form alone.
    qztest::RowSharedFixture<timbretest::SetUpForm<Ui::SynthEditorWidget>> m_form;
};

void TestSynthEditor::initTestCase()
{
    // If this check fails, Qt Test runs none of the test functions, so the others can take a
    // started rig for granted.
    QVERIFY(m_rig.start());
}

void TestSynthEditor::cleanupTestCase()
{
    // The fixtures go before the rig stops, so that a shared page does not outlive the rig it was
    // tested with. The release is unconditional here, as no further rows will need them.
    m_totalFilterHost.release();
    m_form.release();
    m_rig.stop();
}

void TestSynthEditor::init()
{
    // A fixture has to survive from row to row of its own test, so this release depends on the
    // function being run. The rig, in contrast, is reset for each row so that nothing heard
    // earlier counts in the next one.
    m_totalFilterHost.releaseOutsideFunction();
    m_form.releaseOutsideFunction();
    QVERIFY(m_rig.reset());
}

void TestSynthEditor::exclusion_data()
{
    QTest::addColumn<uint>("id");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("excluded");
    // Covers both directions within 0/1 and within 2/3, one pair across them, and pairs that
    // involve 4 and 5.
    const QList<std::pair<int, int>> pairs = {{0, 1}, {1, 0}, {2, 3}, {3, 2}, {0, 2}, {1, 4}, {4, 5}};
    for (const auto &[from, to] : pairs) {
        // For {0, 2} both halves fail, as 2 is not below 2 and 0 is not at least 2, so the wave
        // row expects exclusion. For {4, 5} both fail too: these oscillators belong to neither
        // pair and are held apart even from each other.
        const bool sameKind = (from < 2 && to < 2) || (from >= 2 && from < 4 && to >= 2 && to < 4);
        QTest::addRow("wave %d->%d", from, to) << kSynthPageUiWaveItem << from << to << !sameKind;
        // The suffix on 42 matters: the column is declared as uint, and Qt Test insists on the
        // exact type when data is streamed in. The amp level rows expect no exclusion for any
        // pair, same kind or not.
        QTest::addRow("amp %d->%d", from, to) << 42u << from << to << false;
    }
}

// Only the wave number is held back, and only between oscillators of different kinds.
void TestSynthEditor::exclusion()
{
    QFETCH(uint, id);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, excluded);
    PsDataContainer container(PS::Synth);
    kez::ted::gui::SynthPartsSynchronizer sync(&container);
    EditorPartsDial2 changed;
    EditorPartsDial2 target;
    // Bare dials that carry just an id and a block are enough, because the rule is asked directly
    // and no page or signal is involved.
    changed.setProperty(EditorPartsMixin::PsIdProperty, id);
    target.setProperty(EditorPartsMixin::PsIdProperty, id);
    changed.setPsBlock({ushort(from)});
    target.setPsBlock({ushort(to)});
    QCOMPARE(sync.isExcludedFromSync(&changed, &target), excluded);
}

// A part without a binding follows; a wave number without a block does not.
void TestSynthEditor::exclusionOfUnboundParts()
{
    PsDataContainer container(PS::Synth);
    kez::ted::gui::SynthPartsSynchronizer sync(&container);
    EditorPartsDial2 unbound;
    EditorPartsDial2 wave;
    wave.setProperty(EditorPartsMixin::PsIdProperty, kSynthPageUiWaveItem);
    wave.setPsBlock({1});
    // The unbound dial has neither an id nor a block, so there is nothing to recognise it as a
    // wave number by, and the link stays allowed.
    QVERIFY(!sync.isExcludedFromSync(&unbound, &wave));
    EditorPartsDial2 blockless;
    blockless.setProperty(EditorPartsMixin::PsIdProperty, kSynthPageUiWaveItem);
    // Asked in both directions, because a missing block must exclude the pair whichever side it is
    // on.
    QVERIFY(sync.isExcludedFromSync(&blockless, &wave));
    QVERIFY(sync.isExcludedFromSync(&wave, &blockless));
    // A null changed part is accepted and gives "not excluded".
    QVERIFY(!sync.isExcludedFromSync(nullptr, &wave));

    // The page's own synchroniser is this one, a child of the page.
    SynthPageHost<> host;
    // The cast gives null for a synchroniser of another class, so this proves that the page uses
    // the one with the oscillator rule and not a general one.
    QVERIFY(qobject_cast<kez::ted::gui::SynthPartsSynchronizer *>(host.editor->partsSynchronizer()));
    QCOMPARE(host.editor->partsSynchronizer()->parent(), host.editor.get());
}

// With groups 0 to 3 on, the wave number follows only within the synth pair
// and within the PCM pair; the amp level follows in all four.
void TestSynthEditor::uiWaveNumberLinks()
{
    SynthPageHost<SynthPageUiWaveEditor> host;
    kez::ted::gui::PartsSynchronizer *sync = host.editor->partsSynchronizer();
    // All four groups are switched on, so a wave number that fails to follow below is held back by
    // the exclusion rule and not by a group that is off.
    for (const QString &group : QStringList{"0", "1", "2", "3"})
        sync->setSyncState(group, true);
    const QString wave = QStringLiteral("SYNTH_OSC_SPLIT_UI_NUMBER");
    auto waveBox = [&host](int osc) {
        return host.editor->oscUnits().at(osc)->findChild<kez::ted::gui::PsLookupComboBox *>(
                QStringLiteral("splitNumber"));
    };
    // Three entries show that the delegate of SynthPageUiWaveUnit filled the box. The indexes 1
    // and 2 chosen below need them.
    QCOMPARE(waveBox(0)->count(), 3);

    // Choosing index 2 on oscillator 0 must change paths 0 and 1 and nothing else, although 2 and
    // 3 are in linked groups too.
    const tedtest::StepEffects first = m_rig.effectsOf(*host.editor, [&] { waveBox(0)->setCurrentIndex(2); });
    QCOMPARE(first.changedPaths, (QStringList{synthPagePath(0, wave), synthPagePath(1, wave)}));
    QCOMPARE(host.container.valueText(synthPagePath(1, wave)), QStringLiteral("Wave C"));
    // The count is checked together with contains, so the two messages may arrive in either order
    // but no third one may be present.
    QCOMPARE(first.heard.size(), 2);
    QVERIFY(first.heard.contains(synthPageMessage(3, {0}, 2)));
    QVERIFY(first.heard.contains(synthPageMessage(3, {1}, 2)));
    QCOMPARE(waveBox(1)->currentIndex(), 2);
    // The followed change shares the undo step of the edit that caused it, so one undo takes back
    // both oscillators.
    QCOMPARE(first.undoSteps, 1);

    // The edit starts at the second of the pair this time, which shows that the link also runs
    // from 3 back to 2.
    const tedtest::StepEffects pcm = m_rig.effectsOf(*host.editor, [&] { waveBox(3)->setCurrentIndex(1); });
    QCOMPARE(pcm.changedPaths, (QStringList{synthPagePath(2, wave), synthPagePath(3, wave)}));
    QCOMPARE(pcm.heard.size(), 2);
    QVERIFY(pcm.heard.contains(synthPageMessage(3, {2}, 1)));
    QVERIFY(pcm.heard.contains(synthPageMessage(3, {3}, 1)));
    // Still index 2 from the first edit, so the PCM change did not reach the synth pair.
    QCOMPARE(waveBox(0)->currentIndex(), 2);

    auto *level = host.editor->oscUnits().at(0)->findChild<EditorPartsDial2 *>(QStringLiteral("ampLevel"));
    const tedtest::StepEffects amp = m_rig.effectsOf(*host.editor, [&] { level->setValue(77); });
    QStringList ampPaths;
    // Collects the paths in ascending block order, which is the order changedPaths is compared in.
    for (int osc = 0; osc < 4; ++osc) {
        ampPaths << synthPagePath(osc, "SYNTH_OSC_AMP_LEVEL");
        QVERIFY(amp.heard.contains(synthPageMessage(42, {ushort(osc)}, 77)));
    }
    QCOMPARE(amp.changedPaths, ampPaths);
    QCOMPARE(amp.heard.size(), 4);
}

// The EXT oscillator's amp levels default to their maximum; the pitch
// envelope levels of all six oscillators sit around 64. The attribute table
// may already say so: the records themselves are what is judged.
void TestSynthEditor::overrides()
{
    SynthPageHost<> host;
    for (const char *name : {"SYNTH_OSC_AMP_LEVEL", "SYNTH_OSC_AMP_ENVELOPE_ATTACK_LEVEL",
                             "SYNTH_OSC_AMP_ENVELOPE_SUSTAIN_LEVEL"}) {
        const QString path = synthPagePath(4, name);
        // Asked of the class and not of host.container, so the record is not looked up in this
        // container's own data. The result is null where no override exists, hence the check
        // before it is dereferenced.
        const PsParameterAttrib *record = PsDataContainer::attribOverride(path);
        QVERIFY2(record, qPrintable(path));
        // The expected record is a copy of the table's with one field replaced. Comparing whole
        // records thus also proves that the override leaves the range and the other attributes
        // alone.
        PsParameterAttrib expected = PsGetParameterAttrib(PS::Synth, host.container.parameterIdOfKey(path));
        expected.defaultValue = expected.max;
        QVERIFY(*record == expected);
        // The other five oscillators must have no override at all, or their "Default" would stop
        // following the table.
        for (int other : {0, 1, 2, 3, 5})
            QVERIFY2(!PsDataContainer::attribOverride(synthPagePath(other, name)), name);
    }
    for (const char *name : {"SYNTH_OSC_PITCH_ENVELOPE_INIT_LEVEL", "SYNTH_OSC_PITCH_ENVELOPE_ATTACK_LEVEL",
                             "SYNTH_OSC_PITCH_ENVELOPE_SUSTAIN_LEVEL", "SYNTH_OSC_PITCH_ENVELOPE_RELEASE1_LEVEL",
                             "SYNTH_OSC_PITCH_ENVELOPE_RELEASE2_LEVEL"}) {
        for (int osc = 0; osc < SynthEditorWidget::OscCount; ++osc) {
            const QString path = synthPagePath(osc, name);
            const PsParameterAttrib *record = PsDataContainer::attribOverride(path);
            QVERIFY2(record, qPrintable(path));
            PsParameterAttrib expected = PsGetParameterAttrib(PS::Synth, host.container.parameterIdOfKey(path));
            // Default and display offset are equal, so a level at its default is shown as 0.
            expected.defaultValue = 64;
            expected.displayOffset = 64;
            QVERIFY2(*record == expected, qPrintable(path));
        }
    }
}

// "Default" on the EXT oscillator's amp level stores the maximum, elsewhere
// the table's default; a pitch envelope level shows stored - 64.
void TestSynthEditor::overrideDefaults()
{
    // The amp levels start at 10 so that "Default" has something to change. The pitch level of 100
    // is there for the offset check at the end.
    SynthPageHost<> host({{synthPagePath(4, "SYNTH_OSC_AMP_LEVEL"), "10"},
                          {synthPagePath(0, "SYNTH_OSC_AMP_LEVEL"), "10"},
                          {synthPagePath(2, "SYNTH_OSC_PITCH_ENVELOPE_ATTACK_LEVEL"), "100"}});
    // Reads the table and not the override, which gives one source for both expected values: its
    // max for oscillator 4 and its default for oscillator 0.
    const PsParameterAttrib &ampRecord = PsGetParameterAttrib(PS::Synth, 42);
    for (int osc : {4, 0}) {
        auto *level = host.editor->oscUnits().at(osc)->findChild<EditorPartsDial2 *>(QStringLiteral("ampLevel"));
        QAction *reset = tedtest::actionWithText(level->contextMenu()->actions(), QStringLiteral("Default"));
        QVERIFY(reset);
        const tedtest::StepEffects effects = m_rig.effectsOf(*host.editor, [&] { reset->trigger(); });
        const int expected = int(osc == 4 ? ampRecord.max : ampRecord.defaultValue);
        QCOMPARE(host.container.valueText(synthPagePath(osc, "SYNTH_OSC_AMP_LEVEL")), QString::number(expected));
        // Comparing with a one-element list also proves that resetting one oscillator sends
        // nothing for another.
        QCOMPARE(effects.heard, QList<QByteArray>{synthPageMessage(42, {ushort(osc)}, expected)});
        QCOMPARE(level->value(), expected);
    }

    // The pitch envelope parts live in a separate editor owned by the unit, so the search starts
    // from there and not from the unit's own amp controls.
    auto *attack = host.editor->oscUnits().at(2)->pitchEnvelopeEditor()->findChild<EditorPartsDial2 *>(
            QStringLiteral("attackLevel"));
    QVERIFY(attack);
    QCOMPARE(attack->displayOffset(), 64);
    // value() holds the stored number and the offset is applied just for display: 100 - 64 = 36.
    QCOMPARE(attack->value() - attack->displayOffset(), 36);
}

// Six hidden oscillator windows titled by their buttons; a click opens one
// or brings it back from minimised.
void TestSynthEditor::oscillatorWindows()
{
    SynthPageHost<> host;
    // Both lists are in oscillator order, so one index ties together a button, its caption, its
    // window and its block.
    const QStringList buttons = {"synthOsc1Button", "synthOsc2Button", "pcmOsc1Button",
                                 "pcmOsc2Button",   "extOscButton",    "noiseOscButton"};
    const QStringList titles = {"Synth OSC 1", "Synth OSC 2", "PCM OSC 1", "PCM OSC 2", "EXT OSC", "Noise OSC"};
    QCOMPARE(host.editor->oscUnits().size(), SynthEditorWidget::OscCount);
    for (int osc = 0; osc < SynthEditorWidget::OscCount; ++osc) {
        SynthOscUnitWidget *unit = host.editor->oscUnits().at(osc);
        QCOMPARE(unit->oscIndex(), osc);
        QVERIFY(unit->isWindow());
        QVERIFY(!unit->isVisible());
        QCOMPARE(unit->windowTitle(), titles.at(osc));
        QCOMPARE(host.button(qPrintable(buttons.at(osc)))->text(), titles.at(osc));
    }
    host.editor->show();
    QPushButton *second = host.button("synthOsc2Button");
    SynthOscUnitWidget *unit = host.editor->oscUnits().at(1);
    const tedtest::StepEffects effects = m_rig.effectsOf(*host.editor, [&] { second->click(); });
    // Opening a window is not an edit, so it must store nothing, send nothing and leave no undo
    // step.
    QVERIFY(effects.none());
    QVERIFY(unit->isVisible());
    for (int osc = 0; osc < SynthEditorWidget::OscCount; ++osc)
        QCOMPARE(host.editor->oscUnits().at(osc)->isVisible(), osc == 1);

    // Qt counts a minimised window as visible, so isVisible() alone could not tell whether the
    // second click restored it. The window state is checked for that reason.
    unit->showMinimized();
    QVERIFY(unit->windowState().testFlag(Qt::WindowMinimized));
    second->click();
    QVERIFY(!unit->windowState().testFlag(Qt::WindowMinimized));
    QVERIFY(unit->isVisible());
}

// "Envelope" opens the total filter's envelope, "Virtual Controller" the
// controllerSlots' window at its smallest size; LFO 1 stands left of LFO 2.
void TestSynthEditor::otherWindows()
{
    SynthPageHost<> host;
    kez::ted::gui::SynthTotalFilterEnvelopeEditorWidget *envelope = host.editor->totalFilterEnvelopeEditor();
    QVERIFY(envelope);
    QVERIFY(envelope->isWindow());
    QVERIFY(!envelope->isVisible());
    QVERIFY(envelope->parts().size() == 10);
    // The key starts with a bar because the envelope belongs to the tone and has no block, unlike
    // the envelopes of the oscillators.
    QCOMPARE(envelope->parts().constFirst()->psDataKey(&host.container), QStringLiteral("|SYNTH_TOTAL_FILTER_ENVELOPE_INIT_LEVEL|0"));
    QWidget *controllers = host.editor->virtualControllerWindow();
    QVERIFY(controllers);
    QVERIFY(controllers->isWindow());
    QVERIFY(!controllers->isVisible());
    QCOMPARE(controllers->windowTitle(), QStringLiteral("Virtual Controllers"));

    host.editor->show();
    QVERIFY(m_rig.effectsOf(*host.editor, [&] { host.button("totalFilterEnvelope")->click(); }).none());
    QVERIFY(envelope->isVisible());
    QVERIFY(!controllers->isVisible());
    host.button("virtualController")->click();
    QVERIFY(controllers->isVisible());
    // The size has settled once the window is shown, so this comparison has to follow the click.
    QCOMPARE(controllers->size(), controllers->minimumSizeHint());

    const QList<kez::ted::gui::SynthLfoUnitWidget *> &lfos = host.editor->lfoUnits();
    QCOMPARE(lfos.size(), 2);
    auto *box = host.child<QGroupBox>("lfoGroupBox");
    // The cast doubles as the check that the two units stand in a horizontal row.
    auto *row = qobject_cast<QHBoxLayout *>(box->layout());
    QVERIFY(row);
    QCOMPARE(row->indexOf(lfos.at(0)), 0);
    QCOMPARE(row->indexOf(lfos.at(1)), 1);
    // Positions in the layout give the order, and geometry gives the real placement. The latter
    // has meaning just because the page was shown above.
    QVERIFY(lfos.at(0)->geometry().right() < lfos.at(1)->geometry().left());
    QCOMPARE(lfos.at(1)->parts().constFirst()->psBlock(), (QVector<ushort>{1}));
}

// Eight controllerSlots in two columns of four, each in a titled box; the page's
// "keyboard connected" reaches every slot's "All OSC" entry.
void TestSynthEditor::virtualControllerSlots()
{
    SynthPageHost<> host;
    QWidget *window = host.editor->virtualControllerWindow();
    auto *grid = qobject_cast<QGridLayout *>(window->layout());
    QVERIFY(grid);
    QCOMPARE(grid->spacing(), 3);
    const QList<SynthVirtualControllerUnitWidget *> controllerSlots =
            window->findChildren<SynthVirtualControllerUnitWidget *>();
    QCOMPARE(controllerSlots.size(), SynthEditorWidget::VirtualControllerCount);
    QList<QAction *> allOsc;
    for (SynthVirtualControllerUnitWidget *unit : controllerSlots) {
        auto *box = qobject_cast<QGroupBox *>(unit->parentWidget());
        QVERIFY(box);
        // The slot number is read from the block of the unit's first part, so the checks do not
        // depend on the order in which findChildren returns the units. Slot 5, for instance, is
        // titled " 6 " and stands in row 1, column 1.
        const int slot = int(unit->parts().constFirst()->psBlock().value(0));
        QCOMPARE(box->title(), QStringLiteral(" %1 ").arg(slot + 1));
        // getItemPosition leaves its outputs alone when the box is not in the grid. As slot % 4
        // and slot / 4 are at least 0, the -1 then fails the comparison.
        int row = -1;
        int column = -1;
        int rowSpan = 0;
        int columnSpan = 0;
        grid->getItemPosition(grid->indexOf(box), &row, &column, &rowSpan, &columnSpan);
        QCOMPARE(row, slot % 4);
        QCOMPARE(column, slot / 4);
        QCOMPARE(box->layout()->contentsMargins(), QMargins(3, 12, 3, 3));
        QVERIFY(qobject_cast<QHBoxLayout *>(box->layout()));
        auto *destination = unit->findChild<kez::ted::gui::EditorPartsMenuButton *>(QStringLiteral("destination"));
        QVERIFY(destination && destination->valueMenu());
        QAction *entry = tedtest::actionWithText(destination->valueMenu()->actions(), QStringLiteral("All OSC"));
        QVERIFY(entry);
        QVERIFY(entry->isVisible());
        allOsc << entry;
    }

    using kez::dman::data::KeyboardInfo;
    // The current keyboard is global and not part of the host, so it is remembered here and put
    // back at the end for the tests that follow.
    const KeyboardInfo *previous = kez::dman::data::currentKeyboardInfo();
    // The two lookups differ by 1 in their second argument and lie on either side of the point
    // where "All OSC" becomes available: the first hides the entry, the second shows it.
    const KeyboardInfo *early = KeyboardInfo::find(QStringLiteral("QZ-N5"), 24743);
    const KeyboardInfo *late = KeyboardInfo::find(QStringLiteral("QZ-N5"), 24744);
    QVERIFY(early && late);
    kez::dman::data::setCurrentKeyboardInfo(early);
    // The signal is what makes the slots look at the current keyboard again, so it is sent after
    // each change. Going back to the later one shows that the entry can reappear and is not
    // removed for good.
    emit host.editor->keyboardConnected();
    for (QAction *entry : allOsc)
        QVERIFY(!entry->isVisible());
    kez::dman::data::setCurrentKeyboardInfo(late);
    emit host.editor->keyboardConnected();
    for (QAction *entry : allOsc)
        QVERIFY(entry->isVisible());
    kez::dman::data::setCurrentKeyboardInfo(previous);
}

void TestSynthEditor::totalFilterPaths_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("order");
    // The position in this list is itself test data: it is compared with the order of parts(). A
    // row inserted or moved here must match the order in which the page registers its parts.
    const QList<std::pair<const char *, const char *>> rows = {
            {"totalFilterType", "SYNTH_TOTAL_FILTER_TYPE|0"},
            {"cutoff", "SYNTH_TOTAL_FILTER_CUTOFF|0"},
            {"resonance", "SYNTH_TOTAL_FILTER_RESONANCE|0"},
            {"touchSensitivity", "SYNTH_TOTAL_FILTER_TOUCH_SENSITIVITY|0"},
            {"keyFollow", "SYNTH_TOTAL_FILTER_KEY_FOLLOW|0"},
            {"totalFilterKeyFollowBase", "SYNTH_TOTAL_FILTER_KEY_FOLLOW_BASE|0"},
            {"lfo1Depth", "SYNTH_TOTAL_FILTER_LFO_DEPTH|0"},
            {"lfo2Depth", "SYNTH_TOTAL_FILTER_LFO_DEPTH|1"},
            {"envelopeDepth", "SYNTH_TOTAL_FILTER_ENVELOPE_DEPTH|0"},
            {"egRetrigger", "SYNTH_TOTAL_FILTER_EG_RETRIGGER|0"},
    };
    for (int order = 0; order < rows.size(); ++order) {
        // The paths are listed without their leading bar, which is added here:
        // "SYNTH_TOTAL_FILTER_CUTOFF|0" becomes "|SYNTH_TOTAL_FILTER_CUTOFF|0".
        const auto &[control, path] = rows.at(order);
        QTest::newRow(control) << QString::fromLatin1(control) << QStringLiteral("|") + QLatin1String(path) << order;
    }
}

// The page's own ten parts, in the table's order; the rows only read the
// page as built, so they share one.
void TestSynthEditor::totalFilterPaths()
{
    QFETCH(QString, control);
    QFETCH(QString, path);
    // Taken by const reference because the same page serves the rows that follow.
    const SynthPageHost<> &host = m_totalFilterHost.get();
    auto *widget = host.editor->findChild<QWidget *>(control);
    QVERIFY(widget);
    QCOMPARE(host.editor->partsKey(widget), path);
    QFETCH(int, order);
    QCOMPARE(host.editor->parts().size(), 10);
    QCOMPARE(host.editor->parts().at(order)->widget(), widget);
}

// The two LFO depths are the elements of one parameter: an edit of one
// leaves the other.
void TestSynthEditor::lfoDepthsApart()
{
    SynthPageHost<> host;
    auto *lfo1 = host.child<EditorPartsDial2>("lfo1Depth");
    auto *lfo2 = host.child<EditorPartsDial2>("lfo2Depth");
    const int before = lfo1->value();
    // Picks a value sure to differ from the present one, since setting a dial to the value it
    // already has would cause no effect to observe. A dial at its maximum goes to its minimum, any
    // other goes to its maximum.
    const int edited = lfo2->value() == lfo2->maximum() ? lfo2->minimum() : lfo2->maximum();
    const tedtest::StepEffects effects = m_rig.effectsOf(*host.editor, [&] { lfo2->setValue(edited); });
    QCOMPARE(effects.changedPaths, QStringList{"|SYNTH_TOTAL_FILTER_LFO_DEPTH|1"});
    // Both depths share id 78 and have no block, so the element, 1 here, is the one thing in the
    // message that tells them apart.
    QCOMPARE(effects.heard, QList<QByteArray>{synthPageMessage(78, {}, edited, 1)});
    QCOMPARE(effects.undoSteps, 1);
    QCOMPARE(lfo1->value(), before);
    // The host was built without values of its own, so an untouched element 0 must still read as
    // the default.
    QCOMPARE(host.container.valueText("|SYNTH_TOTAL_FILTER_LFO_DEPTH|0"),
             host.container.defaultText("|SYNTH_TOTAL_FILTER_LFO_DEPTH|0"));
}

// What each of the four copy groups takes from a whole synth set.
void TestSynthEditor::copyGroups()
{
    SynthPageHost<> host;
    const QStringList all = host.container.values().keys();
    auto matching = [&all](const QString &pattern) {
        return all.filter(QRegularExpression(pattern));
    };
    // The empty group box name stands for the page itself, whose copy action takes the whole set.
    QCOMPARE(timbretest::copiedGroupPaths(*host.editor, {}, "All Synth"), all);

    const QStringList osc = timbretest::copiedGroupPaths(*host.editor, "oscGroupBox", "All OSC");
    // The pattern is anchored and asks for SYNTH_OSC_ right after the block, so names such as
    // SYNTH_EXT_OSC_ do not match it.
    QCOMPARE(osc, matching("^[0-5]\\|SYNTH_OSC_"));
    QVERIFY(osc.filter("SYNTH_EXT_OSC_").isEmpty());
    QVERIFY(osc.filter("SYNTH_SYNC_OSC").isEmpty());
    // Shows that the set does hold such paths. Without this, their absence from the copied group
    // would prove nothing.
    QVERIFY(!matching("SYNTH_EXT_OSC_").isEmpty());
    for (int block = 0; block < SynthEditorWidget::OscCount; ++block)
        QVERIFY(osc.contains(synthPagePath(block, "SYNTH_OSC_AMP_LEVEL")));

    const QStringList lfo = timbretest::copiedGroupPaths(*host.editor, "lfoGroupBox", "Both LFO");
    QCOMPARE(lfo, matching("^[01]\\|SYNTH_LFO_"));
    // The comparison above would also pass if one unit had no paths at all, so each block is
    // checked for having some.
    QVERIFY(!lfo.filter(QRegularExpression("^0\\|")).isEmpty());
    QVERIFY(!lfo.filter(QRegularExpression("^1\\|")).isEmpty());

    const QStringList filter = timbretest::copiedGroupPaths(*host.editor, "totalFilterGroupBox", "Total Filter");
    QCOMPARE(filter, matching("^\\|SYNTH_TOTAL_FILTER_"));
    for (const QString &path : filter) {
        const int id = host.container.parameterIdOfKey(path);
        // Ties the choice by name to the parameter numbers: each copied path must also lie within
        // ids 72 to 90, as the LFO depth with id 78 does.
        QVERIFY2(id >= 72 && id <= 90, qPrintable(path));
    }
}

// A dial of the page, of an LFO unit, of an oscillator window, of the total
// filter's envelope window and of a controller slot: each edit is stored and
// heard at its own path and is one undo step.
void TestSynthEditor::editsThroughPageAndWindows()
{
    SynthPageHost<> host;
    // Searches inside a given holder, because names such as "ampLevel" occur in several oscillator
    // windows. A wrong name gives null, which the loop checks before use.
    auto dialIn = [](QWidget *holder, const char *name) {
        return holder->findChild<EditorPartsDial2 *>(QLatin1String(name));
    };
    const QList<std::pair<EditorPartsDial2 *, QString>> dials = {
            {dialIn(host.editor.get(), "cutoff"), "|SYNTH_TOTAL_FILTER_CUTOFF|0"},
            {dialIn(host.editor->lfoUnits().at(1), "rate"), "1|SYNTH_LFO_RATE|0"},
            {dialIn(host.editor->oscUnits().at(4), "ampLevel"), "4|SYNTH_OSC_AMP_LEVEL|0"},
            {dialIn(host.editor->totalFilterEnvelopeEditor(), "attackTime"),
             "|SYNTH_TOTAL_FILTER_ENVELOPE_ATTACK_TIME|0"},
            {dialIn(host.editor->virtualControllerWindow()->findChildren<SynthVirtualControllerUnitWidget *>().at(4),
                    "depth"),
             "4|SYNTH_CONTROLLER_DEPTH|0"},
    };
    for (const auto &[dial, path] : dials) {
        QVERIFY2(dial, qPrintable(path));
        // Chooses the minimum, or one above it when the dial already stands there, so that the
        // edit is a real change.
        const int edited = dial->value() == dial->minimum() ? dial->minimum() + 1 : dial->minimum();
        // The dial is captured as dial = dial because a structured binding could not be captured
        // by its plain name before C++20.
        const tedtest::StepEffects effects = m_rig.effectsOf(*host.editor, [dial = dial, edited] { dial->setValue(edited); });
        QCOMPARE(effects.changedPaths, QStringList{path});
        QCOMPARE(effects.heard.size(), 1);
        QCOMPARE(effects.undoSteps, 1);
        QCOMPARE(host.container.valueText(path), QString::number(edited));
    }
}

// The layout hook runs once, with everything in place and no copy group yet.
void TestSynthEditor::arrangeHook()
{
    // The host has finished setting up the page when its constructor returns, so the hook's notes
    // are complete by now.
    SynthPageHost<SynthPageArrangingEditor> host;
    QCOMPARE(host.editor->arrangeCalls, 1);
    QCOMPARE(host.editor->missingAtArrange, QStringList());
    QCOMPARE(host.editor->copyActionsAtArrange, 0);
    // The copy action exists once the page is ready, so the 0 above reflects the moment the hook
    // ran and not a page without copy groups.
    QVERIFY(tedtest::actionWithText(host.editor->actions(), QStringLiteral("Copy All Synth")));
}

void TestSynthEditor::form_data()
{
    const QString dial = QStringLiteral("kez::ted::gui::EditorPartsDial2");
    const QString combo = QStringLiteral("kez::ted::gui::LookupComboBox");
    const QString button = QStringLiteral("QPushButton");
    const QString group = QString::fromLatin1(timbretest::GroupBoxClass);
    const QString label = QString::fromLatin1(timbretest::CaptionLabelClass);
    const QString plain = QString::fromLatin1(timbretest::PanelClass);
    // Each row gives object name, class, text and parent name. The line breaks in captions such as
    // "Touch\nSense" are part of the expected text, and an empty string stands for no caption or,
    // in the first row, no named parent.
    timbretest::addFormTable({
            {"widgetForToneEditor", plain, "", ""},
            {"oscGroupBox", group, "OSC", "widgetForToneEditor"},
            {"synthOsc1Button", button, "Synth OSC 1", "oscGroupBox"},
            {"synthOsc2Button", button, "Synth OSC 2", "oscGroupBox"},
            {"pcmOsc1Button", button, "PCM OSC 1", "oscGroupBox"},
            {"pcmOsc2Button", button, "PCM OSC 2", "oscGroupBox"},
            {"extOscButton", button, "EXT OSC", "oscGroupBox"},
            {"noiseOscButton", button, "Noise OSC", "oscGroupBox"},
            {"lfoGroupBox", group, "LFO Info", "widgetForToneEditor"},
            {"totalFilterGroupBox", group, "TotalFilter", "widgetForToneEditor"},
            {"totalFilterParams", group, "", "totalFilterGroupBox"},
            {"widget_13", plain, "", "totalFilterParams"},
            {"label_17", label, "Type", "widget_11"},
            {"totalFilterType", combo, "", "widget_11"},
            {"label", label, "Cutoff", "widget"},
            {"cutoff", dial, "", "widget"},
            {"label_2", label, "Reso", "widget_2"},
            {"resonance", dial, "", "widget_2"},
            {"label_3", label, "Touch\nSense", "widget_3"},
            {"touchSensitivity", dial, "", "widget_3"},
            {"label_5", label, "LFO1\nDepth", "widget_5"},
            {"lfo1Depth", dial, "", "widget_5"},
            {"label_6", label, "LFO2\nDepth", "widget_6"},
            {"lfo2Depth", dial, "", "widget_6"},
            {"label_7", label, "Env\nDepth", "widget_7"},
            {"envelopeDepth", dial, "", "widget_7"},
            {"label_4", label, "Key\nFollow", "widget_4"},
            {"keyFollow", dial, "", "widget_4"},
            {"label_8", label, "KeyFol Base", "widget_10"},
            {"totalFilterKeyFollowBase", combo, "", "widget_10"},
            {"egRetrigger", "kez::ted::gui::EditorPartsIlluminatedSwitchButton", "Env Retrigger", "totalFilterParams"},
            {"totalFilterEnvelope", button, "Envelope", "totalFilterParams"},
            {"widget_12", plain, "", "widgetForToneEditor"},
            {"virtualController", button, "Virtual Controller", "widget_12"},
    });
}

// Names, classes, texts and places of the form's widgets; the rows share one
// set-up form, which they only read.
void TestSynthEditor::form()
{
    // The helper describes what differs for the current row and returns an empty string on a
    // match. Comparing with an empty string, rather than testing for one, puts that description
    // into the failure message.
    QCOMPARE(timbretest::formTableRowMismatch(m_form.get().page), QString());
}

// The settings the form makes, before the page adds its units.
void TestSynthEditor::formSettings()
{
    // A bare page without a container is used on purpose: its units have not been added yet, which
    // the checks on the LFO box depend on.
    SynthEditorWidget page;
    QCOMPARE(page.objectName(), QStringLiteral("SynthEditorWidget"));
    QCOMPARE(page.windowTitle(), QStringLiteral("Form"));
    auto *lfoBox = page.findChild<QGroupBox *>(QStringLiteral("lfoGroupBox"));
    // No layout yet; otherWindows finds a horizontal one here once the page is set up. A layout
    // made by the form would get in the way, as a widget holds one layout at a time.
    QVERIFY(!lfoBox->layout());
    QCOMPARE(lfoBox->minimumHeight(), 50);
    QVERIFY(lfoBox->children().size() <= 1);
    QCOMPARE(page.findChild<EditorPartsDial2 *>(QStringLiteral("cutoff"))->orientation(), Qt::Horizontal);
    for (const char *name : {"resonance", "lfo2Depth", "keyFollow"}) {
        auto *dial = page.findChild<EditorPartsDial2 *>(QLatin1String(name));
        // Equal minimum and maximum sizes pin the dial at 30 by 30, whatever room the layout has.
        QCOMPARE(dial->minimumSize(), QSize(30, 30));
        QCOMPARE(dial->maximumSize(), QSize(30, 30));
    }
    auto *retrigger = page.findChild<QWidget *>(QStringLiteral("egRetrigger"));
    QCOMPARE(retrigger->minimumHeight(), 20);
    QCOMPARE(retrigger->maximumHeight(), 20);
    QCOMPARE(retrigger->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    auto *keyBase = page.findChild<kez::ted::gui::LookupComboBox *>(QStringLiteral("totalFilterKeyFollowBase"));
    // The form's face is replaced by the key-name face as the page is made,
    // while the box is still empty.
    QCOMPARE(keyBase->font().family(), QStringLiteral("MS Gothic"));
    auto *params = page.findChild<QGroupBox *>(QStringLiteral("totalFilterParams"));
    QCOMPARE(params->layout()->spacing(), 3);
    QCOMPARE(params->layout()->contentsMargins(), QMargins(3, 3, 3, 3));
    // The filter is kept at the left and the window button at the right.
    auto *filterRow = page.findChild<QGroupBox *>(QStringLiteral("totalFilterGroupBox"))->layout();
    // Two items, the parameter box and a spacer after it. The spacer takes up the spare width, and
    // the button row below puts its spacer first for the opposite effect.
    QCOMPARE(filterRow->count(), 2);
    QVERIFY(filterRow->itemAt(1)->spacerItem());
    auto *buttonRow = page.findChild<QWidget *>(QStringLiteral("widget_12"))->layout();
    QVERIFY(buttonRow->itemAt(0)->spacerItem());
    QCOMPARE(buttonRow->itemAt(1)->widget()->objectName(), QStringLiteral("virtualController"));

    // The form sets no size, and leaves the name of a named page.
    QWidget plain;
    // Taken before setupUi so that the comparison shows whether the form resized the widget.
    const QSize unsized = plain.size();
    Ui::SynthEditorWidget form;
    form.setupUi(&plain);
    QCOMPARE(plain.size(), unsized);
    QWidget named;
    // The name is set before setupUi, which has to leave it alone. The page above had no name and
    // received that of the form.
    named.setObjectName(QStringLiteral("alreadyNamed"));
    Ui::SynthEditorWidget second;
    second.setupUi(&named);
    QCOMPARE(named.objectName(), QStringLiteral("alreadyNamed"));

    // After set-up the key box shows note names in the fixed-pitch face.
    SynthPageHost<> host;
    const QFont font = host.child<kez::ted::gui::LookupComboBox>("totalFilterKeyFollowBase")->font();
    QCOMPARE(font.family(), QStringLiteral("MS Gothic"));
    // The style hint tells Qt to look for a typewriter face when the named family is not
    // installed, so the note names keep equal widths.
    QCOMPARE(font.styleHint(), QFont::TypeWriter);
}

// Pictures of the page, an oscillator window and the controllers' window.
void TestSynthEditor::grabs()
{
    SynthPageHost<> host;
    host.editor->show();
    // Resized to the size hint so that the picture's dimensions come from the layout.
    host.editor->resize(host.editor->sizeHint());
    QVERIFY(!tedtest::saveGrab(*host.editor, "syntheditor_page").isEmpty());
    // Each window is opened through its own button before it is grabbed, so the picture shows it
    // as it appears in use.
    host.button("synthOsc2Button")->click();
    QVERIFY(!tedtest::saveGrab(*host.editor->oscUnits().at(1), "syntheditor_osc2").isEmpty());
    host.button("virtualController")->click();
    QVERIFY(!tedtest::saveGrab(*host.editor->virtualControllerWindow(), "syntheditor_controllers").isEmpty());
}

// Supplies a main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestSynthEditor)
#include "tst_syntheditor.moc"
