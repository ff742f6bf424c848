#include "actionwithtext.h"
#include "editortesthost.h"
#include "listsettings.h"
#include "lookupcombobox.h"
#include "psitemstringtable.h"
#include "pslookupcombobox.h"
#include "synthoscampenvelopeeditorwidget.h"
#include "synthoscsplitnumberdelegate.h"
#include "synthosctesthost.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

namespace PS = kez::dman::sysex::PS;
using kez::ted::data::PsDataContainer;
using kez::ted::data::PsItemStringTable;
using kez::ted::gui::PsLookupComboBox;
using kez::ted::gui::SynthOscSplitNumberDelegate;
using synthosctest::SynthOscHost;
using synthosctest::synthOscMessage;
using synthosctest::synthOscPath;

namespace {

const QStringList &waveListSplitNames()
{
    static const QStringList names = {"Piano L", "Piano R", "Strings", "Brass", "Bass"};
    return names;
}

const QStringList &waveListInstNames()
{
    static const QStringList names = {"a", "b"};
    return names;
}

const QStringList &waveListWaveParamNames()
{
    // "Bass" is also a split name, at another position.
    static const QStringList names = {"Saw A", "Bass", "Sine C"};
    return names;
}

// The split list as the wave box shows it: split names, then instrument names.
QStringList waveListSplitTexts(const QStringList &splits = waveListSplitNames(),
                               const QStringList &insts = waveListInstNames())
{
    QStringList texts = splits;
    for (const QString &name : insts)
        texts << QStringLiteral("<INST> ") + name;
    return texts;
}

QStringList waveListItems(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

QString waveSelectPath(int osc)
{
    return synthOscPath(osc, QStringLiteral("SYNTH_OSC_SPLIT_WAVE_SELECT"));
}

QString waveNumberPath(int osc)
{
    return synthOscPath(osc, QStringLiteral("SYNTH_OSC_SPLIT_NUMBER"));
}

// A host whose units 0 to 5 hold the given wave select and wave name each.
PsDataContainer::ValueMap waveListValues(const QList<QPair<QString, QString>> &waves)
{
    PsDataContainer::ValueMap values;
    for (int osc = 0; osc < waves.size(); ++osc) {
        values.insert(waveSelectPath(osc), waves.at(osc).first);
        values.insert(waveNumberPath(osc), waves.at(osc).second);
    }
    return values;
}

// Every unit on Split with the third split name, but unit 2 on `select` with `name`.
PsDataContainer::ValueMap waveListUnit2(const QString &select, const QString &name)
{
    QList<QPair<QString, QString>> waves(kez::ted::gui::SynthEditorWidget::OscCount, {QStringLiteral("Split"), QStringLiteral("Strings")});
    waves[2] = {select, name};
    return waveListValues(waves);
}

// The heard messages in a fixed order, for comparing sets of them.
QList<QByteArray> waveListSorted(QList<QByteArray> messages)
{
    std::sort(messages.begin(), messages.end());
    return messages;
}

} // namespace

// The synth oscillators' wave lists against the virtual instrument: the lists
// of both wave selects, the refill when the wave select changes, the editor
// the wave box opens, and the block copy and paste of one oscillator.
class TestSynthOscWaveList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void lists();
    void unreadableLists_data();
    void unreadableLists();
    void conversionPerBlock();
    void waveSelectSwitch();
    void ignoredChanges_data();
    void ignoredChanges();
    void shorterList();
    void openEditor();
    void unnamedWaveSelect();
    void reloadListItemsReadsAgain();
    void loadAllRefillsFirst();
    void copyAndPasteBlock();
    void pasteOscCtrlAndEmpty();
    void grabs();

private:
    bool writeWaveLists() const;

    tedtest::InstrumentRig m_rig;
    std::unique_ptr<tedtest::ListSettings> m_lists;
};

bool TestSynthOscWaveList::writeWaveLists() const
{
    return m_lists->writePresetList(PS::Split, waveListSplitNames(), tedtest::LineEnd::CrLf)
        && m_lists->writeUserList(PS::Inst, waveListInstNames())
        && m_lists->writePresetList(PS::WaveParam, waveListWaveParamNames());
}

void TestSynthOscWaveList::initTestCase()
{
    m_lists = std::make_unique<tedtest::ListSettings>();
    QVERIFY(m_lists->isValid());
    QVERIFY(m_rig.start());
}

void TestSynthOscWaveList::cleanupTestCase()
{
    m_rig.stop();
    m_lists.reset();
}

void TestSynthOscWaveList::init()
{
    QVERIFY(writeWaveLists());
    QVERIFY(m_rig.reset());
}

void TestSynthOscWaveList::cleanup()
{
    // The last delegate stays in the program-wide table: one with the fixture's lists.
    QVERIFY(writeWaveLists());
    PsItemStringTable::setDelegate(PS::Synth, 2, new SynthOscSplitNumberDelegate);
}

// Each wave select lists its names; before any update neither list is current.
void TestSynthOscWaveList::lists()
{
    SynthOscSplitNumberDelegate delegate;
    QCOMPARE(delegate.currentCategory(), 0);
    QCOMPARE(delegate.texts(), QStringList());
    QCOMPARE(delegate.values(), QList<int>());
    // Looking up nothing adds nothing.
    QCOMPARE(delegate.texts(), QStringList());

    PsDataContainer set(PS::Synth);
    set.decrementWriteBlock();
    set.setValueText(QStringLiteral("Split"), 1, {1}, 0, false);
    set.setValueText(QStringLiteral("WaveParam"), 1, {2}, 0, false);
    delegate.update(&set, {1}, 0);
    QCOMPARE(delegate.currentCategory(), int(PS::Split));
    QCOMPARE(delegate.texts(), waveListSplitTexts());
    QCOMPARE(delegate.values(), (QList<int>{0, 1, 2, 3, 4, 5, 6}));
    delegate.update(&set, {2}, 0);
    QCOMPARE(delegate.currentCategory(), int(PS::WaveParam));
    QCOMPARE(delegate.texts(), waveListWaveParamNames());
    QCOMPARE(delegate.values(), (QList<int>{0, 1, 2}));
}

void TestSynthOscWaveList::unreadableLists_data()
{
    QTest::addColumn<int>("missing"); // 0 split presets, 1 instrument users, 2 wave-parameter presets
    QTest::addColumn<QStringList>("splitTexts");
    QTest::addColumn<QStringList>("waveParamTexts");
    QTest::newRow("split presets") << 0 << waveListSplitTexts({"/ERROR"}) << waveListWaveParamNames();
    QTest::newRow("instrument users") << 1 << waveListSplitTexts(waveListSplitNames(), {"/ERROR"})
                                      << waveListWaveParamNames();
    QTest::newRow("wave-parameter presets") << 2 << waveListSplitTexts() << QStringList{"/ERROR"};
}

// A list that cannot be read gives the one name "/ERROR", prefixed among the instruments.
void TestSynthOscWaveList::unreadableLists()
{
    QFETCH(int, missing);
    QFETCH(QStringList, splitTexts);
    QFETCH(QStringList, waveParamTexts);
    const bool removed = missing == 0   ? m_lists->removePresetList(PS::Split)
                         : missing == 1 ? m_lists->removeUserList(PS::Inst)
                                        : m_lists->removePresetList(PS::WaveParam);
    QVERIFY(removed);
    SynthOscSplitNumberDelegate delegate;
    PsDataContainer set(PS::Synth);
    set.decrementWriteBlock();
    set.setValueText(QStringLiteral("Split"), 1, {0}, 0, false);
    set.setValueText(QStringLiteral("WaveParam"), 1, {3}, 0, false);
    delegate.update(&set, {0}, 0);
    QCOMPARE(delegate.texts(), splitTexts);
    delegate.update(&set, {3}, 0);
    QCOMPARE(delegate.texts(), waveParamTexts);
}

// One container, two wave selects: a raw number names a different entry per
// block, and every entry reads back as its position.
void TestSynthOscWaveList::conversionPerBlock()
{
    PsItemStringTable::setDelegate(PS::Synth, 2, new SynthOscSplitNumberDelegate);
    PsDataContainer set(PS::Synth);
    set.decrementWriteBlock();
    set.setValueText(QStringLiteral("Split"), 1, {1}, 0, false);
    set.setValueText(QStringLiteral("WaveParam"), 1, {2}, 0, false);
    QCOMPARE(set.valueToText(PS::Synth, 2, 2, {1}, 0), QStringLiteral("Strings"));
    QCOMPARE(set.valueToText(PS::Synth, 2, 2, {2}, 0), QStringLiteral("Sine C"));
    QCOMPARE(set.valueToText(PS::Synth, 2, 6, {1}, 0), QStringLiteral("<INST> b"));
    for (const auto &[block, texts] : {qMakePair(1, waveListSplitTexts()), qMakePair(2, waveListWaveParamNames())}) {
        for (int position = 0; position < texts.size(); ++position)
            QCOMPARE(set.textToValue(texts.at(position), 2, {ushort(block)}, 0), position);
    }
}

// The user switches unit 2 to WaveParam: its box lists the wave parameters,
// opens their editor and keeps the position, stored and heard as the new name.
void TestSynthOscWaveList::waveSelectSwitch()
{
    SynthOscHost host(waveListUnit2(QStringLiteral("Split"), QStringLiteral("Strings")));
    auto *box = host.control<PsLookupComboBox>(2, "splitNumber");
    QCOMPARE(waveListItems(box), waveListSplitTexts());
    QCOMPARE(box->currentText(), QStringLiteral("Strings"));
    QCOMPARE(box->category(), int(PS::Split));

    auto *select = host.control<kez::ted::gui::LookupComboBox>(2, "splitWaveSelect");
    const tedtest::StepEffects effects = m_rig.effectsOf(*host.editor, [&] { select->setCurrentIndex(1); });
    QCOMPARE(waveListItems(box), waveListWaveParamNames());
    QCOMPARE(box->category(), int(PS::WaveParam));
    QCOMPARE(box->currentIndex(), 2);
    QCOMPARE(host.stored(waveNumberPath(2)), QStringLiteral("Sine C"));
    QCOMPARE(effects.changedPaths, (QStringList{waveNumberPath(2), waveSelectPath(2)}));
    QCOMPARE(waveListSorted(effects.heard), waveListSorted({synthOscMessage(1, 2, 1), synthOscMessage(2, 2, 2)}));
    for (int osc : {0, 1, 3, 4, 5}) {
        auto *other = host.control<PsLookupComboBox>(osc, "splitNumber");
        QCOMPARE(waveListItems(other), waveListSplitTexts());
        QCOMPARE(other->currentText(), QStringLiteral("Strings"));
    }
}

void TestSynthOscWaveList::ignoredChanges_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<uint>("id");
    QTest::addColumn<QList<quint16>>("blocks");
    QTest::addColumn<uint>("element");
    QTest::addColumn<bool>("unit2Refills");
    QTest::addColumn<bool>("unit3Refills");
    QTest::newRow("own wave select") << int(PS::Synth) << 1u << QList<quint16>{2} << 0u << true << false;
    QTest::newRow("own wave select, element 1") << int(PS::Synth) << 1u << QList<quint16>{2} << 1u << true << false;
    QTest::newRow("wave select of block 3") << int(PS::Synth) << 1u << QList<quint16>{3} << 0u << false << true;
    QTest::newRow("another id") << int(PS::Synth) << 7u << QList<quint16>{2} << 0u << false << false;
    QTest::newRow("another category") << int(PS::Split) << 1u << QList<quint16>{2} << 0u << false << false;
    QTest::newRow("two-element block path") << int(PS::Synth) << 1u << QList<quint16>{2, 0} << 0u << false << false;
}

// Only a change of the unit's own wave select refills its box.
void TestSynthOscWaveList::ignoredChanges()
{
    QFETCH(int, category);
    QFETCH(uint, id);
    QFETCH(QList<quint16>, blocks);
    QFETCH(uint, element);
    QFETCH(bool, unit2Refills);
    QFETCH(bool, unit3Refills);
    SynthOscHost host(waveListUnit2(QStringLiteral("Split"), QStringLiteral("Piano L")));
    // Both wave selects changed behind the units' backs: a refill would show it.
    PsDataContainer::ValueMap values = host.container.values();
    values.insert(waveSelectPath(2), QStringLiteral("WaveParam"));
    values.insert(waveSelectPath(3), QStringLiteral("WaveParam"));
    host.container.setValues(values);

    Q_EMIT host.container.changed(PS::Category(category), id, blocks, element);
    QCOMPARE(waveListItems(host.control<PsLookupComboBox>(2, "splitNumber")),
             unit2Refills ? waveListWaveParamNames() : waveListSplitTexts());
    QCOMPARE(waveListItems(host.control<PsLookupComboBox>(3, "splitNumber")),
             unit3Refills ? waveListWaveParamNames() : waveListSplitTexts());
}

// A position the new list lacks is left unselected, and nothing is stored,
// even where the new list names the old wave at another position.
void TestSynthOscWaveList::shorterList()
{
    SynthOscHost host(waveListUnit2(QStringLiteral("Split"), QStringLiteral("Bass")));
    auto *box = host.control<PsLookupComboBox>(2, "splitNumber");
    QCOMPARE(box->currentIndex(), 4);
    auto *select = host.control<kez::ted::gui::LookupComboBox>(2, "splitWaveSelect");
    const tedtest::StepEffects effects = m_rig.effectsOf(*host.editor, [&] { select->setCurrentIndex(1); });
    QCOMPARE(waveListItems(box), waveListWaveParamNames());
    QCOMPARE(box->currentIndex(), -1);
    QCOMPARE(host.stored(waveNumberPath(2)), QStringLiteral("Bass"));
    QCOMPARE(effects.changedPaths, QStringList{waveSelectPath(2)});
    QCOMPARE(effects.heard, QList<QByteArray>{synthOscMessage(1, 2, 1)});
}

// "Open Editor" asks for the list's category with the text as shown.
void TestSynthOscWaveList::openEditor()
{
    SynthOscHost host(waveListUnit2(QStringLiteral("Split"), QStringLiteral("<INST> a")));
    auto *box = host.control<PsLookupComboBox>(2, "splitNumber");
    QSignalSpy asked(host.editor.get(), &kez::ted::gui::EditorWidgetBase::otherEditorRequired);
    QVERIFY(box->openEditorAction()->isEnabled());
    box->openEditorAction()->trigger();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).at(0).toInt(), int(PS::Split));
    QCOMPARE(asked.at(0).at(1).toString(), QStringLiteral("<INST> a"));

    host.container.setValueText(QStringLiteral("WaveParam"), 1, {2}, 0, false);
    QCOMPARE(box->currentIndex(), -1); // position 5 is beyond the list
    box->setCurrentIndex(0);
    box->openEditorAction()->trigger();
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.at(1).at(0).toInt(), int(PS::WaveParam));
    QCOMPARE(asked.at(1).at(1).toString(), QStringLiteral("Saw A"));
}

// A stored wave select that names neither list opens no editor.
void TestSynthOscWaveList::unnamedWaveSelect()
{
    SynthOscHost host;
    auto *box = host.control<PsLookupComboBox>(4, "splitNumber");
    for (const QString &text : {QStringLiteral("Bogus"), QStringLiteral("Tone")}) {
        host.container.setValueText(text, 1, {4}, 0, false);
        QCOMPARE(box->category(), int(PS::None));
        QVERIFY(!box->openEditorAction()->isEnabled());
        // The list shown is the wave parameters'.
        QCOMPARE(waveListItems(box), waveListWaveParamNames());
    }
    host.container.setValueText(QStringLiteral("Split"), 1, {4}, 0, false);
    QCOMPARE(box->category(), int(PS::Split));
    QVERIFY(box->openEditorAction()->isEnabled());
}

// The lists are read when the value texts are installed: a changed file shows
// after "Reload List Items", not before.
void TestSynthOscWaveList::reloadListItemsReadsAgain()
{
    SynthOscHost host(waveListUnit2(QStringLiteral("WaveParam"), QStringLiteral("Bass")));
    auto *box = host.control<PsLookupComboBox>(2, "splitNumber");
    const QStringList changed = {"New 1", "Bass", "New 3", "New 4"};
    QVERIFY(m_lists->writePresetList(PS::WaveParam, changed));
    host.reload(2);
    QCOMPARE(waveListItems(box), waveListWaveParamNames());
    const tedtest::StepEffects effects = m_rig.effectsOf(*host.editor, [&] {
        host.editor->reloadListItems();
        host.editor->loadAllPartValues();
    });
    QCOMPARE(waveListItems(box), changed);
    QCOMPARE(box->currentIndex(), 1);
    QCOMPARE(waveListItems(host.control<PsLookupComboBox>(0, "splitNumber")), waveListSplitTexts());
    QVERIFY(effects.heard.isEmpty());
}

// Loading the whole set refills each list before its number loads.
void TestSynthOscWaveList::loadAllRefillsFirst()
{
    SynthOscHost host;
    PsDataContainer::ValueMap values = host.container.values();
    values.insert(waveSelectPath(2), QStringLiteral("WaveParam"));
    values.insert(waveNumberPath(2), QStringLiteral("Sine C"));
    values.insert(waveNumberPath(3), QStringLiteral("<INST> b"));
    host.container.setValues(values);
    const tedtest::StepEffects effects = m_rig.effectsOf(*host.editor, [&] { host.editor->loadAllPartValues(); });
    QVERIFY(effects.none());
    auto *box = host.control<PsLookupComboBox>(2, "splitNumber");
    QCOMPARE(waveListItems(box), waveListWaveParamNames());
    QCOMPARE(box->currentText(), QStringLiteral("Sine C"));
    QCOMPARE(box->category(), int(PS::WaveParam));
    QCOMPARE(host.control<PsLookupComboBox>(3, "splitNumber")->currentText(), QStringLiteral("<INST> b"));
}

// The whole oscillator pastes into another: stored and heard once each, in
// its own list, one undo step, shown at once; nothing else changes.
void TestSynthOscWaveList::copyAndPasteBlock()
{
    PsDataContainer::ValueMap given = waveListUnit2(QStringLiteral("Split"), QStringLiteral("Strings"));
    given.insert(waveSelectPath(1), QStringLiteral("WaveParam"));
    given.insert(waveNumberPath(1), QStringLiteral("Sine C"));
    given.insert(synthOscPath(1, "SYNTH_OSC_FILTER_CUTOFF"), QStringLiteral("77"));
    given.insert(synthOscPath(1, "SYNTH_OSC_AMP_ENVELOPE_ATTACK_TIME"), QStringLiteral("21"));
    given.insert(synthOscPath(1, "SYNTH_OSC_PITCH_LFO_DEPTH", 1), QStringLiteral("9"));
    given.insert(synthOscPath(3, "SYNTH_OSC_FILTER_CUTOFF"), QStringLiteral("5"));
    SynthOscHost host(given);
    QAction *copy = tedtest::actionWithText(host.unit(1)->actions(), QStringLiteral("Copy Current Osc (except OscCtrl)"));
    QAction *paste = tedtest::actionWithText(host.unit(3)->actions(), QStringLiteral("Paste Current Osc (except OscCtrl)"));
    QVERIFY(copy && paste);
    QCOMPARE(host.unit(3)->contextMenuPolicy(), Qt::ActionsContextMenu);
    const tedtest::StepEffects copied = m_rig.effectsOf(*host.editor, [&] { copy->trigger(); });
    QVERIFY(copied.none());

    const PsDataContainer::ValueMap before = host.container.values();
    const tedtest::StepEffects pasted = m_rig.effectsOf(*host.editor, [&] { paste->trigger(); });
    const PsDataContainer::ValueMap after = host.container.values();
    QList<QByteArray> expectedHeard;
    int copiedCount = 0;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const QString &path = it.key();
        if (path.startsWith(QLatin1String("1|SYNTH_OSC_"))) {
            ++copiedCount;
            const QString target = QStringLiteral("3") + path.mid(1);
            QCOMPARE(after.value(target), it.value());
            kez::ted::data::PsKeyParts parts;
            host.container.parseKey(target, &parts);
            expectedHeard << synthOscMessage(parts.id, 3, host.container.textToValue(it.value(), target), parts.index);
        } else if (!path.startsWith(QLatin1String("3|SYNTH_OSC_"))) {
            QCOMPARE(after.value(path), it.value());
        }
    }
    QVERIFY(copiedCount > 50);
    QVERIFY(pasted.changedPaths.contains(synthOscPath(3, "SYNTH_OSC_AMP_ENVELOPE_ATTACK_TIME")));
    QCOMPARE(waveListSorted(pasted.heard), waveListSorted(expectedHeard));
    // The wave number is heard as its place in the wave-parameter list.
    QVERIFY(pasted.heard.contains(synthOscMessage(2, 3, 2)));
    QCOMPARE(pasted.undoSteps, 1);

    auto *box = host.control<PsLookupComboBox>(3, "splitNumber");
    QCOMPARE(waveListItems(box), waveListWaveParamNames());
    QCOMPARE(box->currentText(), QStringLiteral("Sine C"));
    QCOMPARE(host.control<kez::ted::gui::LookupComboBox>(3, "splitWaveSelect")->currentText(), QStringLiteral("WaveParam"));
    QCOMPARE(host.dial(3, "filterCutoff")->value(), 77);
    QCOMPARE(host.dial(3, "pitchLfo2Depth")->value(), 9);
    QCOMPARE(host.unit(3)->ampEnvelopeEditor()->findChild<kez::ted::gui::EditorPartsDial2 *>(QStringLiteral("attackTime"))->value(),
             21);
}

// The controller pair copies nothing; a paste of nothing writes nothing and reloads.
void TestSynthOscWaveList::pasteOscCtrlAndEmpty()
{
    SynthOscHost host;
    const QList<QAction *> actions1 = host.unit(1)->actions();
    const QList<QAction *> actions3 = host.unit(3)->actions();
    QAction *pasteBlock = tedtest::actionWithText(actions3, QStringLiteral("Paste Current Osc (except OscCtrl)"));
    QAction *copyCtrl = tedtest::actionWithText(actions1, QStringLiteral("Copy Current OscCtrl"));
    QAction *pasteCtrl = tedtest::actionWithText(actions3, QStringLiteral("Paste Current OscCtrl"));
    QVERIFY(pasteBlock && copyCtrl && pasteCtrl);
    const QString cutoff = synthOscPath(3, "SYNTH_OSC_FILTER_CUTOFF");
    const auto changeBehindUnits = [&host, &cutoff](const QString &text) {
        PsDataContainer::ValueMap values = host.container.values();
        values.insert(cutoff, text);
        host.container.setValues(values);
    };

    changeBehindUnits(QStringLiteral("44"));
    const tedtest::StepEffects nothingCopied = m_rig.effectsOf(*host.editor, [&] { pasteBlock->trigger(); });
    QVERIFY(nothingCopied.none());
    QCOMPARE(host.dial(3, "filterCutoff")->value(), 44);

    copyCtrl->trigger();
    QVERIFY(host.editor->clipboard().contains(QStringLiteral("OscCtrl")));
    QVERIFY(host.editor->clipboard().value(QStringLiteral("OscCtrl")).isEmpty());
    changeBehindUnits(QStringLiteral("45"));
    const tedtest::StepEffects ctrl = m_rig.effectsOf(*host.editor, [&] { pasteCtrl->trigger(); });
    QVERIFY(ctrl.none());
    QCOMPARE(host.dial(3, "filterCutoff")->value(), 45);
}

// Unit 2 on the split list with an instrument chosen, its context menu, and
// the unit on the wave-parameter list, to look at.
void TestSynthOscWaveList::grabs()
{
    SynthOscHost host(waveListUnit2(QStringLiteral("Split"), QStringLiteral("<INST> a")));
    host.unit(2)->show();
    QVERIFY(!tedtest::saveGrab(*host.unit(2), QStringLiteral("synthoscwavelist-split")).isEmpty());
    QMenu menu;
    menu.addActions(host.unit(2)->actions());
    menu.adjustSize();
    QVERIFY(!tedtest::saveGrab(menu, QStringLiteral("synthoscwavelist-menu")).isEmpty());
    host.container.setValueText(QStringLiteral("WaveParam"), 1, {2}, 0, false);
    host.container.setValueText(QStringLiteral("Sine C"), 2, {2}, 0, false);
    host.reload(2);
    QVERIFY(!tedtest::saveGrab(*host.unit(2), QStringLiteral("synthoscwavelist-waveparam")).isEmpty());
}

QTEST_MAIN(TestSynthOscWaveList)
#include "tst_synthoscwavelist.moc"
