/*
 * Runs the DSP editor widget against a virtual instrument and compares four things: the combo box,
 * the stored set, the undo buffer and the messages the instrument received. The rig is started
 * once and reset before each test with timbre type 0; a test then changes the type at the
 * instrument and lets the editor take it up through a reload of the list or a choice of an
 * algorithm. Each host built in a test brings its own editor and container, so stored values and
 * undo steps start afresh, while the instrument and the folder of fixture lists are shared by the
 * whole run.
 */
#include "comboitems.h"
#include "dspeditortesthost.h"
#include "dspparameterdelegate.h"
#include "editorpartsundobufferitem.h"
#include "psitemstringtable.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QSignalSpy>
#include <QTest>

using namespace dsptest;
using kez::ted::gui::EditorPartsUndoBufferItem;

namespace {

// Passed to setDefaultParameterReplyTimeout in choice(), so that a request the silent instrument
// leaves open fails after 300 ms.
constexpr int EditorFailingReplyMs = 300;
// Written in lower case because programNames() lowers a name before it looks for this mark. The
// hyphen counts: "SoloSynth X" in the fixture list does not match.
const QString SoloSynthMark = QStringLiteral("solo-synth");

// The program's list names, normal or solo-synth.
QStringList programNames(bool soloSynth)
{
    // A host without a path of its own loads the program's list. The names come from the whole
    // list and not from the combo box, so the expected result does not pass through the filter
    // being tested.
    DspEditorHost host;
    QStringList names;
    for (const QString &name : host.editor->algorithmList().names()) {
        // Comparing the two bools serves both cases: true keeps the names that hold the mark,
        // false keeps those without it. List order is preserved, which filter() relies on when it
        // compares whole lists.
        if (name.toLower().contains(SoloSynthMark) == soloSynth)
            names << name;
    }
    return names;
}

// The messages that set the DSP set's algorithm.
int algorithmSends(const QStringList &heard)
{
    // Matching the start of the text counts a message whatever value follows it, so a wrong
    // algorithm sent by the editor would be counted too.
    return int(std::count_if(heard.cbegin(), heard.cend(),
                             [](const QString &text) { return text.startsWith(QLatin1String("S19.2#")); }));
}

} // namespace

// The DSP editor and its tone twin: forms, list and filter, acceptance,
// defaults, units, copy groups; against the virtual instrument.
class TestDspEditorWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void forms();
    void lists();
    void filter_data();
    void filter();
    void filterSpelling();
    void filterRepeatedAndDropped();
    void choice();
    void defaults();
    void nameFromAlgorithm();
    void units();
    void heldValueDial();
    void copyGroupsAndHiding();
    void look();

private:
    // The file exists once initTestCase() has written the fixture lists, and lasts as long as
    // m_folder, which deletes its content when the test object goes.
    QString fixtureList() const { return m_folder.filePath(QStringLiteral("fixture.lst")); }
    // Changes the type at the virtual instrument. The tests follow it with reloadAlgorithmList()
    // or choose(), or build a new host, to bring the editor into line.
    void setTimbreType(int type) { m_rig.instrument().setParameter(PS::Tone, 6, 0, quint32(type)); }

    tedtest::InstrumentRig m_rig;
    QTemporaryDir m_folder;
};

// When a check fails here, Qt Test runs none of the test functions, so they may take a running rig
// and written list files for granted.
void TestDspEditorWidget::initTestCase()
{
    QVERIFY(m_rig.start());
    QVERIFY(m_folder.isValid());
    QVERIFY(writeDspFixtureList(m_folder.path()));
}

void TestDspEditorWidget::cleanupTestCase()
{
    m_rig.stop();
}

// Runs before each test function and before each data row. Type 0 belongs to the normal list, so a
// host built at the start of a test opens with the normal names.
void TestDspEditorWidget::init()
{
    QVERIFY(m_rig.reset());
    setTimbreType(0);
}

void TestDspEditorWidget::forms()
{
    // As the form leaves it: both value pairs shown, the group box without a caption.
    DspEditorWidget fresh;
    // The widget is never shown here, so isVisible() would be false for all of its children.
    // isVisibleTo() asks instead whether the child would appear if the form did.
    for (const char *name : {"rotarySwOnValueDial", "rotarySwOnValueComboBox", "rotarySwOffValueDial",
                             "rotarySwOffValueComboBox"})
        QVERIFY2(fresh.findChild<QWidget *>(QLatin1String(name))->isVisibleTo(&fresh), name);
    QCOMPARE(fresh.findChild<QGroupBox *>(QStringLiteral("algorithmGroupBox"))->title(), QStringLiteral(""));
    QCOMPARE(fresh.size(), QSize(432, 517));
    QVERIFY(fresh.rotaryGroupBox());
    QCOMPARE(fresh.rotaryGroupBox()->objectName(), QStringLiteral("rotaryGroupBox"));

    DspEditorHost host;
    host.editor->show();
    // Sizes are read only once the window is exposed, because layouts settle their geometry when
    // the window is shown.
    QVERIFY(QTest::qWaitForWindowExposed(host.editor.get()));
    auto *parameters = host.child<QWidget>("parameter7Base");
    for (int i = 0; i < host.editor->parameterUnits().size(); ++i) {
        QCOMPARE(host.unit(i)->width(), 90);
        QCOMPARE(host.unit(i)->findChild<QWidget *>(QStringLiteral("base"))->width(), 90);
    }
    QCOMPARE(parameters->height(), 120);
    host.editor->resize(1200, 1400);
    // The window system may apply a resize later, so the size is polled until it arrives. The
    // parameter area must then still be 120 high: the extra space goes elsewhere.
    QTRY_COMPARE(host.editor->size(), QSize(1200, 1400));
    QCOMPARE(parameters->height(), 120);
}

void TestDspEditorWidget::lists()
{
    // Neither a path of its own nor a setting: the program's list.
    DspEditorHost builtIn;
    // A lower bound instead of an exact count lets the program's list gain or lose entries without
    // breaking the test.
    QVERIFY(builtIn.editor->algorithmList().size() > 50);
    QVERIFY(builtIn.editor->algorithmList().findByName(QStringLiteral("Delay")));
    QCOMPARE(builtIn.storedAlgorithm(), QStringLiteral("Delay"));
    QCOMPARE(builtIn.editor->currentAlgorithm()->name, QStringLiteral("Delay"));
    QCOMPARE(builtIn.algorithm()->currentText(), QStringLiteral("Delay"));
    QAbstractItemModelTester tester(builtIn.algorithm()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);

    // A named file that cannot be read: nothing offered, no algorithm, the units as the form left them.
    DspEditorHost missing(m_folder.filePath(QStringLiteral("missing.lst")));
    QVERIFY(missing.editor->algorithmList().isEmpty());
    QCOMPARE(missing.algorithm()->count(), 0);
    QVERIFY(!missing.editor->currentAlgorithm());
    for (DspParameter7UnitWidget *unit : missing.editor->parameterUnits()) {
        QVERIFY(unit->isParameterShown());
        QCOMPARE(unit->findChild<QLabel *>(QStringLiteral("name"))->text(), QStringLiteral("Param"));
    }

    // A stored name the list does not hold.
    DspEditorHost fixture(fixtureList());
    // The change is made in the container, behind the combo box. The editor must then answer with
    // no algorithm at all instead of keeping the one it had before.
    fixture.container.setValueText(QStringLiteral("Nowhere"), int(fixture.editor->algorithmItemId()), {}, 0, false);
    QVERIFY(!fixture.editor->currentAlgorithm());
}

void TestDspEditorWidget::filter_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("normal");
    // Types 0 to 4 share the normal list; 5 is the one type here that switches to the solo-synth
    // names.
    for (int type = 0; type <= 4; ++type)
        QTest::addRow("type %d", type) << type << true;
    QTest::newRow("type 5") << 5 << false;
}

void TestDspEditorWidget::filter()
{
    QFETCH(int, type);
    QFETCH(bool, normal);
    DspEditorHost host;
    // Connected after the host is built, so a signal sent during set-up is not counted. The normal
    // rows can therefore expect 0 signals and the type 5 row exactly 1.
    QSignalSpy changed(host.editor.get(), &DspEditorWidget::algorithmTypeChanged);
    setTimbreType(type);
    host.editor->reloadAlgorithmList();

    // The argument is turned round because programNames() asks for solo-synth names, while the
    // column says whether the normal ones are due.
    const QStringList expected = programNames(!normal);
    QCOMPARE(qztest::comboItemTexts(host.algorithm()), expected);
    QCOMPARE(host.editor->algorithmListMode(), normal ? 0 : 1);
    if (normal) {
        QCOMPARE(changed.count(), 0); // set-up already offered the normal list
    } else {
        // value(0) gives an empty string for an empty list, so a missing entry fails the
        // comparison instead of stopping the program.
        QCOMPARE(expected.value(0), QStringLiteral("Solo-Synth Bypass"));
        QCOMPARE(changed.count(), 1);
        // The signal's argument is true for the normal list and false for the solo-synth one.
        QCOMPARE(changed.at(0).at(0).toBool(), false);
    }
}

void TestDspEditorWidget::filterSpelling()
{
    DspEditorHost host(fixtureList());
    QSignalSpy changed(host.editor.get(), &DspEditorWidget::algorithmTypeChanged);
    setTimbreType(5);
    host.editor->reloadAlgorithmList(5);
    // Upper and lower case make no difference to the filter, but the hyphen does: "SOLO-synth X"
    // is offered here, while "SoloSynth X" turns up among the normal names below.
    QCOMPARE(qztest::comboItemTexts(host.algorithm()), QStringList{"SOLO-synth X"});
    setTimbreType(0);
    host.editor->reloadAlgorithmList(3);
    QCOMPARE(qztest::comboItemTexts(host.algorithm()),
             (QStringList{"Delay", "Fixture", "SoloSynth X", "Wah", "Wide"}));
    // One signal for the way to the solo-synth list and one for the way back; the second carries
    // true.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toBool(), true);
}

void TestDspEditorWidget::filterRepeatedAndDropped()
{
    DspEditorHost host;
    host.choose(QStringLiteral("Chorus"));
    QCOMPARE(host.storedAlgorithm(), QStringLiteral("Chorus"));
    // The count is 1 for an untouched host, as choice() shows, and each accepted choice adds one
    // step.
    QCOMPARE(host.undoCount(), 2);

    // Part 1 now plays a solo-synth timbre: the list changes, its first entry is stored.
    setTimbreType(5);
    QSignalSpy changed(host.editor.get(), &DspEditorWidget::algorithmTypeChanged);
    host.editor->reloadAlgorithmList(5);
    QCOMPARE(changed.count(), 1);
    // "Chorus" is not in the solo-synth list, so it cannot stay. Storing the replacement also
    // drops the undo history from 2 back to 1, so no step can bring back an algorithm that the
    // list no longer offers.
    QCOMPARE(host.storedAlgorithm(), QStringLiteral("Solo-Synth Bypass"));
    QCOMPARE(host.undoCount(), 1);

    // The same type again changes nothing and keeps the history.
    host.choose(QStringLiteral("Solo-Synth Chorus"));
    QCOMPARE(host.undoCount(), 2);
    host.editor->reloadAlgorithmList(5);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(host.undoCount(), 2);
    QCOMPARE(host.storedAlgorithm(), QStringLiteral("Solo-Synth Chorus"));
}

void TestDspEditorWidget::choice()
{
    DspEditorHost host;
    // Clears away what the instrument heard during set-up, so that the checks below see only the
    // traffic caused by the choices.
    m_rig.heard();

    // The instrument does not tell the timbre type: the choice is refused.
    kez::dman::comm::AbstractCommand::setDefaultParameterReplyTimeout(EditorFailingReplyMs);
    qztest::InstrumentFaults faults;
    // The same category and parameter that setTimbreType() writes, so the editor's question about
    // the type is the one that gets no answer.
    faults.silentKeys = {{PS::Tone, 6}};
    m_rig.instrument().setFaults(faults);
    host.choose(QStringLiteral("Chorus"));
    // A refused choice must leave no trace: the stored name, the text in the field and the undo
    // count are all as before, and no parameter message has gone out.
    QCOMPARE(host.storedAlgorithm(), QStringLiteral("Delay"));
    QCOMPARE(host.algorithm()->currentText(), QStringLiteral("Delay"));
    QCOMPARE(host.undoCount(), 1);
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
    // Takes the fault away again. With it in place the next choice would be refused for want of an
    // answer, not because of the type.
    QVERIFY(m_rig.reset());

    // Part 1 plays a solo-synth timbre while the normal list shows: the
    // choice is refused and said so, the solo-synth list comes, and nothing
    // is stored that nobody chose: the field names the set's algorithm.
    setTimbreType(5);
    QSignalSpy refused(host.editor.get(), &DspEditorWidget::algorithmChoiceRefused);
    host.choose(QStringLiteral("Chorus"));
    QCOMPARE(host.editor->algorithmListMode(), 1);
    QCOMPARE(refused.count(), 1);
    // The signal carries the refused name first and then the timbre type that ruled it out.
    QCOMPARE(refused.at(0).at(0).toString(), QStringLiteral("Chorus"));
    QCOMPARE(refused.at(0).at(1).toInt(), 5);
    QCOMPARE(host.storedAlgorithm(), QStringLiteral("Delay"));
    QCOMPARE(host.algorithm()->currentText(), QStringLiteral("Delay"));
    QCOMPARE(algorithmSends(traffic(m_rig.heard())), 0);

    // A choice that fits: stored, sent once, one step over the algorithm and the units' shown parts.
    host.choose(QStringLiteral("Solo-Synth Chorus"));
    QCOMPARE(host.storedAlgorithm(), QStringLiteral("Solo-Synth Chorus"));
    QCOMPARE(algorithmSends(traffic(m_rig.heard())), 1);
    QCOMPARE(host.undoCount(), 2);
    // The cast gives null if the newest step is of another kind. Entry 0 belongs to the algorithm
    // box, and entry i from 1 on to unit i - 1, so the units follow in their display order.
    const auto *step = dynamic_cast<EditorPartsUndoBufferItem *>(host.editor->undoBuffer()->current());
    QVERIFY(step);
    QCOMPARE(step->entries.value(0).part, static_cast<EditorPartsMixin *>(host.algorithm()));
    int shownBefore = 0;
    for (int i = 1; i < step->entries.size(); ++i) {
        QCOMPARE(step->entries.at(i).part->editor(), static_cast<EditorWidgetBase *>(host.unit(i - 1)));
        ++shownBefore;
    }
    // The units the chosen algorithm rewrites, of those the set's algorithm showed.
    const auto parameterCount = [&host](const char *name) {
        return host.editor->algorithmList().findByName(QLatin1String(name))->parameters.params7.size();
    };
    // If the old algorithm showed 4 units and the new one fills 6, the step holds 4 unit entries;
    // with 6 and 4 it holds 4 as well.
    QCOMPARE(shownBefore, qMin(parameterCount("Delay"), parameterCount("Solo-Synth Chorus")));
}

void TestDspEditorWidget::defaults()
{
    DspEditorHost host;
    host.choose(QStringLiteral("Chorus"));
    // The default depends on the list on show: "Delay" for the normal one and "Solo-Synth Bypass"
    // for the solo-synth one.
    host.editor->setPartsToDefault(host.algorithm());
    QCOMPARE(host.storedAlgorithm(), QStringLiteral("Delay"));

    setTimbreType(5);
    host.editor->reloadAlgorithmList(5);
    host.choose(QStringLiteral("Solo-Synth Chorus"));
    host.editor->setPartsToDefault(host.algorithm());
    QCOMPARE(host.storedAlgorithm(), QStringLiteral("Solo-Synth Bypass"));

    // A list without "Delay" has no default to give.
    setTimbreType(0);
    DspEditorHost without(m_folder.filePath(QStringLiteral("nodefault.lst")));
    without.choose(QStringLiteral("Fixture"));
    QCOMPARE(without.storedAlgorithm(), QStringLiteral("Fixture"));
    // Kept to show that a request for a default that does not exist adds no undo step either.
    const int steps = without.undoCount();
    without.editor->setPartsToDefault(without.algorithm());
    QCOMPARE(without.storedAlgorithm(), QStringLiteral("Fixture"));
    QCOMPARE(without.undoCount(), steps);
}

void TestDspEditorWidget::nameFromAlgorithm()
{
    DspEditorHost host;
    host.choose(QStringLiteral("Auto Pan"));
    const int steps = host.undoCount();
    host.editor->setNameFromAlgorithm();
    // The space is dropped, which leaves seven characters. The container holds them one per index
    // as character codes, so index 0 is 'A' and index 6 the final 'n'.
    QCOMPARE(host.editor->nameLineEdit()->text(), QStringLiteral("AutoPan"));
    QCOMPARE(host.container.value(int(host.editor->nameItemId()), {}, 0), int('A'));
    QCOMPARE(host.container.value(int(host.editor->nameItemId()), {}, 6), int('n'));
    QCOMPARE(host.undoCount(), steps);

    // The set's algorithm id (the default, 000A) is not in this list.
    DspEditorHost unknown(m_folder.filePath(QStringLiteral("nodefault.lst")));
    // The field and the stored name are both noted, since either could change without the other.
    const QString before = unknown.editor->nameLineEdit()->text();
    const QString stored = unknown.container.valueText(int(unknown.editor->nameItemId()), {}, 0);
    unknown.editor->setNameFromAlgorithm();
    QCOMPARE(unknown.editor->nameLineEdit()->text(), before);
    QCOMPARE(unknown.container.valueText(int(unknown.editor->nameItemId()), {}, 0), stored);
}

void TestDspEditorWidget::units()
{
    DspEditorHost host(fixtureList());
    host.choose(QStringLiteral("Fixture"));
    QCOMPARE(host.storedAlgorithm(), QStringLiteral("Fixture"));
    const int item = int(host.editor->parameter7ItemId());

    // "Mode": entries from 1, default 2: the second entry is stored.
    auto *mode = host.unit(1)->findChild<LookupComboBox *>(QStringLiteral("comboBox"));
    QCOMPARE(host.unit(1)->activePart(), static_cast<EditorPartsMixin *>(mode));
    // The index is the default less the lowest value: 2 - 1 = 1. The container holds the entry's
    // text, not its number.
    QCOMPARE(mode->currentIndex(), 1);
    QCOMPARE(host.container.valueText(item, {}, 1), mode->itemText(1));
    QAbstractItemModelTester tester(mode->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);

    // Beyond the five parameters the units show nothing.
    for (int i = 5; i < 8; ++i) {
        QVERIFY(!host.unit(i)->isParameterShown());
        QVERIFY(!host.unit(i)->activePart());
    }
    QVERIFY(host.unit(4)->isParameterShown());
    QCOMPARE(host.unit(2)->findChild<QLabel *>(QStringLiteral("name"))->text(), QStringLiteral("Depth"));

    // The hidden dial of a list unit is not loaded.
    auto *hiddenDial = host.unit(0)->findChild<EditorPartsDial2 *>(QStringLiteral("fader"));
    const int dialBefore = hiddenDial->value();
    // Written straight to the container and then loaded by hand: the list has to follow to "RND",
    // while the dial behind it keeps its old value.
    host.container.setValueText(QStringLiteral("RND"), item, {}, 0, false);
    host.unit(0)->loadAllPartValues();
    QCOMPARE(hiddenDial->value(), dialBefore);
    QCOMPARE(host.unit(0)->findChild<LookupComboBox *>(QStringLiteral("comboBox"))->currentText(),
             QStringLiteral("RND"));

    // With no value stored, the list names the entry "Default" gives.
    kez::ted::data::PsItemStringTable::update(PS::Dsp, item, &host.container, {}, 1);
    const int delegateDefault = kez::ted::data::PsItemStringTable::defaultValue(PS::Dsp, item);
    QCOMPARE(host.unit(1)->defaultValueOfParts(mode), host.container.valueToText(PS::Dsp, item, delegateDefault, {}, 1));
    QCOMPARE(host.unit(1)->defaultValueOfParts(mode), mode->itemText(1));
}

void TestDspEditorWidget::heldValueDial()
{
    DspEditorHost host(fixtureList());
    // Unit 0 must show a dial here, which it does for the algorithm the host starts with. If a
    // list were active, the cast would give null and the next check would stop the test.
    auto *unitDial = dynamic_cast<EditorPartsDial2 *>(host.unit(0)->activePart());
    QVERIFY(unitDial);
    for (EditorPartsDial2 *valueDial : {host.editor->rotarySwOnValueDial(), host.editor->rotarySwOffValueDial()}) {
        // Checked before each press, so that an edit left open by the first dial would show up
        // when the second one has its turn.
        QVERIFY(unitDial->isEditFinished());
        valueDial->performSliderPress();
        QVERIFY(!unitDial->isEditFinished());
        valueDial->performSliderRelease();
        QVERIFY(unitDial->isEditFinished());
    }
}

void TestDspEditorWidget::copyGroupsAndHiding()
{
    // Triggers each of the anchor's actions that bears the given text, then looks up the clipboard
    // under the key kept as a property of that action. The paths found there tell which values the
    // copy took.
    auto copiedPaths = [](EditorWidgetBase *editor, QWidget *anchor, const QString &text) {
        QStringList paths;
        const QList<QAction *> actions = anchor->actions();
        for (QAction *action : actions) {
            if (action->text() != text)
                continue;
            action->trigger();
            const QString key = action->property(EditorWidgetBase::CopyDataKeyProperty).toString();
            for (const auto &[path, value] : editor->clipboard().value(key))
                paths << path;
        }
        return paths;
    };
    QStringList dspPaths{"|DSP_DSP_ALGORITHM|0"};
    QStringList tonePaths{"|TONE_DSP_ALGORITHM|0"};
    // One algorithm and eight parameters make nine paths for each editor; apart from the index
    // they differ only in the category's prefix.
    for (int i = 0; i < 8; ++i) {
        dspPaths << QStringLiteral("|DSP_DSP_PARAMETER7|%1").arg(i);
        tonePaths << QStringLiteral("|TONE_DSP_PARAMETER7|%1").arg(i);
    }
    const QString copyText = QStringLiteral("Copy Algorithm & Parameters");

    DspEditorHost host;
    fillWithDefaults(host.container);
    QStringList copied = copiedPaths(host.editor.get(), host.child<QGroupBox>("algorithmGroupBox"), copyText);
    // Both sides are sorted because the test is about which paths are copied, not in what order.
    copied.sort();
    dspPaths.sort();
    QCOMPARE(copied, dspPaths);

    ToneTwinHost tone;
    fillWithDefaults(tone.container);
    copied = copiedPaths(tone.twin(), tone.twin()->findChild<QGroupBox *>(QStringLiteral("algorithmGroupBox")),
                         copyText);
    copied.sort();
    tonePaths.sort();
    QCOMPARE(copied, tonePaths);
    QCOMPARE(tone.twin()->psCategory(), PS::Tone);
    QCOMPARE(tone.twin()->currentAlgorithm()->name, QStringLiteral("Delay"));
    QVERIFY(tone.twin()->isWindow());

    const char *sections[] = {"nameBase", "revSendBase", "rotaryGroupBox"};
    // The same call has different results: the DSP editor hides all three sections, while the tone
    // twin keeps them.
    host.editor->hideForParameterEditor();
    tone.twin()->hideForParameterEditor();
    for (const char *name : sections) {
        QVERIFY2(!host.child<QWidget>(name)->isVisibleTo(host.editor.get()), name);
        QVERIFY2(tone.twin()->findChild<QWidget *>(QLatin1String(name))->isVisibleTo(tone.twin()), name);
    }
}

void TestDspEditorWidget::look()
{
    DspEditorHost host;
    host.editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(host.editor.get()));
    const QString folder = qEnvironmentVariable("QZ_GRAB_DIR");
    // The pictures are meant for the eye and are taken on request only. QSKIP leaves the function,
    // so a run without the variable still checks that the window appears.
    if (folder.isEmpty())
        QSKIP("QZ_GRAB_DIR names no folder for the pictures");
    QVERIFY(host.editor->grab().save(folder + QStringLiteral("/dspeditor.png")));
    QVERIFY(host.unit(0)->grab().save(folder + QStringLiteral("/dspunit.png")));
}

// Widgets need a full QApplication, which this macro creates. The moc file is included below
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestDspEditorWidget)
#include "tst_dspeditorwidget.moc"
