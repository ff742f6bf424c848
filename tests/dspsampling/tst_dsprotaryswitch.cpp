/*
 * Drives the rotary-switch group of a DSP editor against an instrument rig and compares three
 * views of the result: the stored set, the widgets and the messages the instrument heard. The
 * fixture algorithm list is written once into a temporary folder, and each test builds its own
 * host from it, with "Fixture" already chosen. The tests act through the widgets or write into the
 * set directly, then read back the assigned parameter, the value rows or the undo history. Where
 * messages are compared, the instrument's log is emptied first, so that only the tested action is
 * in it.
 */
#include "dspeditortesthost.h"
#include "editorpartsilluminatedswitchbutton.h"
#include "editorpartsundobufferitem.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace dsptest;
using kez::ted::gui::EditorPartsIlluminatedSwitchButton;
using kez::ted::gui::EditorPartsUndoBufferItem;

namespace {

// Addresses the assignment's target, on value and off value in the set. The on/off switch and the
// 7-bit parameters are read with an empty block instead, so the two must not be mixed up.
const QVector<ushort> RotaryAssignmentBlock{1};

// The rotary-switch group of a DSP editor on the fixture's "Fixture"
// algorithm: "Wave" (index 1) is a four-entry list, "Depth" (index 3) a dial
// from 2, "Rate" (index 4) a dial 0..3.
struct RotaryHost : DspEditorHost
{
    // Choosing the algorithm already puts a step into the undo history, which is why
    // historyCleaned() counts 2 entries before its own first action.
    explicit RotaryHost(const QString &list)
        : DspEditorHost(list)
    {
        choose(QStringLiteral("Fixture"));
    }
    EditorPartsIlluminatedSwitchButton *onOff() const
    {
        return child<EditorPartsIlluminatedSwitchButton>("rotarySwOnOff");
    }
    LookupComboBox *target() const { return child<LookupComboBox>("rotarySwTarget"); }
    EditorPartsDial2 *onDial() const { return editor->rotarySwOnValueDial(); }
    LookupComboBox *onList() const { return child<LookupComboBox>("rotarySwOnValueComboBox"); }
    QWidget *onRow() const { return child<QWidget>("rotSwOnValueBase"); }
    QWidget *offRow() const { return child<QWidget>("rotSwOffValueBase"); }
    // Asks whether the widget would show if the editor did, so the rows can be checked without
    // opening a window.
    bool shows(const QWidget *widget) const { return widget->isVisibleTo(editor.get()); }
    // Values written straight into the set, as a load or another page would.
    void storeValue(uint id, const QString &text, bool inAssignment = true)
    {
        // The assignment reacts to such a write as well: with the switch on and "Depth" as target,
        // storing 100 as the on value makes parameter 2 read 100.
        container.setValueText(text, int(id), inAssignment ? RotaryAssignmentBlock : QVector<ushort>{}, 0, false);
    }
    // Takes the zero-based parameter number. The target list is one ahead of it because its entry
    // 0 is "OFF": entry 3, "Depth", is element 2 here.
    QString parameter(int element) const
    {
        return container.valueText(int(editor->parameter7ItemId()), {}, uint(element));
    }
    // With the cursor at 0 nothing can be undone, so the first undoable step sits at position 1.
    // The cast gives null for an item of another type; valueDrag() checks for that.
    const EditorPartsUndoBufferItem *step(int position)
    {
        return dynamic_cast<const EditorPartsUndoBufferItem *>(editor->undoBuffer()->itemAt(position));
    }
};

// The messages that set a 7-bit parameter of the DSP set.
QStringList parameterSends(const QStringList &heard)
{
    // The order is kept and other messages are dropped, so further traffic of the same action
    // cannot upset an exact comparison.
    QStringList sends;
    for (const QString &text : heard) {
        if (text.startsWith(QLatin1String("S19.3#")))
            sends << text;
    }
    return sends;
}

// The last two toggle the switch while it has no usable target, where nothing but the switch
// itself may change.
enum SwitchAction { SwitchOff, SwitchOn, OffValueWhileOn, ToggleWithoutTarget, ToggleBeyondAlgorithm };

} // namespace

// The rotary switch's assignment: the assigned parameter follows switch and
// values, the value rows follow the target, undo and redo move the value
// lists, and an algorithm change cleans the history.
class TestDspRotarySwitch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void switchFollows_data();
    void switchFollows();
    void rows();
    void valueDrag();
    void historyCleaned();
    void undoMovesValueList();

private:
    QString fixtureList() const { return m_folder.filePath(QStringLiteral("fixture.lst")); }

    tedtest::InstrumentRig m_rig;
    QTemporaryDir m_folder;
};

void TestDspRotarySwitch::initTestCase()
{
    QVERIFY(m_rig.start());
    QVERIFY(m_folder.isValid());
    // The list file has to exist before a test builds its host, which is given the path.
    QVERIFY(writeDspFixtureList(m_folder.path()));
}

void TestDspRotarySwitch::cleanupTestCase()
{
    m_rig.stop();
}

// Runs before each data row too, so a row does not start from what the one before left in the
// instrument.
void TestDspRotarySwitch::init()
{
    QVERIFY(m_rig.reset());
    m_rig.instrument().setParameter(PS::Tone, 6, 0, 0);
}

// Each row starts from on value 100 and off value 20. Switching off gives 20, switching on gives
// 100, and a new off value of 30 changes nothing while the switch is on. The rows without a usable
// target start with 37 in the parameter; as that is neither value, a write by the switch would
// show.
void TestDspRotarySwitch::switchFollows_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("element2");
    QTest::addColumn<QStringList>("sends");
    QTest::newRow("switch stored off") << int(SwitchOff) << "20" << QStringList{"S19.3#0=20"};
    QTest::newRow("switch stored on") << int(SwitchOn) << "100" << QStringList{"S19.3#0=100"};
    QTest::newRow("off value changed while on") << int(OffValueWhileOn) << "100" << QStringList{};
    QTest::newRow("target OFF") << int(ToggleWithoutTarget) << "37" << QStringList{};
    QTest::newRow("target beyond the algorithm") << int(ToggleBeyondAlgorithm) << "37" << QStringList{};
}

void TestDspRotarySwitch::switchFollows()
{
    QFETCH(int, action);
    QFETCH(QString, element2);
    QFETCH(QStringList, sends);
    RotaryHost host(fixtureList());
    DspEditorWidget *editor = host.editor.get();
    host.onOff()->setState(true);
    host.target()->setCurrentIndex(3); // "Depth", parameter 2
    // Polled, because the rows need not have changed yet when setCurrentIndex() returns.
    QTRY_VERIFY(host.shows(host.onRow()));
    host.storeValue(editor->assignOnValueItemId(), QStringLiteral("100"));
    host.storeValue(editor->assignOffValueItemId(), QStringLiteral("20"));
    QCOMPARE(host.parameter(2), QStringLiteral("100"));
    // This row needs a switch that starts off. The parameter drops to 20 here, so the later return
    // to 100 is a real change with a message of its own.
    if (action == SwitchOn)
        host.onOff()->setState(false);
    if (action == ToggleWithoutTarget)
        host.target()->setCurrentIndex(0);
    if (action == ToggleBeyondAlgorithm)
        host.storeValue(editor->assignParameterIndexItemId(), QStringLiteral("7")); // index 7: parameter 6
    if (action == ToggleWithoutTarget || action == ToggleBeyondAlgorithm)
    {
        // Puts 37 into "Depth" past the assignment; the unit then reloads its parts, as the fader
        // is expected to show 37 at the end.
        host.container.setValueText(QStringLiteral("37"), int(editor->parameter7ItemId()), {}, 2, false);
        host.unit(2)->loadAllPartValues();
    }
    const PsDataContainer::ValueMap before = host.container.values();
    // Discards the messages of the setup, leaving the log to the one action below.
    m_rig.heard();

    switch (action) {
    case SwitchOff:
    case ToggleWithoutTarget:
    case ToggleBeyondAlgorithm:
        host.onOff()->setState(false);
        break;
    case SwitchOn:
        host.onOff()->setState(true);
        break;
    case OffValueWhileOn:
        host.storeValue(editor->assignOffValueItemId(), QStringLiteral("30"));
        break;
    }

    QCOMPARE(host.parameter(2), element2);
    QCOMPARE(parameterSends(traffic(m_rig.heard())), sends);
    QCOMPARE(host.unit(2)->findChild<EditorPartsDial2 *>(QStringLiteral("fader"))->value(), element2.toInt());
    if (action == ToggleWithoutTarget || action == ToggleBeyondAlgorithm) {
        PsDataContainer::ValueMap after = host.container.values();
        // The switch's own entry is the only one allowed to differ, so it is taken out of both
        // maps before they are compared.
        after.remove(host.container.key(int(editor->rotarySwOnOffItemId()), {}, 0));
        PsDataContainer::ValueMap expected = before;
        expected.remove(host.container.key(int(editor->rotarySwOnOffItemId()), {}, 0));
        QCOMPARE(after, expected);
    }
}

// Leads one host from a list parameter to a dial and then to a missing target, so each part starts
// from the state the part before it left.
void TestDspRotarySwitch::rows()
{
    RotaryHost host(fixtureList());
    DspEditorWidget *editor = host.editor.get();
    // With QZ_GRAB_DIR set, the editor is put on screen and pictures of the group are saved in
    // that folder. The other checks run either way.
    const QString folder = qEnvironmentVariable("QZ_GRAB_DIR");
    if (!folder.isEmpty()) {
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor));
    }

    // The testers report inconsistent model changes as test failures while targets and entries are
    // replaced. Declared after the host, they are destroyed before it.
    QAbstractItemModelTester targets(host.target()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester onValues(host.onList()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);

    // "Wave": four entries, shown as lists.
    host.target()->setCurrentIndex(1);
    QTRY_VERIFY(host.shows(host.onRow()));
    QVERIFY(host.shows(host.onList()));
    QVERIFY(!host.shows(host.onDial()));
    QVERIFY(host.shows(host.offRow()));
    QVERIFY(!host.shows(editor->rotarySwOffValueDial()));
    QCOMPARE(host.onList()->count(), 4);
    // The four entries spread over 0 to 127, entry i storing 127 * i / 3 rounded: entry 2 gives
    // 84.67, stored as 85.
    host.onList()->setCurrentIndex(2);
    QCOMPARE(host.container.value(int(editor->assignOnValueItemId()), RotaryAssignmentBlock, 0), 85);
    // 40 is no entry's own value. 40 * 3 / 127 is 0.94, so entry 1 is shown, and showing it must
    // not turn the stored 40 into 42.
    host.storeValue(editor->assignOnValueItemId(), QStringLiteral("40"));
    editor->loadAllPartValues();
    QTRY_COMPARE(host.onList()->currentIndex(), 1);
    QCOMPARE(host.container.value(int(editor->assignOnValueItemId()), RotaryAssignmentBlock, 0), 40);
    // The value-list slot reached from anything but the two lists does nothing.
    QVERIFY(QMetaObject::invokeMethod(editor, "onChangeRotSwValueComboBoxIndex", Q_ARG(int, 3)));
    QCOMPARE(host.container.value(int(editor->assignOnValueItemId()), RotaryAssignmentBlock, 0), 40);
    if (!folder.isEmpty())
        QVERIFY(editor->rotaryGroupBox()->grab().save(folder + QStringLiteral("/rotary-enumerated.png")));

    // "Rate", a dial 0..3: a stored 100 shows at 3 and stays stored.
    host.storeValue(editor->assignOnValueItemId(), QStringLiteral("100"));
    host.target()->setCurrentIndex(4);
    QTRY_VERIFY(host.shows(host.onDial()));
    QVERIFY(!host.shows(host.onList()));
    QCOMPARE(host.onDial()->maximum(), 3);
    QCOMPARE(host.onDial()->value(), 3);
    QCOMPARE(host.container.valueText(int(editor->assignOnValueItemId()), RotaryAssignmentBlock, 0), QStringLiteral("100"));
    if (!folder.isEmpty())
        QVERIFY(editor->rotaryGroupBox()->grab().save(folder + QStringLiteral("/rotary-numeric.png")));

    // A stored target the algorithm does not have: "OFF", no rows, the stored text kept.
    host.storeValue(editor->assignParameterIndexItemId(), QStringLiteral("Wide 7"));
    editor->loadAllPartValues();
    QTRY_VERIFY(!host.shows(host.onRow()));
    QVERIFY(!host.shows(host.offRow()));
    QCOMPARE(host.target()->currentText(), QStringLiteral("OFF"));
    QCOMPARE(host.container.valueText(int(editor->assignParameterIndexItemId()), RotaryAssignmentBlock, 0),
             QStringLiteral("Wide 7"));
}

// A drag sends each value on the way but leaves a single undo step, recorded at the release.
void TestDspRotarySwitch::valueDrag()
{
    RotaryHost host(fixtureList());
    DspEditorWidget *editor = host.editor.get();
    host.onOff()->setState(true);
    host.target()->setCurrentIndex(3);
    QTRY_VERIFY(host.shows(host.onDial()));
    host.storeValue(editor->assignOnValueItemId(), QStringLiteral("40"));
    QCOMPARE(host.parameter(2), QStringLiteral("40"));
    const int steps = host.undoCount();
    m_rig.heard();

    host.onDial()->performSliderPress();
    for (int value : {50, 51, 52})
        host.onDial()->setValue(value);
    QCOMPARE(host.parameter(2), QStringLiteral("52"));
    QCOMPARE(host.undoCount(), steps);
    host.onDial()->performSliderRelease();
    QCOMPARE(host.undoCount(), steps + 1);
    const EditorPartsUndoBufferItem *step = host.step(host.editor->undoBuffer()->cursor());
    QVERIFY(step);
    // The drag moves two widgets, the on-value dial and the dial of the assigned parameter. One
    // step has to hold both, from 40 before the press to 52 at the release, or an undo would leave
    // one of them behind.
    auto *unitDial = host.unit(2)->activePart();
    bool sawDial = false;
    bool sawUnit = false;
    for (const EditorPartsUndoBufferItem::Entry &entry : step->entries) {
        if (entry.part == host.onDial()) {
            sawDial = true;
            QCOMPARE(entry.oldValue, QStringLiteral("40"));
            QCOMPARE(entry.newValue, QStringLiteral("52"));
        }
        if (entry.part == unitDial) {
            sawUnit = true;
            QCOMPARE(entry.oldValue, QStringLiteral("40"));
            QCOMPARE(entry.newValue, QStringLiteral("52"));
        }
    }
    QVERIFY(sawDial);
    QVERIFY(sawUnit);
    // The outer parentheses keep the commas of the braced list from splitting the macro's
    // arguments. This call also empties the log before the undo.
    QCOMPARE(parameterSends(traffic(m_rig.heard())), (QStringList{"S19.3#0=50", "S19.3#0=51", "S19.3#0=52"}));

    editor->undoCurrentData();
    QCOMPARE(host.container.valueText(int(editor->assignOnValueItemId()), RotaryAssignmentBlock, 0), QStringLiteral("40"));
    QCOMPARE(host.parameter(2), QStringLiteral("40"));
    QCOMPARE(host.onDial()->value(), 40);
    QCOMPARE(host.unit(2)->findChild<EditorPartsDial2 *>(QStringLiteral("fader"))->value(), 40);
    QVERIFY(parameterSends(traffic(m_rig.heard())).contains(QStringLiteral("S19.3#0=40")));
}

// Before the change the history holds its base entry, "Fixture", the switch, the dial and the
// target: 5 entries. Choosing "Delay" drops the dial and target steps, reduces the switch's step
// to the switch alone and adds a step of its own: 5 - 2 + 1 = 4, with the cursor at 3.
void TestDspRotarySwitch::historyCleaned()
{
    RotaryHost host(fixtureList());
    DspEditorWidget *editor = host.editor.get();
    QCOMPARE(host.undoCount(), 2); // the choice of "Fixture"
    host.onOff()->setState(true);
    host.onDial()->performSliderPress();
    host.onDial()->setValue(70);
    host.onDial()->performSliderRelease();
    host.target()->setCurrentIndex(3);
    QTRY_VERIFY(host.shows(host.onRow()));
    QCOMPARE(host.undoCount(), 5);
    // The step must hold more than the switch at this point, otherwise the size of 1 checked after
    // the change would prove nothing.
    QVERIFY(host.step(2)->entries.size() > 1);

    host.choose(QStringLiteral("Delay"));
    QCOMPARE(host.undoCount(), 4);
    QCOMPARE(editor->undoBuffer()->cursor(), 3);
    QCOMPARE(host.step(1)->entries.value(0).newValue, QStringLiteral("Fixture"));
    QCOMPARE(host.step(2)->entries.size(), 1);
    QCOMPARE(host.step(2)->entries.at(0).part, static_cast<EditorPartsMixin *>(host.onOff()));
    QCOMPARE(host.step(3)->entries.value(0).newValue, QStringLiteral("Delay"));

    editor->undoCurrentData();
    QCOMPARE(host.storedAlgorithm(), QStringLiteral("Fixture"));
    editor->undoCurrentData();
    QCOMPARE(host.container.value(int(editor->rotarySwOnOffItemId()), {}, 0), 0);
    // The dial's step has left the history, so undoing the switch before it leaves the 70 in the
    // set.
    QCOMPARE(host.container.value(int(editor->assignOnValueItemId()), RotaryAssignmentBlock, 0), 70);
    editor->undoCurrentData();
    QCOMPARE(host.storedAlgorithm(), QStringLiteral("Delay")); // the set's algorithm before "Fixture"
    QCOMPARE(editor->undoBuffer()->cursor(), 0);
    QVERIFY(!editor->canUndo());
}

void TestDspRotarySwitch::undoMovesValueList()
{
    RotaryHost host(fixtureList());
    DspEditorWidget *editor = host.editor.get();
    host.target()->setCurrentIndex(1);
    QTRY_VERIFY(host.shows(host.onList()));
    host.onList()->setCurrentIndex(2);
    // The second choice makes a step of its own, storing 127 / 3 rounded, so one undo returns to
    // entry 2 and not to the state before both choices.
    host.onList()->setCurrentIndex(1);
    QCOMPARE(host.container.value(int(editor->assignOnValueItemId()), RotaryAssignmentBlock, 0), 42);

    editor->undoCurrentData();
    QCOMPARE(host.container.value(int(editor->assignOnValueItemId()), RotaryAssignmentBlock, 0), 85);
    QCOMPARE(host.onList()->currentIndex(), 2);
    // The dial is hidden while a list parameter is the target, yet it has to follow the value too.
    QCOMPARE(host.onDial()->value(), 85);
    editor->redoCurrentData();
    QCOMPARE(host.container.value(int(editor->assignOnValueItemId()), RotaryAssignmentBlock, 0), 42);
    QCOMPARE(host.onList()->currentIndex(), 1);
}

QTEST_MAIN(TestDspRotarySwitch)
#include "tst_dsprotaryswitch.moc"
