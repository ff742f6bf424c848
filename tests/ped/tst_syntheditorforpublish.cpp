/*
 * Checks the synth and layer tone editors inside a hosting tone editor: their tabs and pages, what
 * is hidden or bound, how detached windows follow the editor, and which wave a selector shows
 * after a load. A selector goes by the stored UI-number name first; if its list lacks that, the
 * split number is looked up in a reverse list, and if this gives no entry of the list either, the
 * first entry is shown. Either fallback is stored in the container, but only a mapped split is
 * also sent to the instrument. The load tests put the other units on listed names, so that the
 * traffic heard belongs to the one unit under test.
 */
#include "comboitems.h"
#include "editorpartsmixin.h"
#include "layertoneeditorwidgetforpublish.h"
#include "layertoneoscunitwidget.h"
#include "partssyncbutton.h"
#include "psitemstringtable.h"
#include "publishresourcelists.h"
#include "publishtonebasehost.h"
#include "pslookupcombobox.h"
#include "rowsharedfixture.h"
#include "syntheditorwidgetforpublish.h"
#include "synthlfounitwidget.h"
#include "synthoscpitchenvelopeeditorwidget.h"
#include "synthoscunitwidgetforpublish.h"
#include "synthtotalfilterenvelopeeditorwidget.h"

#include <QLabel>
#include <QStandardPaths>
#include <QTest>

#include <set>

namespace PS = kez::dman::sysex::PS;
using kez::ted::data::PsDataContainer;
using kez::ted::gui::EditorPartsMixin;
using kez::ted::gui::LayerToneEditorWidgetForPublish;
using kez::ted::gui::PsLookupComboBox;
using kez::ted::gui::SynthEditorWidgetForPublish;
using kez::ted::gui::SynthOscUnitWidgetForPublish;

namespace {

using SynthPublishHost = publishtest::PublishToneBaseHost<SynthEditorWidgetForPublish>;
using LayerWavePublishHost = publishtest::PublishToneBaseHost<LayerToneEditorWidgetForPublish>;

// Also the number of wave units namedWaves() fills for the layer tone editor.
constexpr int kSynthPublishOscCount = 6;
// Index of the external input, the one oscillator without a wave list: its selector is hidden, its
// UI number unbound, and namedWaves() leaves it out.
constexpr int kSynthPublishExtOsc = 4;
// A split number that no list carries.
constexpr int kSynthPublishUnknownSplit = 60000;

// Gives null when the unit is of another class, which unitPages() checks before use; the index
// itself must be below the number of units.
SynthOscUnitWidgetForPublish *synthPublishUnit(const SynthEditorWidgetForPublish &editor, int index)
{
    return qobject_cast<SynthOscUnitWidgetForPublish *>(editor.oscUnits().at(index));
}

// Collects the ids of the widgets that have an editor part. Being a set, it tells whether an id is
// bound, not how often.
std::set<uint> synthPublishBoundIds(const kez::ted::gui::EditorWidgetBase &unit)
{
    std::set<uint> ids;
    for (EditorPartsMixin *part : unit.parts())
        ids.insert(EditorPartsMixin::psIdOf(part->widget()));
    return ids;
}

// How the two editors store a wave: category, split item, UI-number item.
enum class WaveEditor { Layer, Synth };

// Lets judgeWaveLoad() handle both editors with the same steps, as they differ in category and
// item numbers but store one split and one UI number per block.
struct WaveEditorItems
{
    PS::Category category;
    int splitItem;
    int uiItem;
};

WaveEditorItems waveEditorItems(WaveEditor editor)
{
    return editor == WaveEditor::Layer ? WaveEditorItems{PS::LayerTone, 1, 2} : WaveEditorItems{PS::Synth, 2, 3};
}

// Every wave unit of the editor on a named wave of its list.
PsDataContainer::ValueMap namedWaves(WaveEditor editor)
{
    // A unit whose name is not in its list would be corrected during a load, and possibly send a
    // message. Starting each unit that has a list on a listed name keeps such messages from mixing
    // with those of the unit under test.
    const WaveEditorItems items = waveEditorItems(editor);
    PsDataContainer::ValueMap values;
    for (int unit = 0; unit < kSynthPublishOscCount; ++unit) {
        QString name;
        if (editor == WaveEditor::Layer)
            name = kez::ted::gui::loadLayerToneSplitList().names.value(0);
        else if (unit != kSynthPublishExtOsc)
            name = kez::ted::gui::loadSynthOscSplitLists().names.value(unit).value(0);
        // The external input arrives here with an empty name and gets no key at all, which is not
        // the same as a stored empty text.
        if (name.isEmpty())
            continue;
        values.insert(PsDataContainer::makeKey(items.category, items.uiItem, {ushort(unit)}, 0), name);
    }
    return values;
}

// The name the synth list of an oscillator shows for a UI number.
QString synthPublishNameOfUi(int oscillator, int ui)
{
    // A UI number missing from the list gives indexOf() -1, for which value() returns an empty
    // string; judgeWaveLoad() rejects that as an expected name, so a bad row cannot pass
    // unnoticed.
    const auto &lists = kez::ted::gui::loadSynthOscSplitLists();
    return lists.names.value(oscillator).value(lists.uiNumbers.value(oscillator).indexOf(ui));
}

// The search starts at the tab page because several units have a child named splitNumber; from the
// editor it could return another unit's selector. The template keyword is needed since the
// editor's type depends on Host.
template <typename Host>
PsLookupComboBox *waveSelector(const Host &host, int unit)
{
    // Both editors show unit i on tab i.
    return host.editor->tabWidget()->widget(unit)->template findChild<PsLookupComboBox *>(
            QStringLiteral("splitNumber"));
}

} // namespace

// The synth tone of the Tone tab hosted as the page hosts it: ten tabs, each
// oscillator's own tabs by role, the wave selectors; and over both tab
// editors (synth and layer tone) the Common tab and the wave selectors at a
// load; on the loopback instrument.
class TestSynthEditorForPublish : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void tabsAndLamps();
    void unitPages_data();
    void unitPages();
    void commonTab_data();
    void commonTab();
    void waveAtLoad_data();
    void waveAtLoad();
    void detachedWindows();
    void synth1PitchGrabbed();

private:
    // Kept out of the slots, because Qt Test would run a private slot as a test of its own and moc
    // does not accept templates as slots.
    template <typename Host>
    void judgeWaveLoad(WaveEditor which);

    // Declared before the shared editor, so that it would also be destroyed after it.
    tedtest::InstrumentRig m_rig;
    // The editor whose units the rows of unitPages read.
    qztest::RowSharedFixture<SynthPublishHost> m_unitPagesHost;
};

void TestSynthEditorForPublish::initTestCase()
{
    // Switched on first, so that standard locations asked for from here on are the test ones and
    // not the user's.
    QStandardPaths::setTestModeEnabled(true);
    kez::ted::data::PsItemStringTable::initialize();
    QVERIFY(m_rig.start());
}

void TestSynthEditorForPublish::cleanupTestCase()
{
    // The shared editor was built while the instrument was running and is let go before it stops.
    m_unitPagesHost.release();
    m_rig.stop();
}

void TestSynthEditorForPublish::init()
{
    // This function runs before each row too, so an unconditional release here would rebuild the
    // shared editor for every row of unitPages().
    m_unitPagesHost.releaseOutsideFunction();
    QVERIFY(m_rig.reset());
}

// Tabs 0 to 5 are the oscillators in unit order, followed by LFO, total filter, virtual controller
// and Common at 6 to 9; the fixed indexes below rely on that order.
void TestSynthEditorForPublish::tabsAndLamps()
{
    SynthPublishHost host;
    SynthEditorWidgetForPublish &editor = *host.editor;
    kez::dman::gui::DetachableTabWidget *tabs = editor.tabWidget();
    QCOMPARE(publishtest::tabTitles(tabs), (QStringList{"Synth1", "Synth2", "PCM1", "PCM2", "EXT", "Noise", "LFO",
                                                        "T-Filter", "V-Ctrl", "Common"}));
    QCOMPARE(tabs->property("ID").toString(), QStringLiteral("SynthEdit"));
    QCOMPARE(editor.commonTab(), tabs->widget(9));
    QCOMPARE(editor.syncButtons().size(), kSynthPublishOscCount);
    for (int tab = 0; tab < tabs->count(); ++tab) {
        kez::ted::gui::PartsSyncButton *lamp = publishtest::tabLamp(tabs, tab);
        // Compares in both directions: an oscillator tab must have a lamp and the four tabs after
        // them must not. The lamp's group name is the tab index, which ties it to the unit on that
        // tab.
        QCOMPARE(lamp != nullptr, tab < kSynthPublishOscCount);
        if (lamp)
            QCOMPARE(lamp->groupName(), QString::number(tab));
    }
    for (int osc = 0; osc < kSynthPublishOscCount; ++osc) {
        // isAncestorOf() only holds within one window, so a unit that had stayed a window of its
        // own would fail here as well.
        QVERIFY(tabs->widget(osc)->isAncestorOf(editor.oscUnits().at(osc)));
        QVERIFY(!editor.oscUnits().at(osc)->isWindow());
    }
    for (auto *lfo : editor.lfoUnits())
        QVERIFY(tabs->widget(6)->isAncestorOf(lfo));
    QVERIFY(tabs->widget(7)->isAncestorOf(host.child<QWidget>("totalFilterParams")));
    QVERIFY(tabs->widget(7)->isAncestorOf(editor.totalFilterEnvelopeEditor()));
    QVERIFY(!editor.totalFilterEnvelopeEditor()->isWindow());
    QVERIFY(tabs->widget(8)->isAncestorOf(editor.virtualControllerWindow()));
    QVERIFY(!editor.virtualControllerWindow()->isWindow());
    // isHidden() reports the widget's own state and can be asked before the editor is shown, when
    // isVisible() would be false for any child.
    QVERIFY(host.child<QWidget>("widgetForToneEditor")->isHidden());
    QVERIFY(host.child<QWidget>("totalFilterEnvelope")->isHidden());
    // The total filter beside its envelope, looked at in the grab.
    tabs->setCurrentIndex(7);
    QVERIFY(host.show());
    QVERIFY(editor.totalFilterEnvelopeEditor()->isVisible());
    QVERIFY(!tedtest::saveGrab(editor, QStringLiteral("syntheditorforpublish_tfilter")).isEmpty());
}

// The page lists differ by role: noise has no Pitch page, and only the synth oscillators and the
// external input have Etc, each time as the fourth page. An empty etc or label means that nothing
// is checked for it.
void TestSynthEditorForPublish::unitPages_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QString>("etc"); // the widget on "Etc", if any
    QTest::addColumn<QString>("label");

    QTest::newRow("synth 1") << 0 << QStringList{"Pitch", "Filter", "Amp", "Etc"} << "synthOscEtcWidget" << "";
    QTest::newRow("synth 2") << 1 << QStringList{"Pitch", "Filter", "Amp", "Etc"} << "synthOscEtcWidget" << "";
    QTest::newRow("PCM 1") << 2 << QStringList{"Pitch", "Filter", "Amp"} << "" << "";
    QTest::newRow("PCM 2") << 3 << QStringList{"Pitch", "Filter", "Amp"} << "" << "";
    QTest::newRow("external input") << 4 << QStringList{"Pitch", "Filter", "Amp", "Etc"} << "extOscEtcWidget" << "";
    QTest::newRow("noise") << 5 << QStringList{"Filter", "Amp"} << "" << "Noise Type";
}

void TestSynthEditorForPublish::unitPages()
{
    QFETCH(int, index);
    QFETCH(QStringList, pages);
    QFETCH(QString, etc);
    QFETCH(QString, label);
    // The rows only read the editor as built, so they share one.
    SynthOscUnitWidgetForPublish *unit = synthPublishUnit(*m_unitPagesHost.get().editor, index);
    QVERIFY(unit && unit->tabWidget());
    // The ID counts from one while the index counts from zero: index 2, the first PCM oscillator,
    // has SynthOsc3Edit. detachedWindows() finds the same ID in the settings names.
    QCOMPARE(unit->tabWidget()->property("ID").toString(), QStringLiteral("SynthOsc%1Edit").arg(index + 1));
    QCOMPARE(publishtest::tabTitles(unit->tabWidget()), pages);
    // Page 3 is Etc in the rows that name a widget. Should findChild() find nothing,
    // isAncestorOf() gets null and returns false, so the check fails without a crash.
    if (!etc.isEmpty())
        QVERIFY(unit->tabWidget()->widget(3)->isAncestorOf(unit->findChild<QWidget *>(etc)));
    for (const char *hidden : {"splitWaveSelect", "type", "bottomWidget"})
        QVERIFY2(unit->findChild<QWidget *>(QLatin1String(hidden))->isHidden(), hidden);

    // No part on the wave select, the split number or the type; the UI
    // number bound but on the external input.
    const std::set<uint> ids = synthPublishBoundIds(*unit);
    for (uint unbound : {1u, 2u, 7u})
        QVERIFY(!ids.count(unbound));
    auto *selector = unit->findChild<PsLookupComboBox *>(QStringLiteral("splitNumber"));
    // Binding and visibility go together: where the UI number has no part, selector and label are
    // hidden too.
    QCOMPARE(bool(ids.count(3u)), index != kSynthPublishExtOsc);
    QCOMPARE(selector->isHidden(), index == kSynthPublishExtOsc);
    QCOMPARE(unit->findChild<QLabel *>(QStringLiteral("splitNumberLabel"))->isHidden(),
             index == kSynthPublishExtOsc);
    if (!label.isEmpty())
        QCOMPARE(unit->findChild<QLabel *>(QStringLiteral("splitNumberLabel"))->text(), label);
    if (index != kSynthPublishExtOsc) {
        const QStringList list = kez::ted::gui::loadSynthOscSplitLists().names.value(index);
        QVERIFY(!list.isEmpty());
        // Compares the whole list, so a missing, extra or reordered entry fails, not just a wrong
        // count.
        QCOMPARE(qztest::comboItemTexts(selector), list);
    }
}

void TestSynthEditorForPublish::commonTab_data()
{
    QTest::addColumn<bool>("synth");
    QTest::newRow("synth: level and reverb send") << true;
    QTest::newRow("layer tone: all four") << false;
}

void TestSynthEditorForPublish::commonTab()
{
    QFETCH(bool, synth);
    // The two host types differ, so the row builds just one of them and the plain pointers below
    // refer into it. Declared at function level, the host outlives the branch that creates it.
    std::unique_ptr<SynthPublishHost> synthHost;
    std::unique_ptr<LayerWavePublishHost> layerHost;
    QWidget *editor = nullptr;
    QWidget *commonTab = nullptr;
    QWidget *common = nullptr;
    kez::dman::gui::DetachableTabWidget *tabs = nullptr;
    if (synth) {
        synthHost = std::make_unique<SynthPublishHost>();
        editor = synthHost->editor.get();
        commonTab = synthHost->editor->commonTab();
        tabs = synthHost->editor->tabWidget();
        common = synthHost->tone.editor->commonBaseWidget();
    } else {
        layerHost = std::make_unique<LayerWavePublishHost>();
        editor = layerHost->editor.get();
        commonTab = layerHost->editor->commonTab();
        tabs = layerHost->editor->tabWidget();
        common = layerHost->tone.editor->commonBaseWidget();
    }
    QVERIFY(commonTab->isAncestorOf(common));
    // isVisible() needs every ancestor to be visible, so the Common tab has to be the current one
    // before its controls are looked at.
    tabs->setCurrentWidget(commonTab);
    editor->resize(editor->sizeHint());
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    for (const char *control : {"level", "reverbSend"})
        QVERIFY2(common->findChild<QWidget *>(QLatin1String(control))->isVisible(), control);
    // These two controls belong to the layer tone only: the expected visibility is the reverse of
    // the synth flag.
    for (const char *control : {"chorusSend", "lineSelect"})
        QCOMPARE(common->findChild<QWidget *>(QLatin1String(control))->isVisible(), !synth);
    if (synth)
        QVERIFY(!tedtest::saveGrab(*editor, QStringLiteral("syntheditorforpublish_common")).isEmpty());
}

// Each row stores a UI text and a split number for one unit, then names the entry to be shown and
// tells whether it is written back and sent. Three cases occur: the name is listed, the split is
// mapped, or the first entry fills in.
void TestSynthEditorForPublish::waveAtLoad_data()
{
    QTest::addColumn<bool>("synth");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("uiText");
    QTest::addColumn<int>("split");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("sent"); // the list's first entry only stands in: stored, not sent

    const auto &layerList = kez::ted::gui::loadLayerToneSplitList();
    const auto &synthLists = kez::ted::gui::loadSynthOscSplitLists();
    // Split 190 is carried by the layer rows 328 and 329; the reverse list names 329.
    QCOMPARE(synthLists.splitToUiNumber.value(190), 329);
    // The split is one that no list carries, which shows that a listed name is enough and the
    // split is not used to overrule it.
    QTest::newRow("layer: name listed") << false << 2 << "PCM Wave 0004" << kSynthPublishUnknownSplit
                                        << "PCM Wave 0004" << false << false;
    // The text 1 is no listed name, so split 190 decides: the reverse list turns it into 329,
    // which is PCM Wave 0004. A real match counts as a correction, so it is both stored and sent.
    QTest::newRow("layer: UI unknown, split mapped") << false << 1 << "1" << 190 << "PCM Wave 0004" << true << true;
    QTest::newRow("layer: split unknown") << false << 5 << "1" << kSynthPublishUnknownSplit
                                          << layerList.names.first() << true << false;

    QTest::newRow("synth: name listed") << true << 0 << "Synth Wave 005" << kSynthPublishUnknownSplit
                                        << "Synth Wave 005" << false << false;
    // The expected name is worked out through the same two lists, split to UI number and UI number
    // to name, so the row does not depend on a name written out here.
    QTest::newRow("PCM: UI unknown, split mapped") << true << 3 << "5000" << 189
                                                   << synthPublishNameOfUi(3, synthLists.splitToUiNumber.value(189))
                                                   << true << true;
    // The reverse list names a synth wave for split 0: no PCM entry.
    QTest::newRow("PCM: split of another kind") << true << 2 << "5000" << 0 << synthLists.names.value(2).first()
                                                << true << false;
    QTest::newRow("noise: split unknown") << true << 5 << "5000" << kSynthPublishUnknownSplit
                                          << synthLists.names.value(5).first() << true << false;
}

// The row's data stays available to QFETCH inside the helper. A failed check there returns only
// from the helper, so nothing may follow the call that counts on its success.
void TestSynthEditorForPublish::waveAtLoad()
{
    QFETCH(bool, synth);
    if (synth)
        judgeWaveLoad<SynthPublishHost>(WaveEditor::Synth);
    else
        judgeWaveLoad<LayerWavePublishHost>(WaveEditor::Layer);
}

// Loads one prepared unit, compares shown, stored and sent, and then loads a second time to see
// that the first load left a settled state.
template <typename Host>
void TestSynthEditorForPublish::judgeWaveLoad(WaveEditor which)
{
    QFETCH(int, unit);
    QFETCH(QString, uiText);
    QFETCH(int, split);
    QFETCH(QString, shown);
    QFETCH(bool, written);
    QFETCH(bool, sent);
    QVERIFY(!shown.isEmpty());
    const WaveEditorItems items = waveEditorItems(which);
    const QVector<ushort> blocks{ushort(unit)};
    // Built on listed names, then drained by heard(), so that the messages counted later come from
    // the load below alone.
    Host host(namedWaves(which));
    m_rig.heard(); // the set-up's and the tone editor's traffic

    PsDataContainer::ValueMap values = namedWaves(which);
    // Replaces the listed name of this one unit; the others keep theirs and have nothing to
    // correct.
    values.insert(PsDataContainer::makeKey(items.category, items.uiItem, blocks, 0), uiText);
    values.insert(PsDataContainer::makeKey(items.category, items.splitItem, blocks, 0), QString::number(split));
    host.load(values);
    QCOMPARE(waveSelector(host, unit)->currentText(), shown);
    const QString stored = host.set().valueText(items.uiItem, blocks, 0);
    if (!written) {
        QCOMPARE(stored, uiText);
        QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{});
        return;
    }
    // What is stored is the name as text, while the message carries a number. The name is
    // therefore turned back into its UI number below, using the unit's block, since the synth
    // lists differ by oscillator.
    QCOMPARE(stored, shown);
    const int ui = host.set().textToValue(shown, items.uiItem, blocks, 0);
    QVERIFY(ui > 0);
    // The complete list is compared: exactly one message for a mapped split and none when the
    // first entry fills in, although that one is stored too.
    QCOMPARE(m_rig.heardParameters(),
             sent ? QList<QByteArray>{tedtest::parameterMessage(items.category, items.uiItem, blocks, 0, ui)}
                  : QList<QByteArray>{});
    // The correction happens during a load, so the write block has to be back at zero afterwards.
    QCOMPARE(host.set().writeBlock(), 0);
    // Loaded again, the stored name shows and nothing more is written.
    host.editor->loadAllPartValues();
    QCOMPARE(waveSelector(host, unit)->currentText(), shown);
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{});
}

// Detaches on two levels, a tab of the editor and a page inside one of its oscillator units, to
// check that hiding and showing reaches both.
void TestSynthEditorForPublish::detachedWindows()
{
    SynthPublishHost host;
    SynthEditorWidgetForPublish &editor = *host.editor;
    SynthOscUnitWidgetForPublish *pcm1 = synthPublishUnit(editor, 2);
    kez::dman::gui::DetachableTabWidget *unitTabs = pcm1->tabWidget();
    // A page's settings name joins the unit's ID and the page title, as in SynthOsc3Edit-Pitch, so
    // equal titles in different units do not share an entry.
    for (int tab = 0; tab < unitTabs->count(); ++tab)
        QCOMPARE(unitTabs->settingsId(tab), QStringLiteral("SynthOsc3Edit-") + unitTabs->tabText(tab));
    QVERIFY(host.show());
    editor.tabWidget()->detach(1, true);
    unitTabs->detach(0, true);
    QWidget *synth2Window = editor.tabWidget()->tabWindow(1);
    QWidget *pitchWindow = unitTabs->tabWindow(0);
    // Windows may appear only after events are handled, so this polls instead of checking once.
    QTRY_VERIFY(synth2Window->isVisible() && pitchWindow->isVisible());

    QVERIFY(publishtest::savedDetachedUnder(unitTabs, 0, QStringLiteral("SynthOsc3Edit-Pitch")));

    editor.setDetachedWindowVisibles(false);
    QVERIFY(!synth2Window->isVisible());
    QVERIFY(!pitchWindow->isVisible());
    // Hiding must not put the pages back: they still count as detached, so the call below can
    // bring the same windows back.
    QVERIFY(editor.tabWidget()->isDetached(1) && unitTabs->isDetached(0));
    editor.setDetachedWindowVisibles(true);
    QTRY_VERIFY(synth2Window->isVisible() && pitchWindow->isVisible());
}

void TestSynthEditorForPublish::synth1PitchGrabbed()
{
    SynthPublishHost host(namedWaves(WaveEditor::Synth));
    SynthEditorWidgetForPublish &editor = *host.editor;
    // Both levels of tabs are set, the editor's and the unit's own, because the pitch widgets are
    // visible only when each of them shows its first page.
    editor.tabWidget()->setCurrentIndex(0);
    synthPublishUnit(editor, 0)->tabWidget()->setCurrentIndex(0);
    QVERIFY(host.show());
    QVERIFY(synthPublishUnit(editor, 0)->pitchEnvelopeEditor()->isVisible());
    QVERIFY(synthPublishUnit(editor, 0)->findChild<QWidget *>(QStringLiteral("pitchGroupBox"))->isVisible());
    QVERIFY(!tedtest::saveGrab(editor, QStringLiteral("syntheditorforpublish_synth1")).isEmpty());
}

// The tests show and grab widgets, which needs the application object that QTEST_MAIN creates
// before it runs them.
QTEST_MAIN(TestSynthEditorForPublish)
#include "tst_syntheditorforpublish.moc"
