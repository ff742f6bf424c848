/*
 * Drives the melody parameter editor against a virtual instrument and checks what it shows,
 * stores, sends and records for undo. Two static tables of parts give the expected names, ids and
 * ranges to the binding and registration tests, so they have to follow the editor's own order.
 * Most tests build a MelodyHost, run an action inside m_rig.effectsOf() and compare the result:
 * changed paths, messages heard and undo steps. The rig and the list fixture are shared, so init()
 * resets them before a test and cleanup() restores the lists after it.
 */
#include "editorpartscheckbox.h"
#include "editorpartscombobox.h"
#include "formcontract.h"
#include "timbrelistfixture.h"
#include "melodytesthost.h"
#include "psblobtransfer.h"
#include "psitemstringtable.h"
#include "psparameterattrib.h"
#include "pslookupcombobox.h"
#include "simplefader.h"
#include "tonetesthost.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace melodytest;
using kez::ted::data::PsItemStringTable;
using kez::ted::gui::EditorPartsComboBox;
using kez::ted::gui::EditorPartsMixin;
using kez::ted::gui::PsLookupComboBox;
using kez::ted::gui::SimpleFader;

namespace {

// Both ids belong to split parameters, so a path or message built from them also needs the split
// index, as in melodyKey(4, {2}).
constexpr uint kMelodySplitNumberId = 4;
constexpr uint kMelodyKeyRangeHighId = 8;

// A block-less part of the editor: its control, parameter id and, for a
// fader, its raw range, default and display offset (no range: a list part).
struct MelodyPartRow
{
    // The widget's object name, which binding() looks up with findChild() and registration()
    // compares with the names of the registered parts.
    const char *control;
    uint id;
    // While this stays -1, binding() stops after the path check, so the fields below count for
    // faders only.
    int minimum = -1;
    int maximum = -1;
    int defaultValue = 0;
    // Subtracted from the raw value for display: editTouchSense with raw 127 and offset 64 shows
    // 63.
    int offset = 0;
};

// The editor's parts in the order they are registered and loaded.
const QList<MelodyPartRow> &melodyEditorParts()
{
    // The order is part of the expectation, since registration() compares it element by element.
    // It doesn't follow the ids: the check box and four of the lists come first, while the vibrato
    // type list stands among the Edit faders.
    static const QList<MelodyPartRow> rows = {
        {"redamper", 2},
        {"dcoNumber", 1},
        {"panKsTable", 3},
        {"lfoVibWave", 9},
        {"lfoAmpWave", 16},
        {"volume", 0, 0, 255, 128, 0},
        {"lfoVibRate", 10, 0, 127, 64, 0},
        {"lfoVibAutoDelay", 11, 0, 127, 0, 0},
        {"lfoVibAutoRise", 12, 0, 127, 0, 0},
        {"lfoVibAutoDepth", 13, 0, 255, 128, 128},
        {"lfoVibModDepth", 14, 0, 127, 64, 0},
        {"lfoVibAfterDepth", 15, 0, 127, 64, 0},
        {"lfoAmpRate", 17, 0, 127, 64, 0},
        {"lfoAmpAutoDelay", 18, 0, 127, 0, 0},
        {"lfoAmpAutoRise", 19, 0, 127, 0, 0},
        {"lfoAmpAutoDepth", 20, 0, 255, 128, 128},
        {"lfoAmpModDepth", 21, 0, 127, 64, 0},
        {"lfoAmpAfterDepth", 22, 0, 127, 64, 0},
        {"editAttackTime", 23, 0, 127, 64, 64},
        {"editReleaseTime", 24, 0, 127, 64, 64},
        {"editCutoffFreq", 25, 0, 127, 64, 64},
        {"editVibratoType", 26},
        {"editVibratoDepth", 27, 0, 127, 64, 64},
        {"editVibratoSpeed", 28, 0, 127, 64, 64},
        {"editVibratoDelay", 29, 0, 127, 64, 64},
        {"editOctaveShift", 30, 62, 66, 64, 64},
        {"editVolume", 31, 0, 127, 127, 0},
        {"editTouchSense", 32, 0, 127, 127, 64},
        {"editReverbSend", 33, 0, 127, 40, 0},
        {"editChorusSend", 34, 0, 127, 0, 0},
    };
    return rows;
}

// A split unit's parts in registration order, with their ids and defaults.
const QList<MelodyPartRow> &melodyUnitParts()
{
    // The key range (7, 8) comes before the velocity range (5, 6), so sorting these rows by id
    // would break the comparison in registration().
    static const QList<MelodyPartRow> rows = {
        {"splitNumber", 4},
        {"keyRangeLow", 7, 0, 127, 0, 0},
        {"keyRangeHigh", 8, 0, 127, 127, 0},
        {"velocityRangeLow", 5, 0, 127, 0, 0},
        {"velocityRangeHigh", 6, 0, 127, 127, 0},
    };
    return rows;
}

// What a fader shows in its entry field.
QString melodyFaderText(const SimpleFader *fader)
{
    // Uses the first line edit found below the fader. Without one the result is empty, so a
    // comparison with a number fails instead of dereferencing null.
    const auto *field = fader->findChild<QLineEdit *>();
    return field ? field->text() : QString();
}

// Builds the message expected for one parameter change, to be compared with the entries of
// StepEffects::heard. For ids 4 to 8, blocks holds the split index, as in {3}.
QByteArray melodyMessage(uint id, const QVector<ushort> &blocks, int value)
{
    return tedtest::parameterMessage(PS::Melody, int(id), blocks, 0, value);
}

// The five split values of one split, distinct per split.
PsDataContainer::ValueMap melodySplitValues(ushort split, const QString &name, int low, int high)
{
    // The velocity limits lie one inside the key limits, so with low and high at least 3 apart all
    // four numbers differ and a mixed-up part shows. For 20 and 90 the velocity range is 21 to 89.
    return {{melodyKey(4, {split}), name},
            {melodyKey(5, {split}), QString::number(low + 1)},
            {melodyKey(6, {split}), QString::number(high - 1)},
            {melodyKey(7, {split}), QString::number(low)},
            {melodyKey(8, {split}), QString::number(high)}};
}

// The paths come out in text order, not id order, because callers compare whole lists, among them
// the changedPaths of a paste.
QStringList melodySplitPaths(ushort split)
{
    QStringList paths;
    for (uint id = 4; id <= 8; ++id)
        paths << melodyKey(id, {split});
    paths.sort();
    return paths;
}

// Opening for writing empties an existing file, so a second call replaces the list. The file is
// closed when the function returns, so the text is on disk before an editor reads it. False means
// that the open or the write failed.
bool writeMelodyListFile(const QString &path, const QStringList &lines)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n') > 0;
}

} // namespace

// The melody editor against the virtual instrument: its 30 parts and eight
// split units, the list texts, the split copy, the copy groups and the form.
class TestMelodyEditor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // Qt Test pairs a slot with the _data slot of the same name and calls it once per row, with
    // init() and cleanup() around every row.
    void form_data();
    void form();
    void unitForm_data();
    void unitForm();
    void binding_data();
    void binding();
    void registration();
    void shownValues();
    void setupAndLoadingStoreNothing();
    void rangeRecordsReplaceOverrides();
    void lists();
    void unreadableLists();
    void unshowableSplitNumber();
    void splitCopy();
    void pasteBeforeCopy();
    void groups_data();
    void groups();
    void unitEdit();
    void openEditorAndGrab();

private:
    tedtest::InstrumentRig m_rig;
    timbretest::TimbreListFixture m_lists;
    // Holds the list files written by lists(), and is deleted together with the test object.
    QTemporaryDir m_listDir;
    // Built by the first binding() row and reused by the others. This works because binding() only
    // reads from the editor; a row that set a value would spoil the default checks of later rows.
    std::unique_ptr<MelodyHost> m_bindingHost;
    // The same arrangement for form(), which needs no container because it looks at the form
    // alone.
    std::unique_ptr<MelodyEditorWidget> m_formEditor;
};

// A failed check returns at once, and Qt Test then runs none of the test functions but still calls
// cleanupTestCase(). The steps there therefore have to cope with a start that stopped halfway.
void TestMelodyEditor::initTestCase()
{
    QVERIFY(m_rig.start());
    // The fixed tables the program installs at start (DCO number, vibrato type).
    PsItemStringTable::initialize();
    QVERIFY(m_lists.start());
    QVERIFY(m_listDir.isValid());
}

// Also runs after a failed row, so a test that left early through a QVERIFY still gives the lists
// back.
void TestMelodyEditor::cleanup()
{
    QVERIFY(m_lists.restore());
}

// The editors kept between rows are destroyed first, while the rig and the lists still run. Left
// to the test object's destructor, they would outlive both.
void TestMelodyEditor::cleanupTestCase()
{
    m_bindingHost.reset();
    m_formEditor.reset();
    m_lists.stop();
    m_rig.stop();
}

// The editors in m_bindingHost and m_formEditor live on across this reset, so their tests must not
// rely on rig state from an earlier row.
void TestMelodyEditor::init()
{
    QVERIFY(m_rig.reset());
    m_lists.useBuiltInLists();
}

void TestMelodyEditor::form_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("inside");

    const QString part = QStringLiteral("kez::ted::gui::");
    const QString fader = part + "SimpleFader";
    const QString combo = part + "EditorPartsComboBox";
    QTest::newRow("basic box") << "basicGroupBox" << timbretest::GroupBoxClass << "" << "";
    QTest::newRow("volume") << "volume" << fader << "" << "basicGroupBox";
    QTest::newRow("volume label") << "volumeLabel" << timbretest::CaptionLabelClass << "Volume" << "basicGroupBox";
    QTest::newRow("DCO number") << "dcoNumber" << combo << "" << "basicGroupBox";
    QTest::newRow("DCO number label") << "dcoNumberLabel" << timbretest::CaptionLabelClass << "DCO Number"
                                      << "basicGroupBox";
    QTest::newRow("redamper") << "redamper" << part + "EditorPartsCheckBox" << "Redamper" << "basicGroupBox";
    QTest::newRow("pan table") << "panKsTable" << combo << "" << "basicGroupBox";
    QTest::newRow("pan table label") << "panKsTableLabel" << timbretest::CaptionLabelClass << "Pan KS Table"
                                     << "basicGroupBox";
    QTest::newRow("LFO box") << "lfoGroupBox" << timbretest::GroupBoxClass << "LFO" << "";
    // The rows for the contents of the LFO box come from the shared fixture, which is told the
    // name of the enclosing box.
    for (const auto &[name, className, text, inside] : timbretest::lfoFormRows(QStringLiteral("lfoGroupBox")))
        QTest::addRow("%s", qPrintable(name)) << name << className << text << inside;
    QTest::newRow("edit box") << "groupBox_2" << timbretest::GroupBoxClass << "Edit" << "";
    const QStringList editLabels = {"Attack Time",   "Release Time",  "Cutoff Freq", "Vibrato Type",
                                    "Vibrato Depth", "Vibrato Speed", "Vibrato Delay", "Octave Shift",
                                    "Volume",        "Touch Sense",   "Reverb Send", "Chorus Send"};
    for (const QString &label : editLabels) {
        // The object name follows from the caption: "Vibrato Type" gives editVibratoType and, for
        // its label, editVibratoTypeLabel. A caption changed in the list therefore changes the
        // widget name that is looked up.
        const QString name = QStringLiteral("edit") + QString(label).remove(QLatin1Char(' '));
        // Of the twelve Edit controls only the vibrato type is a list; the other eleven are
        // faders.
        QTest::addRow("%s", qPrintable(name)) << name << (label == "Vibrato Type" ? combo : fader) << "" << "groupBox_2";
        QTest::addRow("%sLabel", qPrintable(name)) << name + "Label" << timbretest::CaptionLabelClass << label
                                                   << "groupBox_2";
    }
    QTest::newRow("split box") << "splitGroupBox" << timbretest::GroupBoxClass << "Split" << "";
}

// Object names, classes, texts and places of the editor's form.
void TestMelodyEditor::form()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, text);
    QFETCH(QString, inside);

    if (!m_formEditor)
        m_formEditor = std::make_unique<MelodyEditorWidget>();
    QCOMPARE(m_formEditor->windowTitle(), QStringLiteral("Form"));
    QCOMPARE(m_formEditor->objectName(), QStringLiteral("MelodyEditorWidget"));
    // A match gives an empty string, so when this fails the test log shows the description of the
    // difference.
    QCOMPARE(timbretest::formMismatch(*m_formEditor, name, className, text, inside), QString());
}

void TestMelodyEditor::unitForm_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("inside");

    const QString fader = QStringLiteral("kez::ted::gui::SimpleFader");
    // The title is "5" because unitForm() builds its unit with index 5; the two have to change
    // together.
    QTest::newRow("box") << "rootGroupBox" << timbretest::GroupBoxClass << "5" << "";
    QTest::newRow("split number") << "splitNumber" << "kez::ted::gui::PsLookupComboBox" << "" << "rootGroupBox";
    // Both frames have the same make-up: a title, a "Lo" and a "Hi" fader, and their labels. Label
    // names are the widget's name plus "Label", which gives frameLabel and frame_2Label for the
    // titles.
    for (const auto &[frame, title, low, high] :
         {std::tuple{"frame", "Key Range", "keyRangeLow", "keyRangeHigh"},
          std::tuple{"frame_2", "Velocity Range", "velocityRangeLow", "velocityRangeHigh"}}) {
        QTest::addRow("%s", frame) << frame << "QFrame" << "" << "rootGroupBox";
        QTest::addRow("%s title", frame) << QStringLiteral("%1Label").arg(frame) << timbretest::CaptionLabelClass
                                         << title << frame;
        QTest::addRow("%s", low) << low << fader << "" << frame;
        QTest::addRow("%s label", low) << QStringLiteral("%1Label").arg(low) << timbretest::CaptionLabelClass << "Lo"
                                       << frame;
        QTest::addRow("%s", high) << high << fader << "" << frame;
        QTest::addRow("%s label", high) << QStringLiteral("%1Label").arg(high) << timbretest::CaptionLabelClass
                                        << "Hi" << frame;
    }
}

// The unit's form, its box titled with its index.
void TestMelodyEditor::unitForm()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, text);
    QFETCH(QString, inside);

    // The editor is declared before the unit that refers to it, so the unit is destroyed first.
    MelodyEditorWidget editor;
    MelodySplitUnitWidget unit(5, &editor);
    QCOMPARE(unit.windowTitle(), QStringLiteral("Form"));
    QCOMPARE(unit.objectName(), QStringLiteral("MelodySplitUnitWidget"));
    QCOMPARE(timbretest::formMismatch(unit, name, className, text, inside), QString());
}

void TestMelodyEditor::binding_data()
{
    QTest::addColumn<int>("unit"); // -1: the editor itself
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("minimum"); // -1: a list or switch part
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("defaultValue");
    QTest::addColumn<int>("offset");

    for (const MelodyPartRow &row : melodyEditorParts())
        QTest::addRow("%s", row.control) << -1 << row.control << melodyKey(row.id) << row.minimum << row.maximum
                                         << row.defaultValue << row.offset;
    // Eight units with five parts each give 40 rows; with the 30 rows above that makes 70, the
    // number of template keys that registration() expects.
    for (int unit = 0; unit < MelodyEditorWidget::SplitCount; ++unit) {
        for (const MelodyPartRow &row : melodyUnitParts())
            QTest::addRow("unit %d %s", unit, row.control)
                    << unit << row.control << melodyKey(row.id, {ushort(unit)}) << row.minimum << row.maximum
                    << row.defaultValue << row.offset;
    }
}

// Each control's path, raw range, default and display offset; a fader shows
// its default less the offset.
void TestMelodyEditor::binding()
{
    QFETCH(int, unit);
    QFETCH(QString, control);
    QFETCH(QString, path);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, defaultValue);
    QFETCH(int, offset);

    if (!m_bindingHost)
        m_bindingHost = std::make_unique<MelodyHost>();
    MelodyHost &host = *m_bindingHost;
    kez::ted::gui::EditorWidgetBase *owner = host.editor.get();
    // The search has to start at the unit itself: findChild() descends into all children, and a
    // name such as splitNumber occurs once in each of the eight units.
    if (unit >= 0)
        owner = host.unit(unit);
    QVERIFY(owner);
    auto *widget = owner->findChild<QWidget *>(control);
    QVERIFY(widget);
    QCOMPARE(owner->partsKey(widget), path);
    // List and switch parts end here. This also keeps the -1 markers away from the unsigned casts
    // below, which would turn them into huge numbers.
    if (minimum < 0)
        return;
    auto *fader = qobject_cast<SimpleFader *>(widget);
    QVERIFY(fader);
    QCOMPARE(fader->minimum(), quint64(minimum));
    QCOMPARE(fader->maximum(), quint64(maximum));
    QCOMPARE(fader->defaultValue(), quint64(defaultValue));
    QCOMPARE(fader->displayOffset(), qint64(offset));
    // Holds because the host is built without values of its own and no row changes them, so the
    // fader still stands at its default.
    QCOMPARE(fader->value(), quint64(defaultValue));
    // For editOctaveShift this is 64 - 64, shown as "0"; for editTouchSense it is 127 - 64, shown
    // as "63".
    QCOMPARE(melodyFaderText(fader), QString::number(defaultValue - offset));
}

// The editor's 30 parts in load order; eight units titled "0" to "7" from
// top to bottom in the split box, each with its five parts; every path of
// the set bound exactly once.
void TestMelodyEditor::registration()
{
    MelodyHost host;
    QStringList registered;
    // parts() gives the editor's own parts without those of the units; allParts(), used further
    // down, gives both.
    for (EditorPartsMixin *part : host.editor->parts())
        registered << part->widget()->objectName();
    QStringList expected;
    for (const MelodyPartRow &row : melodyEditorParts())
        expected << QLatin1String(row.control);
    QCOMPARE(registered, expected);

    QCOMPARE(host.editor->childEditors().size(), MelodyEditorWidget::SplitCount);
    auto *box = host.control<QGroupBox>(QStringLiteral("splitGroupBox"));
    auto *column = qobject_cast<QVBoxLayout *>(box->layout());
    QVERIFY(column);
    QCOMPARE(column->count(), MelodyEditorWidget::SplitCount);
    QCOMPARE(box->contentsMargins(), QMargins(0, 0, 0, 0));
    QStringList unitParts;
    for (const MelodyPartRow &row : melodyUnitParts())
        unitParts << QLatin1String(row.control);
    // The index, the place in the layout and the title have to agree, because the index is also
    // the split number in the paths of the unit's parts. If they came apart, a user would edit
    // another split than the one shown.
    for (int index = 0; index < MelodyEditorWidget::SplitCount; ++index) {
        MelodySplitUnitWidget *unit = host.unit(index);
        QVERIFY(unit);
        QCOMPARE(unit->index(), index);
        QCOMPARE(column->itemAt(index)->widget(), unit);
        QCOMPARE(column->stretch(index), 0);
        QCOMPARE(unit->parentEditor(), host.editor.get());
        QCOMPARE(unit->findChild<QGroupBox *>(QStringLiteral("rootGroupBox"))->title(), QString::number(index));
        QStringList names;
        for (EditorPartsMixin *part : unit->parts())
            names << part->widget()->objectName();
        QCOMPARE(names, unitParts);
    }

    // Comparing sorted lists rather than sets also catches a path bound twice, which a set would
    // swallow.
    QStringList bound;
    for (EditorPartsMixin *part : host.editor->allParts())
        bound << part->editor()->partsKey(part->widget());
    bound.sort();
    QStringList keys = kez::ted::data::psTemplateKeys(PS::Melody);
    keys.sort();
    // The 70 keys are the editor's 30 parts plus 8 * 5 unit parts.
    QCOMPARE(keys.size(), 70);
    QCOMPARE(bound, keys);
}

// Octave shift takes raw 62 to 66 only and shows -2 to 2; the Edit box's
// centred faders show raw 64 as 0; the auto depths show 128 as 0.
void TestMelodyEditor::shownValues()
{
    MelodyHost host;
    auto *octave = host.control<SimpleFader>(QStringLiteral("editOctaveShift"));
    QVERIFY(octave);
    // Raw values outside the range are drawn to its nearer end before display: 0 becomes 62 and
    // shows 62 - 64 = -2, and 200 becomes 66 and shows 2.
    const QList<QPair<quint64, QString>> octaves = {{0, "-2"}, {62, "-2"}, {63, "-1"}, {66, "2"}, {200, "2"}};
    for (const auto &[raw, shown] : octaves) {
        octave->setValue(raw);
        QCOMPARE(melodyFaderText(octave), shown);
    }
    // The last value set was 200, so this shows that the limited value is stored and not the one
    // passed in.
    QCOMPARE(host.stored(30), QStringLiteral("66"));
    for (const char *name : {"editAttackTime", "editReleaseTime", "editCutoffFreq", "editVibratoDepth",
                             "editVibratoSpeed", "editVibratoDelay", "lfoVibAutoDepth", "lfoAmpAutoDepth"}) {
        auto *fader = host.control<SimpleFader>(QLatin1String(name));
        QVERIFY(fader);
        // The offset is read from the fader, so the same two steps serve offsets of 64 and 128:
        // raw 128 shows 0 and raw 131 shows 3 on an auto depth.
        fader->setValue(quint64(fader->displayOffset()));
        QCOMPARE(melodyFaderText(fader), QStringLiteral("0"));
        fader->setValue(quint64(fader->displayOffset() + 3));
        QCOMPARE(melodyFaderText(fader), QStringLiteral("3"));
    }
}

// Set-up over a container already open for writing, and loading a set,
// store, send and record nothing.
void TestMelodyEditor::setupAndLoadingStoreNothing()
{
    PsDataContainer container(PS::Melody);
    container.setMemTypeAndNumber(PS::User, 0);
    // The values differ from the defaults (volume 10 against 128, octave shift 63 against 64), so
    // a fader that was never loaded can't pass the checks at the end.
    PsDataContainer::ValueMap values = melodySplitValues(3, QStringLiteral("Split 002"), 20, 90);
    values.insert(melodyKey(0), QStringLiteral("10"));
    values.insert(melodyKey(30), QStringLiteral("63"));
    container.setValues(melodySetWith(container, values));
    // Takes away the write block before the editor is attached. A stray store during set-up would
    // then go through and appear among the effects instead of being held back.
    container.decrementWriteBlock();
    MelodyEditorWidget editor;
    editor.attachPsDataContainer(&container);

    // Set-up and loading are measured apart, so a stray store can be traced to one of the two
    // phases. On failure the changed paths are printed.
    const tedtest::StepEffects setup = m_rig.effectsOf(editor, [&] {
        editor.reloadListItems();
        editor.setupParts();
    });
    QVERIFY2(setup.none(), qPrintable(setup.changedPaths.join(QLatin1Char(' '))));
    // Whatever set-up does with the write block in between, it has to leave it as it found it.
    QCOMPARE(container.writeBlock(), 0);

    const tedtest::StepEffects loading = m_rig.effectsOf(editor, [&] { editor.loadAllPartValues(); });
    QVERIFY2(loading.none(), qPrintable(loading.changedPaths.join(QLatin1Char(' '))));
    QCOMPARE(editor.findChild<SimpleFader *>(QStringLiteral("volume"))->value(), quint64(10));
    QCOMPARE(editor.findChild<SimpleFader *>(QStringLiteral("editOctaveShift"))->value(), quint64(63));
    // childEditors() holds the units in index order, and value(3) gives null if there are fewer
    // than four, which the next check catches.
    auto *unit3 = qobject_cast<MelodySplitUnitWidget *>(editor.childEditors().value(3));
    QVERIFY(unit3);
    QCOMPARE(unit3->findChild<SimpleFader *>(QStringLiteral("keyRangeLow"))->value(), quint64(20));
    QCOMPARE(unit3->findChild<SimpleFader *>(QStringLiteral("keyRangeHigh"))->value(), quint64(90));
    // melodySplitValues() turned 20 and 90 into a velocity range of 21 to 89.
    QCOMPARE(unit3->findChild<SimpleFader *>(QStringLiteral("velocityRangeLow"))->value(), quint64(21));
    QCOMPARE(unit3->findChild<SimpleFader *>(QStringLiteral("velocityRangeHigh"))->value(), quint64(89));
    QCOMPARE(unit3->findChild<PsLookupComboBox *>(QStringLiteral("splitNumber"))->currentText(),
             QStringLiteral("Split 002"));
}

// A range fader takes the plain record of its parameter, whatever record
// was written for its path.
void TestMelodyEditor::rangeRecordsReplaceOverrides()
{
    const QString path = melodyKey(6, {7});
    // This is a local copy, so narrowing it leaves the parameter's general record as it is.
    PsParameterAttrib narrow = PsGetParameterAttrib(PS::Melody, 6);
    narrow.max = 50;
    narrow.defaultValue = 30;
    narrow.displayOffset = 10;
    // The override is registered for the path and not on a container, and it has to be in place
    // before driveAsFrame() sets up the parts.
    PsDataContainer::setAttribOverride(path, narrow);
    MelodyEditorWidget editor;
    PsDataContainer container(PS::Melody);
    tedtest::driveAsFrame(editor, container);
    auto *unit7 = qobject_cast<MelodySplitUnitWidget *>(editor.childEditors().value(7));
    QVERIFY(unit7);
    auto *fader = unit7->findChild<SimpleFader *>(QStringLiteral("velocityRangeHigh"));
    // If the override had been taken, these would be 50, 30 and 10, and the fader would stand at
    // 30 instead of 127.
    QCOMPARE(fader->maximum(), quint64(127));
    QCOMPARE(fader->defaultValue(), quint64(127));
    QCOMPARE(fader->displayOffset(), qint64(0));
    QCOMPARE(fader->value(), quint64(127));
}

// The split boxes show the Split preset names, the table and wave boxes
// their list files; a reload reads the files again.
void TestMelodyEditor::lists()
{
    const QString tablePath = m_listDir.filePath(QStringLiteral("table.lst"));
    const QString wavePath = m_listDir.filePath(QStringLiteral("lfowave.lst"));
    QVERIFY(writeMelodyListFile(tablePath, {"Flat", "Left Low", "Right Low"}));
    QVERIFY(writeMelodyListFile(wavePath, {"Sin", "Tri", "Ramp"}));
    // A reference into the global settings, so the assignments below take effect directly. They
    // have to come before the host is built, as it fills its lists while it is being set up.
    auto &cache = kez::ted::data::g_toneEditorSettings->cache;
    cache[QStringLiteral("TableListPath")] = tablePath;
    cache[QStringLiteral("LfoWaveListPath")] = wavePath;
    MelodyHost host;

    const QStringList splitNames = tedtest::ListSettings::smallPresetNames(PS::Split);
    for (int index = 0; index < MelodyEditorWidget::SplitCount; ++index)
        QCOMPARE(tonetest::itemTexts(host.unitControl<PsLookupComboBox>(index, QStringLiteral("splitNumber"))),
                 splitNames);
    QCOMPARE(tonetest::itemTexts(host.control<EditorPartsComboBox>(QStringLiteral("panKsTable"))),
             (QStringList{"Flat", "Left Low", "Right Low"}));
    QCOMPARE(tonetest::itemTexts(host.control<EditorPartsComboBox>(QStringLiteral("lfoVibWave"))),
             (QStringList{"Sin", "Tri", "Ramp"}));
    QCOMPARE(tonetest::itemTexts(host.control<EditorPartsComboBox>(QStringLiteral("lfoAmpWave"))),
             (QStringList{"Sin", "Tri", "Ramp"}));
    QCOMPARE(tonetest::itemTexts(host.control<EditorPartsComboBox>(QStringLiteral("dcoNumber"))),
             (QStringList{"1", "2"}));
    QCOMPARE(tonetest::itemTexts(host.control<EditorPartsComboBox>(QStringLiteral("editVibratoType"))),
             (QStringList{"Sine", "Triangle", "Saw", "Square"}));

    // The path in the settings stays the same and only the file's content grows by a line, so the
    // new item can appear only if the reload opens the file again.
    QVERIFY(writeMelodyListFile(tablePath, {"Flat", "Left Low", "Right Low", "Centre"}));
    const tedtest::StepEffects reload = m_rig.effectsOf(*host.editor, [&] { host.editor->reloadListItems(); });
    QVERIFY(reload.none());
    QCOMPARE(tonetest::itemTexts(host.control<EditorPartsComboBox>(QStringLiteral("panKsTable"))),
             (QStringList{"Flat", "Left Low", "Right Low", "Centre"}));
    // Refilling the box must not drop the choice: "Right Low" is still selected and hasn't fallen
    // back to the first item.
    QCOMPARE(host.control<EditorPartsComboBox>(QStringLiteral("panKsTable"))->currentText(), QStringLiteral("Right Low"));
}

// An unreadable LFO list gives "/ERROR" in both wave boxes and nowhere
// else; an unreadable Split list in the eight split boxes.
void TestMelodyEditor::unreadableLists()
{
    // The host is built while the lists can still be read, so the set holds proper names by the
    // time the lists are taken away.
    MelodyHost host;
    const QStringList tableTexts = tonetest::itemTexts(host.control<EditorPartsComboBox>(QStringLiteral("panKsTable")));
    // With more than one item this list can't be confused with the one-item error list, which
    // gives the last comparison its meaning.
    QVERIFY(tableTexts.size() > 1);
    m_lists.useMissingList(QStringLiteral("LfoWaveListPath"));
    QVERIFY(m_lists.removePresetList(PS::Split));
    // The reload shows the stored texts, which the error lists cannot.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("MELODY_LFO_VIB_WAVE.*Failed to Set Value")));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("MELODY_LFO_LFO_WAVE.*Failed to Set Value")));
    // One ignoreMessage() covers one message, so each unit needs its own, and a message that
    // doesn't arrive fails the test. The bar is escaped because it would otherwise separate
    // alternatives in the expression.
    for (int index = 0; index < MelodyEditorWidget::SplitCount; ++index)
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(QStringLiteral("%1\\|MELODY_MELODY_SPLITS_NUMBER.*Failed to Set Value")
                                                        .arg(index)));
    const tedtest::StepEffects reload = m_rig.effectsOf(*host.editor, [&] {
        host.editor->reloadListItems();
        host.editor->loadAllPartValues();
    });
    // A box that can't show its stored text must not write what it shows instead back to the set.
    QVERIFY(reload.none());

    const QStringList error = {QStringLiteral("/ERROR")};
    // Looks at every combo box in the editor, so an error list in an unexpected place raises the
    // count above 2 + 8 = 10. The named checks that follow settle which ten they are.
    QList<QComboBox *> erroneous;
    for (QComboBox *box : host.editor->findChildren<QComboBox *>()) {
        if (tonetest::itemTexts(box) == error)
            erroneous << box;
    }
    QCOMPARE(erroneous.size(), 2 + MelodyEditorWidget::SplitCount);
    QCOMPARE(tonetest::itemTexts(host.control<EditorPartsComboBox>(QStringLiteral("lfoVibWave"))), error);
    QCOMPARE(tonetest::itemTexts(host.control<EditorPartsComboBox>(QStringLiteral("lfoAmpWave"))), error);
    for (int index = 0; index < MelodyEditorWidget::SplitCount; ++index)
        QCOMPARE(tonetest::itemTexts(host.unitControl<PsLookupComboBox>(index, QStringLiteral("splitNumber"))), error);
    QCOMPARE(tonetest::itemTexts(host.control<EditorPartsComboBox>(QStringLiteral("editVibratoType"))),
             (QStringList{"Sine", "Triangle", "Saw", "Square"}));
    QCOMPARE(tonetest::itemTexts(host.control<EditorPartsComboBox>(QStringLiteral("panKsTable"))), tableTexts);
}

// A split number the list cannot show is reported and kept: stored as it
// was and written with a whole set as its number.
void TestMelodyEditor::unshowableSplitNumber()
{
    MelodyHost host;
    const QString path = melodyKey(kMelodySplitNumberId, {2});
    // The expectation has to be registered before the load that produces the message.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("2\\|MELODY_MELODY_SPLITS_NUMBER.*Failed to Set Value: 200")));
    const tedtest::StepEffects loading = m_rig.effectsOf(*host.editor, [&] { host.load({{path, QStringLiteral("200")}}); });
    // The one changed path is the value that load() itself puts in. The box's failure to show it
    // adds no further change, no message and no undo step.
    QCOMPARE(loading.changedPaths, QStringList{path});
    QVERIFY(loading.heard.isEmpty());
    QCOMPARE(loading.undoSteps, 0);
    QCOMPARE(host.stored(kMelodySplitNumberId, {2}), QStringLiteral("200"));
    // "200" is no name from the list but still reads as a number, and this number is what goes
    // into the encoded set.
    QCOMPARE(host.container.value(kMelodySplitNumberId, {2}, 0), 200);

    const QByteArray blob = kez::ted::data::encodePsDataContainer(host.container);
    QVERIFY(!blob.isEmpty());
    PsDataContainer written(PS::Melody);
    // The new container has to be opened for writing before the blob is decoded into it.
    written.decrementWriteBlock();
    kez::ted::data::decodePsBlobInto(written, blob);
    QCOMPARE(written.value(kMelodySplitNumberId, {2}, 0), 200);
    // After the round trip the number still has no name, so its text is the plain "200" again.
    QCOMPARE(written.valueText(kMelodySplitNumberId, {2}, 0), QStringLiteral("200"));
}

// Unit 2's split pasted on unit 5 and then on unit 6: five paths each, five
// messages, one undo step; a copy on unit 4 replaces the clipboard.
void TestMelodyEditor::splitCopy()
{
    PsDataContainer::ValueMap values = melodySplitValues(2, QStringLiteral("Split 003"), 30, 80);
    // Merging can't overwrite anything, because the split index is part of every path.
    values.insert(melodySplitValues(4, QStringLiteral("Split 002"), 10, 50));
    MelodyHost host(values);
    QAction *copy2 = tedtest::actionWithText(host.unit(2)->actions(), QStringLiteral("Copy This Split"));
    QAction *copy4 = tedtest::actionWithText(host.unit(4)->actions(), QStringLiteral("Copy This Split"));
    QAction *paste5 = tedtest::actionWithText(host.unit(5)->actions(), QStringLiteral("Paste to This Split"));
    QAction *paste6 = tedtest::actionWithText(host.unit(6)->actions(), QStringLiteral("Paste to This Split"));
    // An action that isn't found comes back as null, so all four are checked before the first is
    // triggered.
    QVERIFY(copy2 && copy4 && paste5 && paste6);

    const tedtest::StepEffects copying = m_rig.effectsOf(*host.editor, [&] { copy2->trigger(); });
    QVERIFY(copying.none());
    // The clipboard is keyed by the group's title, here "Split", and holds one entry for each of
    // the five paths.
    QCOMPARE(host.editor->clipboard().value(QStringLiteral("Split")).size(), 5);

    for (ushort target : {ushort(5), ushort(6)}) {
        // Another unit shows something the set does not hold: only the target reloads.
        auto *otherLow = host.unitControl<SimpleFader>(1, QStringLiteral("keyRangeLow"));
        {
            // With signals blocked the fader moves to 99 without storing or sending, so unit 1 now
            // disagrees with the set. A paste that reloaded all units would bring back 0 and fail
            // the check below.
            const QSignalBlocker quiet(otherLow);
            otherLow->setValue(99);
        }
        QAction *paste = target == 5 ? paste5 : paste6;
        const tedtest::StepEffects pasting = m_rig.effectsOf(*host.editor, [&] { paste->trigger(); });
        QCOMPARE(pasting.changedPaths, melodySplitPaths(target));
        QCOMPARE(pasting.heard.size(), 5);
        QVERIFY(pasting.heard.contains(melodyMessage(7, {target}, 30)));
        // The split number is sent as a position counted from 0, not as a name: "Split 003" is the
        // third item and goes out as 2.
        QVERIFY(pasting.heard.contains(melodyMessage(4, {target}, 2)));
        QCOMPARE(pasting.undoSteps, 1);
        // Both passes compare with split 2, although the copy was made only once, so the first
        // paste must leave the clipboard intact.
        for (uint id = 4; id <= 8; ++id)
            QCOMPARE(host.stored(id, {target}), host.stored(id, {2}));
        QCOMPARE(host.unitControl<SimpleFader>(target, QStringLiteral("keyRangeHigh"))->value(), quint64(80));
        QCOMPARE(host.unitControl<PsLookupComboBox>(target, QStringLiteral("splitNumber"))->currentText(),
                 QStringLiteral("Split 003"));
        QCOMPARE(otherLow->value(), quint64(99));
        {
            // Puts back the 0 that the set holds for unit 1, again without storing, so that the
            // next pass starts with fader and set in agreement.
            const QSignalBlocker quiet(otherLow);
            otherLow->setValue(0);
        }
    }

    copy4->trigger();
    // Unit 6 still holds the values of split 2, which differ from those of split 4 in all five
    // parts (30 to 80 against 10 to 50), so all five paths have to change.
    const tedtest::StepEffects replaced = m_rig.effectsOf(*host.editor, [&] { paste6->trigger(); });
    QCOMPARE(replaced.changedPaths, melodySplitPaths(6));
    QCOMPARE(host.stored(7, {6}), QStringLiteral("10"));
    QCOMPARE(host.stored(4, {6}), QStringLiteral("Split 002"));
    QCOMPARE(host.stored(7, {2}), QStringLiteral("30"));
}

// "Paste to This Split" before any copy writes nothing and shows the set again.
void TestMelodyEditor::pasteBeforeCopy()
{
    MelodyHost host(melodySplitValues(5, QStringLiteral("Split 002"), 12, 70));
    QAction *paste = tedtest::actionWithText(host.unit(5)->actions(), QStringLiteral("Paste to This Split"));
    QVERIFY(paste);
    auto *low = host.unitControl<SimpleFader>(5, QStringLiteral("keyRangeLow"));
    {
        // Moves the fader to 40 without touching the set, which keeps 12. Seeing 12 again after
        // the paste shows that the unit was reloaded.
        const QSignalBlocker quiet(low);
        low->setValue(40);
    }
    const tedtest::StepEffects pasting = m_rig.effectsOf(*host.editor, [&] { paste->trigger(); });
    QVERIFY(pasting.none());
    QCOMPARE(low->value(), quint64(12));
    // The whole clipboard is checked, so even an empty "Split" entry left behind by the lookup
    // would fail here.
    QVERIFY(host.editor->clipboard().isEmpty());
}

void TestMelodyEditor::groups_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("paths");

    QStringList all = kez::ted::data::psTemplateKeys(PS::Melody);
    all.sort();
    QStringList basic;
    for (uint id : {0, 1, 2, 3})
        basic << melodyKey(id);
    // The Basic group takes in the Edit box as well, which makes 4 + 12 = 16 paths. With 14 for
    // the LFO and 40 for the splits, the groups cover all 70.
    for (uint id = 23; id <= 34; ++id)
        basic << melodyKey(id);
    QStringList vib;
    for (uint id = 9; id <= 15; ++id)
        vib << melodyKey(id);
    QStringList amp;
    for (uint id = 16; id <= 22; ++id)
        amp << melodyKey(id);
    QStringList splits;
    for (ushort split = 0; split < MelodyEditorWidget::SplitCount; ++split)
        splits += melodySplitPaths(split);
    // Text order is needed because groups() sorts the copied paths the same way before comparing.
    for (QStringList *list : {&basic, &vib, &amp, &splits})
        list->sort();
    QStringList lfo = vib + amp;
    lfo.sort();

    // An empty holder stands for the editor itself. The title serves twice, in the texts of the
    // actions and as the key in the clipboard.
    QTest::newRow("all") << "" << "All Melody" << all;
    QTest::newRow("basic") << "basicGroupBox" << "Basic" << basic;
    QTest::newRow("LFO") << "lfoGroupBox" << "LFO" << lfo;
    QTest::newRow("vibrato") << "lfoVibGroupBox" << "Vib" << vib;
    QTest::newRow("amp") << "lfoAmpGroupBox" << "Amp" << amp;
    QTest::newRow("all split") << "splitGroupBox" << "All Split" << splits;
}

// Each group's "Copy" over the whole set takes exactly its paths; its
// "Paste" writes them back as one step.
void TestMelodyEditor::groups()
{
    QFETCH(QString, holder);
    QFETCH(QString, title);
    QFETCH(QStringList, paths);

    MelodyHost host;
    // The set is complete before the copy, so a path missing from the clipboard was left out by
    // the group and not by the set.
    QCOMPARE(host.container.values().size(), 70);
    QWidget *widget = holder.isEmpty() ? host.editor.get() : host.control<QWidget>(holder);
    QVERIFY(widget);
    QAction *copy = tedtest::actionWithText(widget->actions(), QStringLiteral("Copy ") + title);
    QAction *paste = tedtest::actionWithText(widget->actions(), QStringLiteral("Paste ") + title);
    QVERIFY(copy && paste);
    copy->trigger();
    QStringList copied;
    for (const auto &[path, text] : host.editor->clipboard().value(title))
        copied << path;
    copied.sort();
    QCOMPARE(copied, paths);

    const tedtest::StepEffects pasting = m_rig.effectsOf(*host.editor, [&] { paste->trigger(); });
    // Pasting values equal to the stored ones changes no path, yet it still counts as one undo
    // step.
    QCOMPARE(pasting.undoSteps, 1);
    QVERIFY(pasting.changedPaths.isEmpty());
}

// An edit in a unit stores its split's path, is heard once and is one undo
// step of the editor; undo brings the value back.
void TestMelodyEditor::unitEdit()
{
    MelodyHost host;
    auto *high = host.unitControl<SimpleFader>(3, QStringLiteral("keyRangeHigh"));
    QVERIFY(high);
    // A unit's edits are recorded with the editor, which is why undo is called on the editor
    // further down.
    QCOMPARE(host.unit(3)->undoRoot(), host.editor.get());
    const tedtest::StepEffects edit = m_rig.effectsOf(*host.editor, [&] { high->setValue(100); });
    // The path is written out instead of built with melodyKey(), so this line also fixes its
    // format: split index, parameter name and a closing 0, separated by bars.
    QCOMPARE(edit.changedPaths, QStringList{QStringLiteral("3|MELODY_MELODY_SPLITS_KEY_RANGE_HIGH|0")});
    QCOMPARE(edit.heard, QList<QByteArray>{melodyMessage(kMelodyKeyRangeHighId, {3}, 100)});
    QCOMPARE(edit.undoSteps, 1);
    QCOMPARE(host.stored(kMelodyKeyRangeHighId, {3}), QStringLiteral("100"));

    host.editor->undoCurrentData();
    // Undo has to reach the fader as well as the set; 127 is the default of the upper key limit.
    QCOMPARE(high->value(), quint64(127));
    QCOMPARE(host.stored(kMelodyKeyRangeHighId, {3}), QStringLiteral("127"));
}

// "Open Editor" on unit 4's split box asks, through the editor, for the
// Split editor of the shown name. The editor is grabbed with a sample set.
void TestMelodyEditor::openEditorAndGrab()
{
    PsDataContainer::ValueMap values;
    // The names run through "Split 001" to "Split 003" and each split spans 12 keys. Split 4 gets
    // 4 % 3 + 1 = 2, so "Split 002" with keys 48 to 59, and split 7 ends at 95, still within 0 to
    // 127.
    for (ushort split = 0; split < MelodyEditorWidget::SplitCount; ++split)
        values.insert(melodySplitValues(split, QStringLiteral("Split 00%1").arg(split % 3 + 1), split * 12,
                                        split * 12 + 11));
    values.insert(melodyKey(0), QStringLiteral("100"));
    values.insert(melodyKey(30), QStringLiteral("65"));
    MelodyHost host(values);
    // The spy listens to the editor and not to the unit, so the request has to be passed up from
    // the box to be counted.
    QSignalSpy asked(host.editor.get(), &MelodyEditorWidget::otherEditorRequired);
    auto *box = host.unitControl<PsLookupComboBox>(4, QStringLiteral("splitNumber"));
    QVERIFY(box);
    QCOMPARE(box->category(), int(PS::Split));
    box->openEditorAction()->trigger();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).at(0).toInt(), int(PS::Split));
    QCOMPARE(asked.at(0).at(1).toString(), QStringLiteral("Split 002"));
    // Asking for the other editor leaves the selection in the box as it was.
    QCOMPARE(box->currentText(), QStringLiteral("Split 002"));

    host.editor->show();
    // The grab needs a window that is really on screen; this waits for it and fails the test if it
    // doesn't appear in time.
    QVERIFY(QTest::qWaitForWindowExposed(host.editor.get()));
    QVERIFY(!tedtest::saveGrab(*host.editor, QStringLiteral("melodyeditor")).isEmpty());
}

// Creates the QApplication that widgets need and runs the slots. The include after it is required
// because the Q_OBJECT class is defined in a source file, so its generated code has to be compiled
// here.
QTEST_MAIN(TestMelodyEditor)
#include "tst_melodyeditor.moc"
