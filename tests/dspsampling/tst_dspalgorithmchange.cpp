/*
 * Drives hosted DSP editors and a tone's DSP twin against a virtual instrument and compares three
 * results: the messages the instrument heard, the values in the containers and what the widgets
 * show. The usual path is to build a host, which loads its editor, drain the messages so far, act
 * on the editor or the container, then read the messages again. Layout, choice and preparation
 * take their rows from data slots. The cases share the instrument rig and the fixture folder, so
 * the rig is reset before each row, and expected messages use the short notation of traffic().
 */
#include "dspeditortesthost.h"
#include "editorpartsundobufferitem.h"
#include "sysexmessage.h"

#include <QGridLayout>
#include <QTest>

using namespace dsptest;
using kez::ted::gui::EditorPartsUndoBufferItem;
namespace MsgKind = kez::dman::sysex::MsgKind;

namespace {

// Reply timeout for the silent row of prepare(), where one read gets no answer and has to run out.
constexpr int AlgorithmFailingReplyMs = 300;
// Parameter of the DSP set that loading() removes beforehand and expects back as "1" once the
// editor has loaded.
constexpr int DspChangedId = 8;
// Block path of the assignment items. In a text key it is the part before the first bar, as in
// "1|TONE_DSP_PANEL_SW_ASSIGN_PARAMETER_INDEX|0".
const QVector<ushort> AssignmentBlock{1};

// Where each unit sits in the parameter area: "row:column", or "hidden".
QStringList unitCells(const DspEditorHost &host)
{
    // A layout that is not a grid gives a null pointer here, and then the units are all reported
    // as "hidden" instead of crashing the test.
    auto *grid = qobject_cast<QGridLayout *>(host.child<QWidget>("parameter7Base")->layout());
    QStringList cells;
    for (DspParameter7UnitWidget *unit : host.editor->parameterUnits()) {
        const int at = grid ? grid->indexOf(unit) : -1;
        // isHidden() tells whether the unit itself was hidden. isVisible() would be false for all
        // units here, because layout() reads the cells before the editor is shown.
        if (unit->isHidden() || at < 0) {
            cells << QStringLiteral("hidden");
            continue;
        }
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(at, &row, &column, &rows, &columns);
        cells << QStringLiteral("%1:%2").arg(row).arg(column);
    }
    return cells;
}

// Counts units that carry a parameter, which differs from counting visible cells: "Compressor-Wah"
// has eight units in the grid but five with a parameter.
int shownParameters(const DspEditorHost &host)
{
    const QList<DspParameter7UnitWidget *> &units = host.editor->parameterUnits();
    return int(std::count_if(units.cbegin(), units.cend(),
                             [](const DspParameter7UnitWidget *unit) { return unit->isParameterShown(); }));
}

// Keeps the order of the messages. "S" selects writes of any category, so reads made while loading
// do not disturb a check; "S19." narrows it to writes of DSP values.
QStringList withPrefix(const QStringList &texts, const QString &prefix)
{
    QStringList found;
    for (const QString &text : texts) {
        if (text.startsWith(prefix))
            found << text;
    }
    return found;
}

} // namespace

// What the DSP editor does when its algorithm changes, how it loads and lays
// out its units, how a DSP set and a tone's DSP block stay in step, and the
// instrument's preparation; against the virtual instrument.
class TestDspAlgorithmChange : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs these slots by name: initTestCase() and cleanupTestCase() once, init() before
    // each data row, and a slot ending in _data before the case it feeds.
    void initTestCase();
    void cleanupTestCase();
    void init();

    void layout_data();
    void layout();
    void choiceTraffic_data();
    void choiceTraffic();
    void loading();
    void loadingOtherTimbreList();
    void toneTwinLoad();
    void syncKeys();
    void syncWholeSets();
    void prepare_data();
    void prepare();

private:
    // The file exists once initTestCase() has written it. A host given an empty path reads the
    // program's own list instead.
    QString fixtureList() const { return m_folder.filePath(QStringLiteral("fixture.lst")); }
    // Changes the value inside the instrument without passing through a host, so an editor notices
    // it when it next asks, as on a load.
    void setTimbreType(int type) { m_rig.instrument().setParameter(PS::Tone, 6, 0, quint32(type)); }
    // Judged once everything queued has reached the instrument.
    QStringList heardTraffic() { return traffic(m_rig.heard()); }

    // Calling heard() and dropping the result empties the record, so the next call returns just
    // what was sent in between.
    tedtest::InstrumentRig m_rig;
    QTemporaryDir m_folder;
};

// A failed check here makes Qt Test skip the cases, so they can rely on a running rig and a
// complete fixture list.
void TestDspAlgorithmChange::initTestCase()
{
    QVERIFY(m_rig.start());
    QVERIFY(m_folder.isValid());
    QVERIFY(writeDspFixtureList(m_folder.path()));
}

void TestDspAlgorithmChange::cleanupTestCase()
{
    m_rig.stop();
}

// The timbre type and the mode are set after the reset, so a row that changed them, such as type 5
// or mode 17, does not leak into the next one.
void TestDspAlgorithmChange::init()
{
    QVERIFY(m_rig.reset());
    setTimbreType(0);
    m_rig.instrument().setUiMode(0, 0);
}

void TestDspAlgorithmChange::layout_data()
{
    QTest::addColumn<bool>("fixture");
    QTest::addColumn<QString>("algorithm");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<int>("shown");
    const QString empty = QStringLiteral("1:3"); // units without a parameter, lowered
    // Five parameters fill two cells above and three below; the three units left over share cell
    // 1:3.
    QTest::newRow("Compressor-Wah") << false << "Compressor-Wah"
                                    << QStringList{"0:0", "0:1", "1:0", "1:1", "1:2", empty, empty, empty} << 5;
    QTest::newRow("Chorus-Auto Pan") << false << "Chorus-Auto Pan"
                                     << QStringList{"0:0", "0:1", "0:2", "1:0", "1:1", "1:2", "1:3", empty} << 7;
    // This is the program's "Delay" with seven parameters, not the fixture's with four. Unit 7 has
    // no parameter but gets the eighth cell to itself.
    QTest::newRow("Delay, two rows of four")
        << false << "Delay" << QStringList{"0:0", "0:1", "0:2", "0:3", "1:0", "1:1", "1:2", "1:3"} << 7;
    // The seventh unit is hidden and yet counts as shown: it has a parameter, so the count is 7
    // although six units with a parameter have a cell.
    QTest::newRow("seven-parameter Wah") << true << "Wah"
                                         << QStringList{"0:0", "0:1", "1:0", "1:1", "1:2", "1:3", "hidden", empty}
                                         << 7;
}

void TestDspAlgorithmChange::layout()
{
    QFETCH(bool, fixture);
    QFETCH(QString, algorithm);
    QFETCH(QStringList, cells);
    QFETCH(int, shown);
    DspEditorHost host(fixture ? fixtureList() : QString());
    host.choose(QStringLiteral("Chorus")); // a change even when the set held the algorithm
    host.choose(algorithm);
    QCOMPARE(host.storedAlgorithm(), algorithm);
    QCOMPARE(unitCells(host), cells);
    QCOMPARE(shownParameters(host), shown);

    // Pictures are optional: without QZ_GRAB_DIR in the environment no window opens. Fixture rows
    // are left out of them.
    const QString folder = qEnvironmentVariable("QZ_GRAB_DIR");
    if (!folder.isEmpty() && !fixture) {
        host.editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.editor.get()));
        QVERIFY(host.editor->grab().save(folder + QStringLiteral("/dsp-%1.png").arg(algorithm)));
    }
}

void TestDspAlgorithmChange::choiceTraffic_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("handshake");
    QTest::newRow("mode 0") << 0 << 0 << QStringList{"S65=3", "R64"};
    QTest::newRow("mode 16, state 1") << 16 << 1 << QStringList{"S65=3", "R64", "R66"};
    // State 0 in mode 16 adds three writes to the handshake; prepare_data() covers the other
    // combinations.
    QTest::newRow("mode 16, state 0") << 16 << 0
                                      << QStringList{"S65=3", "R64", "R66", "S68=0", "S69=0", "S67=15"};
}

void TestDspAlgorithmChange::choiceTraffic()
{
    QFETCH(int, mode);
    QFETCH(int, state);
    QFETCH(QStringList, handshake);
    DspEditorHost host(fixtureList());
    host.choose(QStringLiteral("Fixture"));
    auto *target = host.child<LookupComboBox>("rotarySwTarget");
    // Row 0 of the target list is "OFF", so row 3 stands for the third parameter and is stored as
    // the number 3.
    target->setCurrentIndex(3);
    QCOMPARE(host.container.value(int(host.editor->assignParameterIndexItemId()), AssignmentBlock, 0), 3);
    // The mode changes after "Fixture" was chosen, so the handshake under test belongs to the
    // choice of "Delay" alone. The undo count is taken after the assignment, and the drain drops
    // the traffic of the setup.
    m_rig.instrument().setUiMode(mode, state);
    const int steps = host.undoCount();
    m_rig.heard();

    host.choose(QStringLiteral("Delay"));
    // The fixture's id 000A goes out as 10, and its four dials default to 0x10 + i, which gives 16
    // to 19. The order matters too: the handshake has to come between the algorithm and the
    // values.
    const QStringList heard = heardTraffic();
    // The timbre query, the algorithm, the preparation, then the four defaults
    // and the assignment back to "OFF".
    const QStringList expected = QStringList{"R2.105#0", "R3.6#0", "S19.2#0=10"} + handshake
        + QStringList{"S19.3#0=16", "S19.3#0=17", "S19.3#0=18", "S19.3#0=19", "S19.5#0=0"};
    QCOMPARE(heard, expected);
    QCOMPARE(target->currentIndex(), 0);
    QCOMPARE(host.container.valueText(int(host.editor->assignParameterIndexItemId()), AssignmentBlock, 0),
             QStringLiteral("OFF"));
    // isVisibleTo() answers for an editor that was never shown, and the retry allows the panel to
    // disappear after control returns to the event loop.
    QTRY_VERIFY(!host.child<QWidget>("rotSwOnValueBase")->isVisibleTo(host.editor.get()));

    // One step: the algorithm and the parts of the units it rewrites (the
    // four of "Delay", not the fifth of "Fixture"), the assignment not among
    // them; the step that set the assignment went.
    QCOMPARE(host.undoCount(), steps);
    // Entry 0 is the algorithm and entries 1 to 4 are the units, so entry 3 belongs to the third
    // dial, whose default is 0x12, or 18.
    const auto *step = dynamic_cast<EditorPartsUndoBufferItem *>(host.editor->undoBuffer()->current());
    QVERIFY(step);
    QCOMPARE(step->entries.size(), 1 + 4);
    QCOMPARE(step->entries.at(0).oldValue, QStringLiteral("Fixture"));
    QCOMPARE(step->entries.at(0).newValue, QStringLiteral("Delay"));
    QCOMPARE(step->entries.at(3).newValue, QStringLiteral("18"));
}

void TestDspAlgorithmChange::loading()
{
    DspEditorHost host(fixtureList());
    const int assign = int(host.editor->assignParameterIndexItemId());
    const int item = int(host.editor->parameter7ItemId());
    auto *target = host.child<LookupComboBox>("rotarySwTarget");

    // A set with "Fixture", an assignment to its third parameter and its own values.
    PsDataContainer::ValueMap values = host.container.values();
    // The set is prepared as a plain map and stored in one go, so no algorithm is chosen by a
    // user. The third parameter gets 77, unlike its default 5, which would reveal a load that
    // resets values.
    values.insert(host.container.key(int(host.editor->algorithmItemId()), {}, 0), QStringLiteral("Fixture"));
    values.insert(host.container.key(assign, AssignmentBlock, 0), QStringLiteral("Depth"));
    values.insert(host.container.key(item, {}, 2), QStringLiteral("77"));
    values.remove(host.container.key(DspChangedId, {}, 0));
    host.container.setValues(values);
    m_rig.heard();
    host.editor->loadAllPartValues();

    QCOMPARE(target->currentText(), QStringLiteral("Depth"));
    QCOMPARE(host.container.valueText(assign, AssignmentBlock, 0), QStringLiteral("Depth"));
    QTRY_VERIFY(host.child<QWidget>("rotSwOnValueBase")->isVisibleTo(host.editor.get()));
    QCOMPARE(host.unit(2)->findChild<EditorPartsDial2 *>(QStringLiteral("fader"))->value(), 77);
    QCOMPARE(shownParameters(host), 5);
    QCOMPARE(host.container.valueText(DspChangedId, {}, 0), QStringLiteral("1"));
    // Loading may ask the instrument, but it must not write to it; hence the filter on "S".
    QCOMPARE(withPrefix(heardTraffic(), QStringLiteral("S")), QStringList());

    // An assignment beyond the algorithm's parameters shows "OFF" and stays stored.
    host.container.setValueText(QStringLiteral("7"), assign, AssignmentBlock, 0, false);
    // "Fixture" has five parameters, so 7 points at none of them. The load must show that without
    // correcting the stored value.
    host.editor->loadAllPartValues();
    QCOMPARE(target->currentIndex(), 0);
    QCOMPARE(host.container.valueText(assign, AssignmentBlock, 0), QStringLiteral("7"));
    QTRY_VERIFY(!host.child<QWidget>("rotSwOnValueBase")->isVisibleTo(host.editor.get()));
    QCOMPARE(withPrefix(heardTraffic(), QStringLiteral("S")), QStringList());

    // Then a user's choice resets the assignment.
    target->setCurrentIndex(2);
    // Unlike the loads above, this is a change of algorithm by the user, and the assignment does
    // not survive it.
    host.choose(QStringLiteral("Delay"));
    QCOMPARE(host.container.valueText(assign, AssignmentBlock, 0), QStringLiteral("OFF"));
}

// The algorithm is chosen under timbre type 0, then the instrument moves to type 5, whose list
// does not offer it. The name must stay stored and displayed without a selected row, and the units
// keep the parameters of "Chorus", which the full list still finds by name.
void TestDspAlgorithmChange::loadingOtherTimbreList()
{
    DspEditorHost host;
    host.choose(QStringLiteral("Chorus"));
    setTimbreType(5);
    m_rig.heard();
    host.editor->loadAllPartValues();
    QCOMPARE(host.editor->algorithmListMode(), 1);
    QCOMPARE(host.algorithm()->findText(QStringLiteral("Chorus")), -1);
    QCOMPARE(host.algorithm()->currentIndex(), -1);
    QCOMPARE(host.algorithm()->currentText(), QStringLiteral("Chorus"));
    QCOMPARE(host.storedAlgorithm(), QStringLiteral("Chorus"));
    QCOMPARE(host.unit(0)->findChild<QLabel *>(QStringLiteral("name"))->text(),
             host.editor->algorithmList().findByName("Chorus")->parameters.params7.at(0).name);
    QCOMPARE(withPrefix(heardTraffic(), QStringLiteral("S")), QStringList());
}

// The host has already loaded once while being built. The set is then filled, and a second load
// must leave the whole map equal to the copy taken before it.
void TestDspAlgorithmChange::toneTwinLoad()
{
    ToneTwinHost tone;
    fillWithDefaults(tone.container);
    const PsDataContainer::ValueMap before = tone.container.values();
    tone.host->loadAllPartValues();
    QCOMPARE(tone.container.values(), before);
    QCOMPARE(tone.twin()->currentAlgorithm()->name, QStringLiteral("Delay"));
}

void TestDspAlgorithmChange::syncKeys()
{
    DspEditorHost dsp;
    ToneTwinHost tone;
    ToneDspEditorWidget *twin = tone.twin();
    // Both directions are wired, so a copied value signals back to the editor it came from. The
    // chain has to end there, or one change would go round without end.
    connect(&dsp.container, qOverload<PsDataContainer *, const QString &>(&PsDataContainer::changed), twin,
            &DspEditorWidget::syncDspData);
    connect(&tone.container, qOverload<PsDataContainer *, const QString &>(&PsDataContainer::changed),
            dsp.editor.get(), &DspEditorWidget::syncDspData);
    m_rig.heard();

    dsp.container.setValueText(QStringLiteral("55"), int(dsp.editor->revSendItemId()), {}, 0, false);
    // The same item has a key per category: "|DSP_DSP_REV_SEND|0" in the DSP set becomes
    // "|TONE_DSP_REV_SEND|0" in the tone.
    QCOMPARE(tone.container.valueText(QStringLiteral("|TONE_DSP_REV_SEND|0")), QStringLiteral("55"));
    QCOMPARE(twin->findChild<kez::ted::gui::SimpleFader *>(QStringLiteral("reverbSend"))->valueString(),
             QStringLiteral("55"));

    // The other way round, and back: the wiring settles.
    tone.container.setValueText(QStringLiteral("21"), int(twin->revSendItemId()), {}, 0, false);
    QCOMPARE(dsp.container.valueText(QStringLiteral("|DSP_DSP_REV_SEND|0")), QStringLiteral("21"));
    QCOMPARE(heardTraffic(), QStringList());

    // Names: only the last character's key copies, then all sixteen.
    const int nameId = int(dsp.editor->nameItemId());
    // Padded to exactly sixteen characters, since the loops below read positions 0 to 15.
    const QString name = QStringLiteral("Stereo Space    ");
    {
        // Blocks the tone set while the DSP set receives the name, so the wired copy does not get
        // ahead of the direct calls below. The block must end with these braces, before those
        // calls write to the tone.
        kez::ted::gui::WriteBlockScope stopCopy(&tone.container);
        for (uint i = 0; i < 16; ++i)
            dsp.container.setValue(name.at(i).unicode(), nameId, {}, i, false);
    }
    const PsDataContainer::ValueMap toneBefore = tone.container.values();
    twin->syncDspData(&dsp.container, QStringLiteral("|DSP_DSP_NAME|3"));
    QCOMPARE(tone.container.values(), toneBefore);
    twin->syncDspData(&dsp.container, QStringLiteral("|DSP_DSP_NAME|15"));
    for (uint i = 0; i < 16; ++i)
        QCOMPARE(tone.container.value(int(twin->nameItemId()), {}, i), int(name.at(i).unicode()));
    QCOMPARE(twin->nameLineEdit()->text(), name);

    // No counterpart: same categories, or a key outside the DSP items.
    DspEditorHost other;
    const PsDataContainer::ValueMap dspBefore = dsp.container.values();
    other.container.setValueText(QStringLiteral("99"), int(other.editor->revSendItemId()), {}, 0, false);
    dsp.editor->syncDspData(&other.container, QStringLiteral("|DSP_DSP_REV_SEND|0"));
    dsp.editor->syncDspData(&tone.container, QStringLiteral("|TONE_LEVEL|0"));
    QCOMPARE(dsp.container.values(), dspBefore);
    // Reads are not judged, because another host was built and loaded since the last look at the
    // traffic.
    QCOMPARE(withPrefix(heardTraffic(), QStringLiteral("S")), QStringList());
}

void TestDspAlgorithmChange::syncWholeSets()
{
    // A source set on "Chorus-Auto Pan" with its own values and an assignment.
    DspEditorHost source;
    source.choose(QStringLiteral("Chorus-Auto Pan"));
    const int item = int(source.editor->parameter7ItemId());
    // The fill follows the choice of algorithm, so the name is put into the copied map again,
    // together with values that differ from the defaults.
    fillWithDefaults(source.container);
    PsDataContainer::ValueMap sourceValues = source.container.values();
    sourceValues.insert(source.container.key(int(source.editor->algorithmItemId()), {}, 0),
                        QStringLiteral("Chorus-Auto Pan"));
    sourceValues.insert(source.container.key(item, {}, 1), QStringLiteral("100"));
    sourceValues.insert(source.container.key(item, {}, 6), QStringLiteral("30"));
    // The switch is off: the assigned "Pan Rate" holds the off value, as the instrument keeps it.
    sourceValues.insert(source.container.key(int(source.editor->assignParameterIndexItemId()), AssignmentBlock, 0),
                        QStringLiteral("Pan Rate"));
    sourceValues.insert(source.container.key(int(source.editor->assignOffValueItemId()), AssignmentBlock, 0),
                        QStringLiteral("45"));
    // Index 4 is "Pan Rate" itself, so it carries the same 45 as the off value.
    sourceValues.insert(source.container.key(item, {}, 4), QStringLiteral("45"));
    source.container.setValues(sourceValues);

    // Into a tone's DSP block: every value arrives, nothing is sent, the instrument is not asked.
    ToneTwinHost tone;
    m_rig.heard();
    tone.twin()->syncAllDspData(&source.container);
    // Stricter than a load: not even a read may reach the instrument.
    QCOMPARE(heardTraffic(), QStringList());
    QCOMPARE(tone.container.valueText(QStringLiteral("|TONE_DSP_ALGORITHM|0")), QStringLiteral("Chorus-Auto Pan"));
    QCOMPARE(tone.container.valueText(QStringLiteral("|TONE_DSP_PARAMETER7|1")), QStringLiteral("100"));
    QCOMPARE(tone.container.valueText(QStringLiteral("|TONE_DSP_PARAMETER7|6")), QStringLiteral("30"));
    QCOMPARE(tone.container.valueText(QStringLiteral("|TONE_DSP_PARAMETER7|4")), QStringLiteral("45"));
    QCOMPARE(tone.container.valueText(QStringLiteral("1|TONE_DSP_PANEL_SW_ASSIGN_PARAMETER_INDEX|0")),
             QStringLiteral("Pan Rate"));
    auto *twinTarget = tone.twin()->findChild<LookupComboBox *>(QStringLiteral("rotarySwTarget"));
    QCOMPARE(twinTarget->currentText(), QStringLiteral("Pan Rate"));

    // The whole set stored at once into a hosted DSP editor: its values stay, no DSP value is sent.
    DspEditorHost hosted;
    m_rig.heard();
    // No load is called here; storing the set must be enough for the editor to follow. Equal maps
    // show that taking over the algorithm did not put its defaults over values such as the 100.
    hosted.container.setAllValues(sourceValues);
    QCOMPARE(hosted.container.values(), sourceValues);
    QCOMPARE(withPrefix(heardTraffic(), QStringLiteral("S19.")), QStringList());
    QCOMPARE(hosted.unit(1)->findChild<EditorPartsDial2 *>(QStringLiteral("fader"))->value(), 100);
    QCOMPARE(hosted.child<LookupComboBox>("rotarySwTarget")->currentText(), QStringLiteral("Pan Rate"));
}

void TestDspAlgorithmChange::prepare_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QStringList>("expected");
    const QStringList ask{"S65=3", "R64"};
    // Sent when mode and state disagree: mode 16 with state 0, or mode 17 with state 1. The
    // matching pairs stop after reading the state, and mode 5 is not asked for it.
    const QStringList event{"S68=0", "S69=0", "S67=15"};
    QTest::newRow("16, 1") << 16 << 1 << false << ask + QStringList{"R66"};
    QTest::newRow("16, 0") << 16 << 0 << false << ask + QStringList{"R66"} + event;
    QTest::newRow("17, 1") << 17 << 1 << false << ask + QStringList{"R66"} + event;
    QTest::newRow("17, 0") << 17 << 0 << false << ask + QStringList{"R66"};
    QTest::newRow("5, 0") << 5 << 0 << false << ask;
    // The mode read asked once more after the instrument's status.
    QTest::newRow("silent") << 16 << 0 << true << ask + QStringList{"R24", "R64"};
}

void TestDspAlgorithmChange::prepare()
{
    QFETCH(int, mode);
    QFETCH(int, state);
    QFETCH(bool, silent);
    QFETCH(QStringList, expected);
    // Built before the mode and the fault are set, so its own load still meets an instrument that
    // answers.
    DspEditorHost host;
    m_rig.instrument().setUiMode(mode, state);
    if (silent) {
        kez::dman::comm::AbstractCommand::setDefaultParameterReplyTimeout(AlgorithmFailingReplyMs);
        qztest::InstrumentFaults faults;
        // Silences the read of System 64 alone; the status read "R24" is still heard between the
        // two attempts.
        faults.silentKeys = {{PS::System, 64}};
        m_rig.instrument().setFaults(faults);
    }
    m_rig.heard();
    host.editor->prepareInstrumentForDspEdit();
    QCOMPARE(heardTraffic(), expected);
}

// The test class is defined in this source file, so its generated meta-object code is included
// below, after the class.
QTEST_MAIN(TestDspAlgorithmChange)
#include "tst_dspalgorithmchange.moc"
