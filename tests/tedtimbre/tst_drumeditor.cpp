/*
 * Edits, pastes and undoes on the drum editor page and checks that its controls, the stored set,
 * the undo steps and the virtual instrument agree. The page shows one key of the set at a time:
 * choosing a key gives the instrument parts new addresses, while the LFO parts keep theirs. Tests
 * that move between keys fill them with values that instValues tells apart. They count undo steps
 * after the move, because choosing another key is a step of its own. The instrument rig and the
 * list settings are shared by the whole run.
 */
#include "drumtesthost.h"
#include "heardstate.h"
#include "editorpartsilluminatedswitchbutton.h"
#include "psitemstringtable.h"
#include "toneeditorsettings.h"
#include "formcontract.h"
#include "tonetesthost.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using namespace drumtest;
using kez::ted::gui::EditorPartsMixin;

using HeardTops = QList<QPair<int, int>>; // (split, value) in the order heard

namespace {

// The 15 widgets whose address starts with the chosen key. The first seven stand in registration
// order, which registration() relies on; the split widgets are grouped by kind here but registered
// in pairs.
const QStringList &instPartNames()
{
    static const QStringList names = {"lineSelect",   "rxNoteOff",    "volume",          "reverbSend",
                                      "assignGroup",  "pan",          "chorusSend",      "splitNumber0",
                                      "splitNumber1", "splitNumber2", "splitNumber3",    "velocityRangeHi0",
                                      "velocityRangeHi1", "velocityRangeHi2", "velocityRangeHi3"};
    return names;
}

// The instrument values of one key: the 15 paths the instrument parts address.
QStringList instPaths(int key)
{
    // Ids 0 to 6 have one value for the key, which makes 7 paths; id 8 and the range top have one
    // for each of the four splits, which makes 8 more.
    QStringList paths;
    for (uint id = 0; id <= 6; ++id)
        paths << drumKey(id, {ushort(key)});
    for (ushort split = 0; split < DrumEditorWidget::SplitCount; ++split)
        paths << drumKey(8, {ushort(key), split}) << drumKey(RangeTopId, {ushort(key), split});
    return paths;
}

// Distinct values for the instrument of a key, told apart by `salt`.
PsDataContainer::ValueMap instValues(int key, int salt)
{
    // With salt 20 the volume, id 3, is 23 and the range tops are 20, 30, 40 and 50. They ascend,
    // so an instrument made here already keeps the range-top rule. Id 1 is left out.
    PsDataContainer::ValueMap values;
    // Stays within the 16 texts of the assign group. A multiple of 16 would give "0" where the
    // stored text is "OFF", so the salts in use avoid it.
    values.insert(drumKey(0, {ushort(key)}), QString::number(salt % 16));
    values.insert(drumKey(2, {ushort(key)}), QString::number(salt % 2));
    for (uint id = 3; id <= 6; ++id)
        values.insert(drumKey(id, {ushort(key)}), QString::number(salt + int(id)));
    for (ushort split = 0; split < DrumEditorWidget::SplitCount; ++split) {
        // Goes round the three names of the test list: salt 51 and split 1 give 52 % 3 + 1 = 2,
        // "Inst 002". Splits 0 and 3 thus share a name.
        values.insert(drumKey(8, {ushort(key), split}), QStringLiteral("Inst %1").arg((salt + split) % 3 + 1, 3, 10, QLatin1Char('0')));
        values.insert(drumKey(RangeTopId, {ushort(key), split}), QString::number(salt + 10 * split));
    }
    return values;
}

QByteArray rangeTopMessage(int key, int split, int value)
{
    return tedtest::parameterMessage(PS::Drum, int(RangeTopId), {ushort(key), ushort(split)}, 0, value);
}

// The messages without a repeat of the one before.
QList<QByteArray> withoutRepeats(const QList<QByteArray> &messages)
{
    // Drops a message equal to the one just before it but keeps a later return to the same value,
    // so the order of changes stays readable: 5, 5, 7, 5 becomes 5, 7, 5.
    QList<QByteArray> kept;
    for (const QByteArray &message : messages) {
        if (kept.isEmpty() || kept.last() != message)
            kept.append(message);
    }
    return kept;
}


} // namespace

// The drum editor against the virtual instrument: choosing the key with its
// undo steps, the ascending range tops, the instrument block copy, the copy
// groups, the form and what the parameter editor hides.
class TestDrumEditor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void form_data();
    void form();
    void registration();
    void keys();
    void keyChangeBadValues();
    void undoRedoInterleaved();
    void rangeTops_data();
    void rangeTops();
    void defaultAndPasteKeepTopsAscending_data();
    void defaultAndPasteKeepTopsAscending();
    void instBlockCopy();
    void pasteBeforeCopy();
    void groups_data();
    void groups();
    void valueTexts();
    void openEditorAndHiding();

private:
    tedtest::InstrumentRig m_rig;
    // Holds the list settings from the first test to the last; valueTexts also asks it for a path.
    std::unique_ptr<tedtest::ListSettings> m_lists;
};

void TestDrumEditor::initTestCase()
{
    QVERIFY(m_rig.start());
    // The fixed tables the program installs at start (the line-select texts).
    kez::ted::data::PsItemStringTable::initialize();
    m_lists = tonetest::smallListSettings();
    QVERIFY(m_lists);
}

void TestDrumEditor::cleanupTestCase()
{
    m_lists.reset();
    m_rig.stop();
}

// valueTexts points the wave list at a path that does not exist and leaves it so. Setting the path
// again before every row keeps this from the tests that follow.
void TestDrumEditor::init()
{
    QVERIFY(m_rig.reset());
    // The LFO waves from the program's built-in list.
    kez::ted::data::g_toneEditorSettings->cache[QStringLiteral("LfoWaveListPath")] = QString();
}

void TestDrumEditor::form_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("inside");

    const QString part = QStringLiteral("kez::ted::gui::");
    QTest::newRow("inst box") << "instGroupBox" << timbretest::GroupBoxClass << "Inst" << "DrumEditorWidget";
    QTest::newRow("key strip") << "editKeyBase" << "QWidget" << "" << "instGroupBox";
    QTest::newRow("key box") << "assignKeySelect" << part + "LookupComboBox" << "" << "editKeyBase";
    QTest::newRow("split area") << "splitWidget" << timbretest::PanelClass << "" << "instGroupBox";
    // Object names count the splits from 0 and the titles from 1: splitGroupBox0 reads "Inst 1".
    for (int s = 0; s < 4; ++s) {
        const QString box = QStringLiteral("splitGroupBox%1").arg(s);
        QTest::addRow("split box %d", s) << box << timbretest::GroupBoxClass << QStringLiteral("Inst %1").arg(s + 1)
                                         << "splitWidget";
        QTest::addRow("split number %d", s) << QStringLiteral("splitNumber%1").arg(s) << part + "PsLookupComboBox" << "" << box;
        QTest::addRow("range top %d", s) << QStringLiteral("velocityRangeHi%1").arg(s) << part + "EditorPartsDial2" << "" << box;
        QTest::addRow("range top label %d", s) << QStringLiteral("velocityRangeHiLabel%1").arg(s)
                                               << timbretest::CaptionLabelClass
                                               << "Velocity Range Hi" << box;
    }
    QTest::newRow("common box") << "groupBox" << timbretest::GroupBoxClass << "" << "instGroupBox";
    QTest::newRow("volume") << "volume" << part + "EditorPartsDial2" << "" << "groupBox";
    QTest::newRow("volume label") << "volumeLabel" << timbretest::CaptionLabelClass << "Volume" << "groupBox";
    QTest::newRow("pan") << "pan" << part + "EditorPartsDial2" << "" << "groupBox";
    QTest::newRow("pan label") << "panLabel" << timbretest::CaptionLabelClass << "Pan" << "groupBox";
    QTest::newRow("reverb send") << "reverbSend" << part + "EditorPartsDial2" << "" << "groupBox";
    QTest::newRow("reverb send label") << "reverbSendLabel" << timbretest::CaptionLabelClass << "Reverb\nSend"
                                       << "groupBox";
    QTest::newRow("note off") << "rxNoteOff" << part + "EditorPartsIlluminatedSwitchButton" << "NoteOffMode" << "instGroupBox";
    QTest::newRow("assign group") << "assignGroup" << part + "LookupComboBox" << "" << "instGroupBox";
    QTest::newRow("assign group label") << "assignGroupLabel" << timbretest::CaptionLabelClass << "Assign Group"
                                        << "instGroupBox";
    QTest::newRow("chorus send") << "chorusSend" << part + "EditorPartsDial2" << "" << "instGroupBox";
    QTest::newRow("chorus send label") << "chorusSendLabel" << timbretest::CaptionLabelClass << "Chorus\nSend"
                                       << "instGroupBox";
    QTest::newRow("line select") << "lineSelect" << part + "LookupComboBox" << "" << "instGroupBox";
    QTest::newRow("line select label") << "lineSelectLabel" << timbretest::CaptionLabelClass << "Line Select"
                                       << "instGroupBox";
    QTest::newRow("tone base") << "toneBase" << timbretest::GroupBoxClass << "" << "DrumEditorWidget";
    QTest::newRow("LFO area") << "lfoWidget" << timbretest::PanelClass << "" << "DrumEditorWidget";
    // Both lists go by the same index: "AutoDelay" ends the dial's object name, and the caption at
    // the same place breaks it over two lines.
    const QStringList dials = {"Rate", "AutoDelay", "AutoRise", "AutoDepth", "ModDepth", "AfterDepth"};
    const QStringList labels = {"Rate", "Auto\nDelay", "Auto\nRise", "Auto\nDepth", "Mod\nDepth", "After\nDepth"};
    // The two LFO boxes hold the same controls, so one loop covers both: prefix "lfoAmp" and
    // "Rate" give lfoAmpRate and lfoAmpRateLabel.
    for (const auto &[box, title, prefix] : {std::tuple{"lfoVibratoGroupBox", "Pitch LFO", "lfoVib"},
                                             std::tuple{"lfoAmpGroupBox", "Amp LFO", "lfoAmp"}}) {
        QTest::addRow("%s", box) << box << timbretest::GroupBoxClass << title << "lfoWidget";
        QTest::addRow("%sWave", prefix) << QStringLiteral("%1Wave").arg(prefix) << part + "LookupComboBox" << "" << box;
        QTest::addRow("%sWaveLabel", prefix) << QStringLiteral("%1WaveLabel").arg(prefix)
                                             << timbretest::CaptionLabelClass << "Wave" << box;
        for (int i = 0; i < dials.size(); ++i) {
            const QString name = QLatin1String(prefix) + dials.at(i);
            QTest::addRow("%s", qPrintable(name)) << name << part + "EditorPartsDial2" << "" << box;
            QTest::addRow("%sLabel", qPrintable(name)) << name + "Label" << timbretest::CaptionLabelClass
                                                       << labels.at(i) << box;
        }
    }
}

// Object names, classes, texts and places of the form; the two style sheets.
void TestDrumEditor::form()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, text);
    QFETCH(QString, inside);

    // A page without data, so its key box has nothing chosen yet, which the index -1 below
    // records.
    OpenDrumEditor editor;
    QCOMPARE(editor.windowTitle(), QStringLiteral("Form"));
    // Compared as a whole string, line breaks included. The selector by object name keeps the
    // background from spreading to the widgets on the strip.
    QCOMPARE(editor.form().editKeyBase->styleSheet(),
             QStringLiteral("QWidget#editKeyBase {\n    background-color: rgb(91, 91, 91);\n}"));
    QCOMPARE(editor.form().editTargetLabel->text(), QStringLiteral("Edit Target"));
    QCOMPARE(editor.form().editTargetLabel->styleSheet(), QStringLiteral("QLabel {\n  color: white;\n}"));
    QCOMPARE(editor.form().assignKeySelect->currentIndex(), -1);

    QCOMPARE(timbretest::formMismatch(editor, name, className, text, inside), QString());
}

// The 29 parts in their load order, addressing key 0 after set-up.
void TestDrumEditor::registration()
{
    DrumHost host;
    // 14 LFO parts, 7 values of the key and 4 pairs of split number and range top make 29.
    // keyChangeBadValues relies on this order: the part of split 1 fails before split 2 is loaded.
    QStringList expected = {"lfoVibWave",      "lfoVibRate",     "lfoVibAutoDelay", "lfoVibAutoRise",
                            "lfoVibAutoDepth", "lfoVibModDepth", "lfoVibAfterDepth", "lfoAmpWave",
                            "lfoAmpRate",      "lfoAmpAutoDelay", "lfoAmpAutoRise", "lfoAmpAutoDepth",
                            "lfoAmpModDepth",  "lfoAmpAfterDepth"};
    expected += instPartNames().mid(0, 7);
    for (int s = 0; s < 4; ++s)
        expected << QStringLiteral("splitNumber%1").arg(s) << QStringLiteral("velocityRangeHi%1").arg(s);
    QStringList registered;
    QStringList paths;
    for (EditorPartsMixin *part : host.editor->parts()) {
        registered << part->widget()->objectName();
        paths << host.editor->partsKey(part->widget());
    }
    QCOMPARE(registered, expected);
    // An address without a block starts with the stroke, as for the LFOs, which all keys share.
    // "0" in front is the key, and "0:3" is key 0 with split 3.
    QCOMPARE(paths.mid(0, 2), (QStringList{"|DRUM_LFO_VIB_WAVE|0", "|DRUM_LFO_VIB_RATE|0"}));
    QCOMPARE(paths.at(13), QStringLiteral("|DRUM_LFO_LFO_AMP_AFTER_DEPTH|0"));
    QCOMPARE(paths.at(14), QStringLiteral("0|DRUM_INSTRUMENTS_LINE_SELECT|0"));
    QCOMPARE(paths.at(20), QStringLiteral("0|DRUM_INSTRUMENTS_CHORUS_SEND|0"));
    QCOMPARE(paths.at(27), QStringLiteral("0:3|DRUM_INSTRUMENTS_SPLITS_NUMBER|0"));
    QCOMPARE(paths.at(28), QStringLiteral("0:3|DRUM_INSTRUMENTS_SPLITS_RANGE_TOP|0"));
    // A dial's place in this list is its split number, by which the range-top tests pick it.
    QCOMPARE(host.editor->velocityRangeHiDials(),
             (QList<EditorPartsDial2 *>{host.form().velocityRangeHi0, host.form().velocityRangeHi1,
                                        host.form().velocityRangeHi2, host.form().velocityRangeHi3}));
    // The number that openEditorAndHiding expects in the request for another editor.
    QCOMPARE(host.form().splitNumber1->category(), int(PS::Inst));
}

// Choosing a key re-addresses and shows the instrument parts; nothing is
// stored or heard, and only a real change is one undo step.
void TestDrumEditor::keys()
{
    // Key 0 gets volume 23 and key 60 volume 54, so the number on the dial tells which key is
    // shown.
    PsDataContainer::ValueMap values = instValues(0, 20);
    values.insert(instValues(60, 51));
    // Tops that are not ascending: showing them must not correct them.
    for (ushort split = 0; split < 4; ++split)
        values.insert(drumKey(RangeTopId, {60, split}), QString::number(100 - 30 * split));
    // The descending tops 100, 70, 40 and 10 go in with the load. Dial edits could not have
    // produced them, since an edited top is kept above the one before.
    DrumHost host(values);
    QCOMPARE(host.undoCount(), 1); // the null step only
    QCOMPARE(host.keyBox()->count(), 128);
    QCOMPARE(host.keyBox()->currentText(), QStringLiteral("C -1"));
    QCOMPARE(host.form().volume->value(), 23);
    QCOMPARE(host.form().splitNumber1->currentText(), QStringLiteral("Inst 001"));
    // Keeps the whole set and not just the two keys, so a part that stored something while it was
    // re-addressed is found whichever path it wrote to.
    const PsDataContainer::ValueMap before = host.container.values();
    QVERIFY(m_rig.heardParameters().isEmpty());

    // The octave is padded, hence two spaces before the 4. findText gives -1 for a name that is
    // not there, which the comparison with 60 would catch.
    host.keyBox()->setCurrentIndex(host.keyBox()->findText(QStringLiteral("C  4")));
    QCOMPARE(host.keyBox()->currentIndex(), 60);
    QCOMPARE(host.editor->partsKey(host.form().volume), QStringLiteral("60|DRUM_INSTRUMENTS_VOLUME|0"));
    QCOMPARE(host.editor->partsKey(host.form().splitNumber1), QStringLiteral("60:1|DRUM_INSTRUMENTS_SPLITS_NUMBER|0"));
    QCOMPARE(host.editor->partsKey(host.form().lfoVibRate), QStringLiteral("|DRUM_LFO_VIB_RATE|0"));
    QCOMPARE(host.editor->partsKey(host.form().lfoAmpWave), QStringLiteral("|DRUM_LFO_LFO_WAVE|0"));
    for (const QString &name : instPartNames())
        QVERIFY2(host.editor->partsKey(host.editor->findChild<QWidget *>(name)).startsWith(QLatin1String("60")),
                 qPrintable(name));
    QCOMPARE(host.form().volume->value(), 54);
    QCOMPARE(host.form().splitNumber1->currentText(), QStringLiteral("Inst 002"));
    // 40 and 10 as stored. Corrected tops could not lie below the 100 of the first split.
    QCOMPARE(host.form().velocityRangeHi2->value(), 40);
    QCOMPARE(host.form().velocityRangeHi3->value(), 10);
    QCOMPARE(host.container.values(), before);
    QVERIFY(m_rig.heardParameters().isEmpty());
    QCOMPARE(host.undoCount(), 2);

    // The box already stands at 60, so it signals no change and no step may be added.
    host.keyBox()->setCurrentIndex(60);
    QCOMPARE(host.undoCount(), 2);

    // An edit now goes to key 60.
    host.form().volume->setValue(99);
    QCOMPARE(host.stored(VolumeId, {60}), QStringLiteral("99"));
    // Key 0 keeps its 23, which shows that the dial has let go of its former address.
    QCOMPARE(host.stored(VolumeId, {0}), QStringLiteral("23"));
    QCOMPARE(m_rig.heardParameters(), (QList<QByteArray>{tedtest::parameterMessage(PS::Drum, VolumeId, {60}, 0, 99)}));
}

// Values the parts cannot show: a range top above 127 or not a number is
// shown clamped and left stored as it is; a split number no list names is
// reported and the key change goes on with the next part.
void TestDrumEditor::keyChangeBadValues()
{
    // All of key 5 gets usable values first; then three of them are replaced, so the parts around
    // them show whether loading went on.
    PsDataContainer::ValueMap values = instValues(5, 30);
    values.insert(drumKey(8, {5, 1}), QStringLiteral("No Such Inst"));
    values.insert(drumKey(RangeTopId, {5, 0}), QStringLiteral("200"));
    values.insert(drumKey(RangeTopId, {5, 1}), QStringLiteral("abc"));
    DrumHost host(values);

    // Has to come before the key change. Qt Test also fails a test when an announced message does
    // not arrive, so this line demands the report as well as silencing it.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("5:1\\|DRUM_INSTRUMENTS_SPLITS_NUMBER.*Failed to Set Value: No Such Inst")));
    host.keyBox()->setCurrentIndex(5);
    // Split 2 loads after the unknown name of split 1. Its own name, (30 + 2) % 3 + 1 = 3, shows
    // that the error did not stop the loading.
    QCOMPARE(host.form().splitNumber2->currentText(), QStringLiteral("Inst 003"));
    // 200 is cut to the dial's maximum, and a text that is no number appears as the maximum too.
    QCOMPARE(host.form().velocityRangeHi0->value(), 127);
    QCOMPARE(host.form().velocityRangeHi1->value(), 127);
    QCOMPARE(host.form().velocityRangeHi3->value(), 60);
    // A clamped value must not be written back, or merely looking at a key would change the set.
    QCOMPARE(host.stored(RangeTopId, {5, 0}), QStringLiteral("200"));
    QCOMPARE(host.stored(RangeTopId, {5, 1}), QStringLiteral("abc"));
    QCOMPARE(host.stored(8, {5, 1}), QStringLiteral("No Such Inst"));
    QVERIFY(m_rig.heardParameters().isEmpty());
    QCOMPARE(host.undoCount(), 2);

    // Rewritten only when the user edits it.
    host.form().velocityRangeHi0->setValue(120);
    // The dial stood at 127 and not at 200, so 120 was a real change and replaced the stored text.
    QCOMPARE(host.stored(RangeTopId, {5, 0}), QStringLiteral("120"));
}

// Key changes and value edits undo and redo in the order they were made.
void TestDrumEditor::undoRedoInterleaved()
{
    // Volume is 13 on key 36 and 63 on key 38, the numbers the dial is compared with below.
    PsDataContainer::ValueMap values = instValues(36, 10);
    values.insert(instValues(38, 60));
    DrumHost host(values);
    host.keyBox()->setCurrentIndex(36);
    const int steps = host.undoCount();
    // Filled by a lambda called on the spot, so the copy can be constant. It holds only the 15
    // paths of key 38, which must stay as they are, while the volume of key 36 is meant to change.
    const PsDataContainer::ValueMap key38 = [&] {
        PsDataContainer::ValueMap kept;
        for (const QString &path : instPaths(38))
            kept.insert(path, host.container.values().value(path));
        return kept;
    }();
    auto key38Unchanged = [&] {
        for (const QString &path : instPaths(38)) {
            if (host.container.values().value(path) != key38.value(path))
                return false;
        }
        return true;
    };

    // The first step edits key 36 and the second moves to key 38. An undo that wrote to a wrong
    // key could put the old volume on 38, which key38Unchanged would find.
    host.form().volume->setValue(100);
    host.keyBox()->setCurrentIndex(38);
    QCOMPARE(host.undoCount(), steps + 2);
    QCOMPARE(host.form().volume->value(), 63);

    // Takes back the move alone: key 36 is shown again and its volume is still the edited 100.
    host.editor->undoCurrentData();
    QCOMPARE(host.keyBox()->currentIndex(), 36);
    QCOMPARE(host.form().volume->value(), 100);
    QVERIFY(key38Unchanged());
    host.editor->undoCurrentData();
    QCOMPARE(host.stored(VolumeId, {36}), QStringLiteral("13"));
    QCOMPARE(host.form().volume->value(), 13);
    QVERIFY(key38Unchanged());

    // Redo runs forwards, the volume on key 36 first and the move to key 38 after it. Neither adds
    // a step to the count.
    host.editor->redoCurrentData();
    QCOMPARE(host.stored(VolumeId, {36}), QStringLiteral("100"));
    QCOMPARE(host.keyBox()->currentIndex(), 36);
    host.editor->redoCurrentData();
    QCOMPARE(host.keyBox()->currentIndex(), 38);
    QCOMPARE(host.form().volume->value(), 63);
    QVERIFY(key38Unchanged());
    QCOMPARE(host.undoCount(), steps + 2);
}

void TestDrumEditor::rangeTops_data()
{
    QTest::addColumn<QList<int>>("tops");
    QTest::addColumn<int>("split");
    QTest::addColumn<int>("value");
    QTest::addColumn<QList<int>>("finalTops");
    QTest::addColumn<HeardTops>("heard");

    // The start of the first six rows: each top lies above the one before it, and the last is at
    // the maximum.
    const QList<int> spread = {40, 80, 100, 127};
    // 80 is not above 90, so split 1 is raised to 91; 100 lies above that and stays. The raised
    // top is heard first, then the edited one.
    QTest::newRow("split 0 to 90") << spread << 0 << 90 << QList<int>{90, 91, 100, 127} << HeardTops{{1, 91}, {0, 90}};
    // The least allowed value is the previous top plus one: 70 is not above 80, so 81 is stored
    // and no later top moves.
    QTest::newRow("split 2 to 70") << spread << 2 << 70 << QList<int>{40, 80, 81, 127} << HeardTops{{2, 81}};
    // There is nothing above 127, so the tops may meet there. Split 3 has that value already and
    // is not heard.
    QTest::newRow("split 0 to 127") << spread << 0 << 127 << QList<int>{127, 127, 127, 127}
                                    << HeardTops{{2, 127}, {1, 127}, {0, 127}};
    QTest::newRow("split 1 to 120") << spread << 1 << 120 << QList<int>{40, 120, 121, 127} << HeardTops{{2, 121}, {1, 120}};
    QTest::newRow("split 3 to 10") << spread << 3 << 10 << QList<int>{40, 80, 100, 101} << HeardTops{{3, 101}};
    QTest::newRow("split 1 within") << spread << 1 << 90 << QList<int>{40, 90, 100, 127} << HeardTops{{1, 90}};
    // With the previous top at the maximum, an edit downwards is pushed back to 127. It is still
    // heard, although the stored value ends as it began.
    QTest::newRow("split 0 at 127, split 2 to 50") << QList<int>{127, 127, 127, 127} << 2 << 50
                                                   << QList<int>{127, 127, 127, 127} << HeardTops{{2, 127}};
    QTest::newRow("split 0 at 127, split 1 to 0") << QList<int>{127, 127, 127, 127} << 1 << 0
                                                  << QList<int>{127, 127, 127, 127} << HeardTops{{1, 127}};
    // The tops have no gaps, so every later one moves: 51, 52, 53. Storing split 3 first keeps the
    // set ascending at each moment, from 10, 11, 12, 53 down to 50, 51, 52, 53.
    QTest::newRow("chain from split 0") << QList<int>{10, 11, 12, 13} << 0 << 50 << QList<int>{50, 51, 52, 53}
                                        << HeardTops{{3, 53}, {2, 52}, {1, 51}, {0, 50}};
}

// An edited top is kept above the one before it and pushes later tops up,
// stored from the highest raised split down to the edited one.
void TestDrumEditor::rangeTops()
{
    QFETCH(QList<int>, tops);
    QFETCH(int, split);
    QFETCH(int, value);
    QFETCH(QList<int>, finalTops);
    QFETCH(HeardTops, heard);

    const int key = 42;
    PsDataContainer::ValueMap values;
    for (int s = 0; s < 4; ++s)
        values.insert(drumKey(RangeTopId, {key, ushort(s)}), QString::number(tops.at(s)));
    DrumHost host(values);
    host.keyBox()->setCurrentIndex(key);
    QVERIFY(m_rig.heardParameters().isEmpty());

    // Moves the dial as a user would. The key was chosen before, so the edit and its corrections
    // go to key 42.
    host.editor->velocityRangeHiDials().at(split)->setValue(value);

    // All four splits are compared, on the dial and in the set, because a raised top has to show
    // as well as be stored.
    for (int s = 0; s < 4; ++s) {
        QCOMPARE(host.editor->velocityRangeHiDials().at(s)->value(), finalTops.at(s));
        QCOMPARE(host.stored(RangeTopId, {key, ushort(s)}), QString::number(finalTops.at(s)));
    }
    QList<QByteArray> expected;
    for (const auto &[s, top] : heard)
        expected << rangeTopMessage(key, s, top);
    // A top sent twice running counts once here: the rule fixes the order and the numbers, not how
    // often one of them is repeated.
    QCOMPARE(withoutRepeats(m_rig.heardParameters()), expected);
}

// Both rows end alike but get there differently. "Default" sets the second top to 127 itself,
// while the paste brings 127 along with a third top of 100 that then has to rise.
void TestDrumEditor::defaultAndPasteKeepTopsAscending_data()
{
    QTest::addColumn<bool>("paste"); // else "Default" on the second top
    QTest::addColumn<QList<int>>("finalTops");

    // The second top's default is the maximum: the later tops follow it.
    QTest::newRow("Default on the second top") << false << QList<int>{40, 127, 127, 127};
    // Pasted from a key whose tops are out of order, as a set written by an
    // earlier program may hold them.
    QTest::newRow("paste of a higher second top") << true << QList<int>{40, 127, 127, 127};
}

// "Default" and paste go through the range-top rule as an edit does: the
// tops stay ascending in the set, on the dials and on the instrument, and
// one undo takes the whole change back.
void TestDrumEditor::defaultAndPasteKeepTopsAscending()
{
    QFETCH(bool, paste);
    QFETCH(QList<int>, finalTops);
    // A constant expression, so the braces below accept it as a ushort without a cast.
    constexpr int key = 42;
    const int source = 38;
    const QList<int> spread = {40, 80, 100, 127};
    // 100 after 127 breaks the order. Pasted unchanged it would leave key 42 with tops that do not
    // ascend, so the third one has to become 127.
    const QList<int> disordered = {40, 127, 100, 127};
    PsDataContainer::ValueMap values;
    for (int s = 0; s < 4; ++s) {
        values.insert(drumKey(RangeTopId, {key, ushort(s)}), QString::number(spread.at(s)));
        values.insert(drumKey(RangeTopId, {source, ushort(s)}), QString::number(disordered.at(s)));
    }
    DrumHost host(values);
    const QList<QAction *> instActions = host.form().instGroupBox->actions();
    // Copying needs a key change of its own, which is an undo step, so it is done before the steps
    // are counted.
    if (paste) {
        host.keyBox()->setCurrentIndex(source);
        tedtest::actionWithText(instActions, QStringLiteral("Copy Current Inst Block"))->trigger();
    }
    host.keyBox()->setCurrentIndex(key);
    const PsDataContainer::ValueMap before = host.container.values();
    const int steps = host.undoCount();
    // Empties the heard list, so that what is collected later comes from "Default" or the paste
    // alone.
    m_rig.heardParameters();

    if (paste) {
        tedtest::actionWithText(instActions, QStringLiteral("Paste Current Inst Block"))->trigger();
    } else {
        EditorPartsMixin *second = host.editor->velocityRangeHiDials().at(1);
        QAction *byDefault = tedtest::actionWithText(second->contextMenu()->actions(), QStringLiteral("Default"));
        QVERIFY(byDefault);
        byDefault->trigger();
    }

    // Asked for the last message of a parameter instead of the full list, because a top may be
    // sent more than once before it reaches its final value.
    qztest::HeardState instrument;
    instrument.add(m_rig.heardParameters());
    // What the instrument holds: the last top heard, or the one it had.
    const auto instrumentHolds = [&instrument, &spread](int split, int top) {
        // Silence about a split is right only if its top should be what it was, like the 40 of
        // split 0. Otherwise the last message must be the one for the wanted top.
        const QByteArray last = instrument.lastFor(rangeTopMessage(key, split, top));
        return last.isEmpty() ? top == spread.at(split) : last == rangeTopMessage(key, split, top);
    };
    for (int s = 0; s < 4; ++s) {
        QCOMPARE(host.stored(RangeTopId, {key, ushort(s)}), QString::number(finalTops.at(s)));
        QCOMPARE(host.editor->velocityRangeHiDials().at(s)->value(), finalTops.at(s));
        QVERIFY(instrumentHolds(s, finalTops.at(s)));
    }
    // One step, although more tops than the second one may have been changed by the rule.
    QCOMPARE(host.undoCount(), steps + 1);

    host.editor->undoCurrentData();
    // Added to the same record, so the undo's messages take the place of the earlier ones. A top
    // that the undo did not send would still count as 127 and fail below.
    instrument.add(m_rig.heardParameters());
    QCOMPARE(host.container.values(), before);
    for (int s = 0; s < 4; ++s) {
        QVERIFY(instrumentHolds(s, spread.at(s)));
        QCOMPARE(host.editor->velocityRangeHiDials().at(s)->value(), spread.at(s));
    }
}

// The shown instrument copied on one key and pasted on another: 15 values
// written and heard, nothing else touched, one undo step that the next undo
// takes back.
void TestDrumEditor::instBlockCopy()
{
    PsDataContainer::ValueMap values = instValues(36, 10);
    values.insert(instValues(38, 60));
    // A value outside the instruments, with no key in its address. The comparison with the
    // expected set shows that the paste leaves it at 77.
    values.insert(drumKey(10, {}), QStringLiteral("77"));
    DrumHost host(values);
    QAction *copy = tedtest::actionWithText(host.form().instGroupBox->actions(), QStringLiteral("Copy Current Inst Block"));
    QAction *paste = tedtest::actionWithText(host.form().instGroupBox->actions(), QStringLiteral("Paste Current Inst Block"));
    QVERIFY(copy);
    QVERIFY(paste);

    host.keyBox()->setCurrentIndex(36);
    copy->trigger();
    host.keyBox()->setCurrentIndex(38);
    // Counted after both key changes, which are steps too.
    const int steps = host.undoCount();
    const PsDataContainer::ValueMap before = host.container.values();
    // The set as it should be after the paste: unchanged but for the 15 paths of key 38. Their
    // source is found by writing 36 over the first two characters, which works because both keys
    // have two digits.
    PsDataContainer::ValueMap expected = host.container.values();
    for (const QString &path : instPaths(38))
        expected.insert(path, host.container.values().value(QString(path).replace(0, 2, QStringLiteral("36"))));
    QVERIFY(m_rig.heardParameters().isEmpty());

    paste->trigger();
    QCOMPARE(host.container.values(), expected);
    // All 15 are sent, also where the keys agree: id 2 is 0 for salt 10 and for salt 60.
    QCOMPARE(m_rig.heardParameters().size(), 15);
    QCOMPARE(host.form().volume->value(), 13);
    QCOMPARE(host.form().splitNumber2->currentText(), host.stored(8, {36, 2}));
    QCOMPARE(host.undoCount(), steps + 1);

    const PsDataContainer::ValueMap pasted = host.container.values();
    host.editor->undoCurrentData(); // the paste
    // Key 38 stays chosen, since the move to it is an earlier step that the next undo takes back.
    QCOMPARE(host.keyBox()->currentIndex(), 38);
    QCOMPARE(host.container.values(), before);
    QCOMPARE(host.form().volume->value(), 63);
    host.editor->undoCurrentData(); // the key change
    QCOMPARE(host.keyBox()->currentIndex(), 36);
    // Two redos, the key change and then the paste, must lead to the same set again.
    host.editor->redoCurrentData();
    host.editor->redoCurrentData();
    QCOMPARE(host.container.values(), pasted);
}

void TestDrumEditor::pasteBeforeCopy()
{
    DrumHost host(instValues(38, 60));
    host.keyBox()->setCurrentIndex(38);
    const PsDataContainer::ValueMap before = host.container.values();
    // Stores 5, the value that the page must show again at the end.
    host.form().volume->setValue(5);
    QAction *paste = tedtest::actionWithText(host.form().instGroupBox->actions(), QStringLiteral("Paste Current Inst Block"));
    QVERIFY(paste);
    m_rig.heardParameters();
    {
        // The reload shows the stored value again.
        const QSignalBlocker quiet(host.form().volume);
        host.form().volume->setValue(6);
    }
    // The dial now shows 6 over a stored 5, because its signals were blocked while it was moved.
    // With nothing copied, the paste writes nothing but still loads the parts, so the 5 returns.
    paste->trigger();
    QCOMPARE(host.form().volume->value(), 5);
    QCOMPARE(host.stored(VolumeId, {38}), QStringLiteral("5"));
    QVERIFY(m_rig.heardParameters().isEmpty());
    QVERIFY(host.editor->clipboard().isEmpty());
    Q_UNUSED(before);
}

void TestDrumEditor::groups_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("every"); // what each copied path holds

    // 128 keys with 15 values each are 1920, and the two LFOs add 7 each.
    QTest::newRow("all") << "" << "All Drum" << 1934 << "DRUM_";
    QTest::newRow("inst") << "instGroupBox" << "All Inst Block" << 1920 << "DRUM_INSTRUMENTS_";
    QTest::newRow("LFO") << "lfoWidget" << "LFO" << 14 << "|DRUM_LFO_";
    QTest::newRow("vibrato") << "lfoVibratoGroupBox" << "LFO Vibrato" << 7 << "|DRUM_LFO_VIB_";
    QTest::newRow("amp") << "lfoAmpGroupBox" << "LFO Amp" << 7 << "|DRUM_LFO_LFO_";
}

// Each group copies over the whole set through its "Copy" action, and its
// "Paste" writes the copy back as one step.
void TestDrumEditor::groups()
{
    QFETCH(QString, holder);
    QFETCH(QString, title);
    QFETCH(int, entries);
    QFETCH(QString, every);

    // The page shows key 0 while the distinct values are on key 100; the groups cover the whole
    // set and not just the key on screen.
    DrumHost host(instValues(100, 40));
    QCOMPARE(host.container.values().size(), 1934);
    QWidget *widget = holder.isEmpty() ? host.editor.get() : host.editor->findChild<QWidget *>(holder);
    QVERIFY(widget);
    QAction *copy = tedtest::actionWithText(widget->actions(), QStringLiteral("Copy ") + title);
    QAction *paste = tedtest::actionWithText(widget->actions(), QStringLiteral("Paste ") + title);
    QVERIFY(copy);
    QVERIFY(paste);
    copy->trigger();
    const auto copied = host.editor->clipboard().value(title);
    QCOMPARE(int(copied.size()), entries);
    for (const auto &[path, text] : copied)
        QVERIFY2(path.contains(every), qPrintable(path));

    // Nothing was edited since the copy, so the paste writes values equal to the stored ones and
    // still has to count as one step.
    const int steps = host.undoCount();
    paste->trigger();
    QCOMPARE(host.undoCount(), steps + 1);
}

// The assign group's texts: 0 reads "OFF", 1 to 15 their number; the LFO
// waves from the built-in list, or "/ERROR" from an unreadable one.
void TestDrumEditor::valueTexts()
{
    DrumHost host;
    QCOMPARE(host.form().lfoVibWave->count(), 7);
    QCOMPARE(host.form().lfoAmpWave->itemText(0), QStringLiteral("Sin"));
    // The three names of the test list, the reason why instValues counts modulo 3.
    QCOMPARE(host.form().splitNumber0->count(), 3);
    QCOMPARE(kez::ted::data::PsItemStringTable::texts(PS::Drum, 0).size(), 16);
    // Takes both ends of the range and the first plain number; 0 is the one value whose text is a
    // word.
    for (const auto &[value, text] : {std::pair{0, "OFF"}, std::pair{1, "1"}, std::pair{15, "15"}}) {
        // Set by number in the container and not through the box, so the page is loaded again
        // before the box is read.
        host.container.setValue(value, 0, {0}, 0, false);
        host.editor->loadAllPartValues();
        QCOMPARE(host.stored(0, {0}), QLatin1String(text));
        QCOMPARE(host.form().assignGroup->currentText(), QLatin1String(text));
    }

    kez::ted::data::g_toneEditorSettings->cache[QStringLiteral("LfoWaveListPath")] =
            m_lists->presetListPath(PS::Drum) + QStringLiteral(".missing");
    // The reload shows the stored wave, which the error list cannot.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("DRUM_LFO_VIB_WAVE.*Failed to Set Value")));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("DRUM_LFO_LFO_WAVE.*Failed to Set Value")));
    // Reads the lists from the changed path first and shows the stored waves after that. Both
    // reports are announced beforehand, one for each wave box.
    host.editor->reloadListItems();
    host.editor->loadAllPartValues();
    // The error text is the single entry, so the seven waves are gone and not merely added to.
    QCOMPARE(tonetest::itemTexts(host.form().lfoVibWave), QStringList{"/ERROR"});
    QCOMPARE(tonetest::itemTexts(host.form().lfoAmpWave), QStringList{"/ERROR"});
}

// "Open Editor" on a split box asks for the Inst editor of its name; the
// parameter editor hides exactly the chorus send and line select with their
// labels. The page is grabbed before and after.
void TestDrumEditor::openEditorAndHiding()
{
    // Salt 1 and split 2 give 3 % 3 + 1 = 1, the "Inst 001" expected below.
    PsDataContainer::ValueMap values = instValues(0, 1);
    DrumHost host(values);
    // Has to exist before the action is triggered, as a spy does not see earlier signals.
    QSignalSpy asked(host.editor.get(), &DrumEditorWidget::otherEditorRequired);
    host.form().splitNumber2->openEditorAction()->trigger();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).at(0).toInt(), int(PS::Inst));
    QCOMPARE(asked.at(0).at(1).toString(), host.form().splitNumber2->currentText());
    QCOMPARE(asked.at(0).at(1).toString(), QStringLiteral("Inst 001"));

    host.editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(host.editor.get()));
    QVERIFY(!tedtest::saveGrab(*host.editor, QStringLiteral("drumeditor")).isEmpty());
    // Asks isHidden and not isVisible: it tells whether a widget was hidden itself, not whether
    // its parent was. Widgets that are hidden already are left out, so the difference later is the
    // work of hideForParameterEditor.
    QSet<QWidget *> shown;
    for (QWidget *widget : host.editor->findChildren<QWidget *>()) {
        if (!widget->isHidden())
            shown.insert(widget);
    }
    host.editor->hideForParameterEditor();
    QSet<QString> hidden;
    for (QWidget *widget : std::as_const(shown)) {
        if (widget->isHidden())
            hidden.insert(widget->objectName());
    }
    // Compared as a whole set, so a fifth widget that disappears fails the test as much as one of
    // the four that stays.
    QCOMPARE(hidden, (QSet<QString>{"chorusSend", "chorusSendLabel", "lineSelect", "lineSelectLabel"}));
    QVERIFY(!tedtest::saveGrab(*host.editor, QStringLiteral("drumeditor-parametereditor")).isEmpty());
}

QTEST_MAIN(TestDrumEditor)
#include "tst_drumeditor.moc"
