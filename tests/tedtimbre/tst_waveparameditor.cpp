/*
 * Runs a wave parameter editor against a virtual instrument and checks what each step stores,
 * sends, records for undo and shows. A host struct joins one editor to one parameter set, fills
 * that set with defaults plus the values a test names, and loads it into the parts. Tests then act
 * through faders, combo boxes or context actions inside the rig's effectsOf, whose result lists
 * the changed paths, the messages heard and the undo steps. Expected values are worked out by hand
 * from the stored decimal text, so a change to scaling or limits has to be matched in the data
 * rows. One rig serves the whole class and is reset before each test.
 */
#include "actionwithtext.h"
#include "coarsefinepairtable.h"
#include "comboitems.h"
#include "copygroupsupport.h"
#include "editorpartscombobox.h"
#include "editortesthost.h"
#include "grabpicture.h"
#include "psitemstringtable.h"
#include "simplefader.h"
#include "waveparameditorwidget.h"
#include "windowhostsupport.h"
#include "writeblockscope.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace kez::ted::gui;
namespace PS = kez::dman::sysex::PS;
using kez::ted::data::PsDataContainer;

namespace {

// Parameter ids of the wave parameter set the tests address.
enum WaveParamTestId : int {
    // One 16-bit number carried by two faders. With both centred it is coarse * 512 + fine, so
    // coarse -63 and fine -512 give -32768, stored as the unsigned text 32768.
    kWaveParamTestPitchId = 1,
    kWaveParamTestFormatId = 4,
    kWaveParamTestPointId = 8,
    kWaveParamTestBankId = 9,
    kWaveParamTestStartExpId = 10,
    kWaveParamTestStartWaveId = 11,
    // One number behind two faders: the low eight bits are the fraction, the rest the whole part.
    // 74565 is 0x12345, so the faders read 123 and 45.
    kWaveParamTestLoopTopId = 12,
    kWaveParamTestLoopEndId = 13,
};

// Six keys without a block, four start parameters in each of four blocks and six loop parameters
// in each of two: 6 + 16 + 12 = 34. The counts in groups_data must add up to it.
constexpr int kWaveParamTestKeyCount = 34;
// A row's path without a block.
constexpr int kWaveParamTestTopLevel = -1;

// With a block the key starts with its number, as in 2|WAVEPARAM_START_POINTS_BANK|0. Without one
// the block list is empty and the key starts with the bar, which groups() relies on to recognise
// common keys.
QString waveParamPath(int id, int block = kWaveParamTestTopLevel)
{
    // The block list and the id must match those in waveParamMessage, since tests compare a
    // changed path and a heard message for the same parameter.
    return PsDataContainer::makeKey(PS::WaveParam, id,
                                    block == kWaveParamTestTopLevel ? QVector<ushort>{} : QVector<ushort>{ushort(block)},
                                    0);
}

// The message that writes the value to a parameter of user set `number`.
QByteArray waveParamMessage(int id, int block, quint32 value, int number = 0)
{
    // The value is passed on as int, so the largest loop top, 4294967295, goes in as -1, which has
    // the same 32 bits.
    return qztest::parameterMessage(PS::WaveParam, id,
                                    block == kWaveParamTestTopLevel ? QVector<ushort>{} : QVector<ushort>{ushort(block)},
                                    0, int(value), PS::User, number);
}

// The editor driven as its frame drives it over a whole WaveParam set, loaded.
struct WaveParamEditorHost
{
    // Declared before the editor so that it is destroyed after it; the editor works on this set
    // until the host goes away.
    PsDataContainer container{PS::WaveParam};
    std::unique_ptr<WaveParamEditorWidget> editor = std::make_unique<WaveParamEditorWidget>();

    // Takes only the values that matter to a test; the rest of the set gets its defaults, so every
    // key exists before the first load.
    explicit WaveParamEditorHost(const PsDataContainer::ValueMap &values = {})
    {
        container.setMemTypeAndNumber(PS::User, 0);
        tedtest::driveAsFrame(*editor, container);
        tedtest::fillWithDefaultsBut(container, values);
        // The load comes last, once the set is complete, so that the parts start from the values
        // just filled in.
        editor->loadAllPartValues();
    }
    // The name is the widget's object name and has to exist, because shown() and the tests use the
    // result straight away.
    SimpleFader *fader(const QString &name) const { return editor->findChild<SimpleFader *>(name); }
    QComboBox *box(const char *name) const { return editor->findChild<QComboBox *>(QLatin1String(name)); }
    // Reads the text in the fader's line edit, so base and display offset are part of what is
    // compared, not only the raw value.
    QString shown(const QString &name) const { return fader(name)->findChild<QLineEdit *>()->text(); }
    // Keeps the order of the names, so the expected list must be written in that same order.
    QStringList shown(const QStringList &names) const
    {
        QStringList texts;
        for (const QString &name : names)
            texts << shown(name);
        return texts;
    }
    // Reads the host's own set. After another set is attached, its values have to be asked from
    // that set instead.
    QString stored(int id, int block = kWaveParamTestTopLevel) const
    {
        return container.valueText(waveParamPath(id, block));
    }
    // Looks among the actions attached to the holder widget, found by object name, for the one
    // with exactly this text as its title.
    QAction *action(const char *holder, const QString &text) const
    {
        return tedtest::actionWithText(editor->findChild<QWidget *>(QLatin1String(holder))->actions(), text);
    }
};

// The copy groups that share out the set, as (holder, title).
const QList<std::pair<QString, QString>> kWaveParamEditorGroups = {{"commonGroupBox", "Common Group"},
                                                                   {"startGroupBox", "All Start Block"},
                                                                   {"loopGroupBox", "All Loop Block"}};

// Faders expected to be in hexadecimal; setUp expects each other fader of the editor to be
// decimal, so a new hexadecimal fader must be added here.
const QStringList kWaveParamHexFaders = {"startAddressWidget", "startIntegralWaveWidget", "loopTopWidget",
                                         "loopTopDecWidget", "loopEndWidget", "loopIntegralWaveWidget"};
// The order matters: startBlockCopy and blocks() compare texts and keys in this sequence.
const QStringList kWaveParamStartFaders = {"startBankWidget", "startAddressWidget", "startIntegralExpWidget",
                                           "startIntegralWaveWidget"};
// Seven faders for six parameters, as the loop top takes two of them. loopBlockCopy expects its
// texts in this order.
const QStringList kWaveParamLoopFaders = {"loopTuneCoarseFineWidget", "loopTuneRateWidget", "loopTopWidget",
                                          "loopTopDecWidget", "loopEndWidget", "loopIntegralExpWidget",
                                          "loopIntegralWaveWidget"};

} // namespace

// The wave parameter editor: scaled and limited points, the pitch pair, the
// shown blocks, the block copies and the copy groups, against the virtual
// instrument.
class TestWaveParamEditor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once before the first test, cleanupTestCase once after the last, and init
    // before each test function and each of its data rows. A slot ending in _data supplies the
    // rows for the test of the same name.
    void initTestCase();
    void cleanupTestCase();
    void init();

    void setUp();
    void pitchLoading_data();
    void pitchLoading();
    void scaling_data();
    void scaling();
    void loopTopDefault();
    void loopTopUndoRedo();
    void formatChange();
    void blocks();
    void limits_data();
    void limits();
    void startBlockCopy();
    void loopBlockCopy();
    void blockCopyToAnotherSet();
    void pasteBeforeCopy();
    void groups_data();
    void groups();
    void grab();

private:
    // Shared by the whole class, so messages or state left by one test would reach the next
    // without the reset in init.
    tedtest::InstrumentRig m_rig;
};

void TestWaveParamEditor::initTestCase()
{
    // Without a running instrument no message could be heard, so a failure here ends the run
    // before the first test.
    QVERIFY(m_rig.start());
    kez::ted::data::PsItemStringTable::initialize();
}

void TestWaveParamEditor::cleanupTestCase()
{
    m_rig.stop();
}

void TestWaveParamEditor::init()
{
    // Runs for each data row as well, so a row's message list holds nothing from the row before
    // it.
    QVERIFY(m_rig.reset());
}

// The narrowed and hexadecimal faders, the two selectors outside the parts,
// the first blocks shown; setting up stores and sends nothing.
void TestWaveParamEditor::setUp()
{
    WaveParamEditorWidget editor;
    // Left without values on purpose: if driving the editor wrote even one default, the check on
    // values() below would find it.
    PsDataContainer empty(PS::WaveParam);
    empty.setMemTypeAndNumber(PS::User, 0);
    const tedtest::StepEffects setting = m_rig.effectsOf(editor, [&] { tedtest::driveAsFrame(editor, empty); });
    QVERIFY(setting.heard.isEmpty());
    QVERIFY(empty.values().isEmpty());
    QVERIFY(!editor.canUndo());
    // The two block selectors are not among the 18. Pitch and loop top each count as two parts,
    // because two faders share one parameter.
    QCOMPARE(editor.parts().size(), 18);

    auto *coarse = editor.findChild<SimpleFader *>(QStringLiteral("coarseWidget"));
    auto *fine = editor.findChild<SimpleFader *>(QStringLiteral("fineWidget"));
    auto *fraction = editor.findChild<SimpleFader *>(QStringLiteral("loopTopDecWidget"));
    // The raw value is never negative; the display offset is subtracted for the text. Raw 0 to 127
    // with offset 64 reads -64 to 63, and the fine fader's 0 to 1023 with offset 512 reads -512 to
    // 511.
    QCOMPARE((QList<quint64>{coarse->minimum(), coarse->maximum(), coarse->value()}), (QList<quint64>{0, 127, 64}));
    QCOMPARE(coarse->displayOffset(), qint64(64));
    QCOMPARE((QList<quint64>{fine->minimum(), fine->maximum(), fine->value()}), (QList<quint64>{0, 1023, 512}));
    QCOMPARE(fine->displayOffset(), qint64(512));
    QCOMPARE((QList<quint64>{fraction->minimum(), fraction->maximum()}), (QList<quint64>{0, 255}));
    // The whole part accepts the full 32-bit range, more than fits beside an eight-bit fraction.
    // The limit is therefore applied when the value is stored, as the "top" rows in limits_data
    // show.
    QCOMPARE(editor.findChild<SimpleFader *>(QStringLiteral("loopTopWidget"))->maximum(), quint64(4294967295u));
    // Goes over all faders the editor has, so one missing from the hexadecimal list fails as soon
    // as it shows in that base.
    for (SimpleFader *fader : editor.findChildren<SimpleFader *>()) {
        QCOMPARE(fader->displayBase(), kWaveParamHexFaders.contains(fader->objectName()) ? int(SimpleFader::Hexadecimal)
                                                                                          : int(SimpleFader::Decimal));
    }

    // The selectors choose which block the other parts are bound to and stand for no parameter
    // themselves, so they must stay out of the parts, or a load or a copy would treat them as
    // data.
    for (const char *name : {"startTypeWidget", "loopTypeWidget"}) {
        auto *selector = editor.findChild<EditorPartsComboBox *>(QLatin1String(name));
        QVERIFY(!editor.parts().contains(selector));
        QCOMPARE(selector->currentIndex(), 0);
    }
    QCOMPARE(qztest::comboItemTexts(editor.findChild<QComboBox *>(QStringLiteral("startTypeWidget"))),
             (QStringList{"0", "1", "2", "3"}));
    QCOMPARE(qztest::comboItemTexts(editor.findChild<QComboBox *>(QStringLiteral("loopTypeWidget"))),
             (QStringList{"0", "1"}));
    QCOMPARE(qztest::comboItemTexts(editor.findChild<QComboBox *>(QStringLiteral("waveFormatWidget"))),
             (QStringList{"Store", "PCM", "PCM Reverse", "DPCM", "DPCM Reverse", "EDPCM", "EDPCM Reverse", "NDPCM"}));
    // The leading 0 is the block: before any selection the start and loop parts are bound to the
    // first one.
    for (const QString &name : kWaveParamStartFaders)
        QVERIFY(editor.partsKey(editor.findChild<QWidget *>(name)).startsWith(QLatin1String("0|WAVEPARAM_START_")));
    for (const QString &name : kWaveParamLoopFaders)
        QVERIFY(editor.partsKey(editor.findChild<QWidget *>(name)).startsWith(QLatin1String("0|WAVEPARAM_LOOP_")));
    QCOMPARE(editor.psCategory(), PS::WaveParam);
}

void TestWaveParamEditor::pitchLoading_data()
{
    // The rows come from a shared helper and have to supply the columns stored, coarse and fine,
    // which the test fetches by name.
    timbretest::addCoarseFinePairLoadRows();
}

// A stored pitch shows on both faders, whichever is loaded, never at -64;
// loading stores, sends and records nothing.
void TestWaveParamEditor::pitchLoading()
{
    QFETCH(QString, stored);
    QFETCH(QString, coarse);
    QFETCH(QString, fine);
    WaveParamEditorHost host({{waveParamPath(kWaveParamTestPitchId), stored}});
    QCOMPARE(host.shown(QStringList{"coarseWidget", "fineWidget"}), (QStringList{coarse, fine}));
    // Each fader is reloaded in turn, because either of the two must bring back the whole pair.
    for (const char *name : {"coarseWidget", "fineWidget"}) {
        {
            // Both faders are moved to raw 0, that is -64 and -512, with writing blocked, so the
            // stored pitch stays as it was. The scope ends before the measured reload, so a store
            // made by the reload itself would still be noticed.
            WriteBlockScope quiet(&host.container);
            host.fader("coarseWidget")->setValue(0);
            host.fader("fineWidget")->setValue(0);
        }
        const tedtest::StepEffects one =
                m_rig.effectsOf(*host.editor, [&] { host.editor->reloadPartValue(host.fader(name)); });
        QVERIFY(one.none());
        QCOMPARE(host.shown(QStringList{"coarseWidget", "fineWidget"}), (QStringList{coarse, fine}));
    }
}

void TestWaveParamEditor::scaling_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("typedStored");
    const QStringList address{"startAddressWidget"};
    const QStringList end{"loopEndWidget"};
    const QStringList top{"loopTopWidget", "loopTopDecWidget"};
    // 1001 halves to 500, hexadecimal 1F4, and the odd bit is dropped. Typing the same 1F4 is
    // still an edit and stores 500 * 2 = 1000, which shows that loading alone must not write back.
    QTest::newRow("PCM address") << "PCM" << int(kWaveParamTestPointId) << "1001" << address << QStringList{"1F4"}
                                 << "1F4" << "1000";
    // NDPCM is not scaled: 1001 is 3E9 and 3E8 is stored as 1000.
    QTest::newRow("NDPCM address") << "NDPCM" << int(kWaveParamTestPointId) << "1001" << address
                                   << QStringList{"3E9"} << "3E8" << "1000";
    // The reverse format is halved like PCM: 1F5 is 501 and stores 1002.
    QTest::newRow("PCM Reverse address") << "PCM Reverse" << int(kWaveParamTestPointId) << "1001" << address
                                         << QStringList{"1F4"} << "1F5" << "1002";
    QTest::newRow("PCM loop end") << "PCM" << int(kWaveParamTestLoopEndId) << "1001" << end << QStringList{"1F4"}
                                  << "1F4" << "1000";
    QTest::newRow("NDPCM loop end") << "NDPCM" << int(kWaveParamTestLoopEndId) << "1001" << end << QStringList{"3E9"}
                                    << "3E8" << "1000";
    // 74565 is 0x12345. Typing 124 into the whole part keeps the fraction 45, giving 0x12445,
    // which is 74821.
    QTest::newRow("NDPCM loop top") << "NDPCM" << int(kWaveParamTestLoopTopId) << "74565" << top
                                    << QStringList{"123", "45"} << "124" << "74821";
    // 149130 halves to 74565, so it shows the same 123 and 45. The typed 124 makes 0x12445,
    // doubled to 149642. Scaling applies to the joined number, not to each fader alone.
    QTest::newRow("PCM Reverse loop top") << "PCM Reverse" << int(kWaveParamTestLoopTopId) << "149130" << top
                                          << QStringList{"123", "45"} << "124" << "149642";
    // Text that is no number shows as 0 and can still be edited: 10 is 16 in hexadecimal, doubled
    // to 32.
    QTest::newRow("PCM address no number") << "PCM" << int(kWaveParamTestPointId) << "x" << address
                                           << QStringList{"0"} << "10" << "32";
    // DPCM is not halved, although its name ends in PCM: a whole part of 1 with fraction 0 stores
    // 256.
    QTest::newRow("DPCM loop top no number") << "DPCM" << int(kWaveParamTestLoopTopId) << "x" << top
                                             << QStringList{"0", "0"} << "1" << "256";
}

// Stored points show in hexadecimal, halved for the PCM formats; a number
// typed into the first fader stores its scale, heard once, one undo step.
void TestWaveParamEditor::scaling()
{
    QFETCH(QString, format);
    QFETCH(int, id);
    QFETCH(QString, stored);
    QFETCH(QStringList, names);
    QFETCH(QStringList, shown);
    QFETCH(QString, typed);
    QFETCH(QString, typedStored);
    // The format is in the set before the host loads it, because the points are scaled by the
    // format found at load time.
    WaveParamEditorHost host({{waveParamPath(kWaveParamTestFormatId), format}, {waveParamPath(id, 0), stored}});
    QCOMPARE(host.box("waveFormatWidget")->currentText(), format);
    QCOMPARE(host.shown(names), shown);

    // Only the first fader is typed into. For the loop top that is the whole part, so the stored
    // result also proves that the fraction was taken along.
    const tedtest::StepEffects edit =
            m_rig.effectsOf(*host.editor, [&] { tedtest::typeIntoFader(host.fader(names.first()), typed); });
    QCOMPARE(edit.changedPaths, QStringList{waveParamPath(id, 0)});
    QCOMPARE(host.stored(id, 0), typedStored);
    // Comparing the complete list, not just looking for the message, also catches a second one
    // sent by the partner fader.
    QCOMPARE(edit.heard, QList<QByteArray>{waveParamMessage(id, 0, typedStored.toUInt())});
    QCOMPARE(edit.undoSteps, 1);
}

// "Default" on the fraction sets the whole loop top to 0: both faders show 0.
void TestWaveParamEditor::loopTopDefault()
{
    WaveParamEditorHost host({{waveParamPath(kWaveParamTestFormatId), "NDPCM"},
                              {waveParamPath(kWaveParamTestLoopTopId, 0), "74565"}});
    // The default goes to the fraction alone, yet both faders write one parameter, so 74565 must
    // become 0 and not 0x12300.
    const tedtest::StepEffects defaulted =
            m_rig.effectsOf(*host.editor, [&] { host.editor->setPartsToDefault(host.fader("loopTopDecWidget")); });
    QCOMPARE(host.stored(kWaveParamTestLoopTopId, 0), QStringLiteral("0"));
    QCOMPARE(defaulted.heard, QList<QByteArray>{waveParamMessage(kWaveParamTestLoopTopId, 0, 0)});
    QCOMPARE(defaulted.undoSteps, 1);
    QCOMPARE(host.shown(QStringList{"loopTopWidget", "loopTopDecWidget"}), (QStringList{"0", "0"}));
}

// Undo and redo of a fraction edit under "PCM" reload one part, which shows
// both loop-top faders; each step is heard once.
void TestWaveParamEditor::loopTopUndoRedo()
{
    WaveParamEditorHost host({{waveParamPath(kWaveParamTestFormatId), "PCM"},
                              {waveParamPath(kWaveParamTestLoopTopId, 0), "149130"}});
    const QStringList top{"loopTopWidget", "loopTopDecWidget"};
    // The typed 80 is hexadecimal: 0x12380 doubled is 0x24700, which is 149248. Read as decimal it
    // would store another value.
    tedtest::typeIntoFader(host.fader("loopTopDecWidget"), QStringLiteral("80"));
    QCOMPARE(host.stored(kWaveParamTestLoopTopId, 0), QStringLiteral("149248"));
    const tedtest::StepEffects undone = m_rig.effectsOf(*host.editor, [&] { host.editor->undoCurrentData(); });
    // Undo sends the stored number 149130, not the halved one the faders show.
    QCOMPARE(undone.heard, QList<QByteArray>{waveParamMessage(kWaveParamTestLoopTopId, 0, 149130)});
    QCOMPARE(host.shown(top), (QStringList{"123", "45"}));
    const tedtest::StepEffects redone = m_rig.effectsOf(*host.editor, [&] { host.editor->redoCurrentData(); });
    QCOMPARE(redone.heard, QList<QByteArray>{waveParamMessage(kWaveParamTestLoopTopId, 0, 149248)});
    QCOMPARE(host.shown(top), (QStringList{"123", "80"}));
}

// A format change stores only the format and leaves the shown points; the
// next load shows them in the new scale.
void TestWaveParamEditor::formatChange()
{
    WaveParamEditorHost host({{waveParamPath(kWaveParamTestFormatId), "PCM"},
                              {waveParamPath(kWaveParamTestPointId, 0), "1001"},
                              {waveParamPath(kWaveParamTestLoopTopId, 0), "149130"}});
    const tedtest::StepEffects change =
            m_rig.effectsOf(*host.editor, [&] { host.box("waveFormatWidget")->setCurrentText("NDPCM"); });
    // The points keep their stored numbers: the format is the only path changed, and rescaling
    // them here would send further messages.
    QCOMPARE(change.changedPaths, QStringList{waveParamPath(kWaveParamTestFormatId)});
    QCOMPARE(change.heard.size(), 1);
    QCOMPARE(host.shown(QStringList{"startAddressWidget", "loopTopWidget", "loopTopDecWidget"}),
             (QStringList{"1F4", "123", "45"}));
    host.editor->loadAllPartValues();
    // The same stored numbers read unscaled: 1001 is 3E9 and 149130 is 0x2468A, so the whole part
    // is 246 and the fraction 8A.
    QCOMPARE(host.shown(QStringList{"startAddressWidget", "loopTopWidget", "loopTopDecWidget"}),
             (QStringList{"3E9", "246", "8A"}));
}

// Start block 2 and loop block 1 bind and show their keys; switching back
// and forth under "PCM" with odd stored points stores and sends nothing.
void TestWaveParamEditor::blocks()
{
    // The points are odd because halving loses their last bit. If switching blocks wrote a shown
    // value back, 1001 would turn into 1000 and the checks for no effects would fail.
    WaveParamEditorHost host({{waveParamPath(kWaveParamTestFormatId), "PCM"},
                              {waveParamPath(kWaveParamTestPointId, 0), "1001"},
                              {waveParamPath(kWaveParamTestPointId, 2), "4097"},
                              {waveParamPath(kWaveParamTestBankId, 2), "7"},
                              {waveParamPath(kWaveParamTestLoopEndId, 1), "513"},
                              {waveParamPath(kWaveParamTestLoopTopId, 1), "149131"}});
    QComboBox *start = host.box("startTypeWidget");
    QComboBox *loop = host.box("loopTypeWidget");
    const tedtest::StepEffects switching = m_rig.effectsOf(*host.editor, [&] {
        start->setCurrentIndex(2);
        loop->setCurrentIndex(1);
    });
    // Moving to another block binds the faders to other keys and loads them; fader changes made on
    // the way must not count as edits.
    QVERIFY(switching.none());
    QStringList startKeys;
    for (const QString &name : kWaveParamStartFaders)
        startKeys << host.editor->partsKey(host.fader(name));
    QCOMPARE(startKeys, (QStringList{"2|WAVEPARAM_START_POINTS_BANK|0", "2|WAVEPARAM_START_POINTS_POINT|0",
                                     "2|WAVEPARAM_START_POINTS_INTEGRAL_EXP|0",
                                     "2|WAVEPARAM_START_POINTS_INTEGRAL_WAVE|0"}));
    for (const QString &name : kWaveParamLoopFaders)
        QVERIFY2(host.editor->partsKey(host.fader(name)).startsWith(QLatin1String("1|WAVEPARAM_LOOP_")), qPrintable(name));
    // Halved values of the chosen blocks: 4097 gives 2048 or 800, 513 gives 256 or 100, and 149131
    // gives 0x12345. The bank is not scaled and stays 7.
    QCOMPARE(host.shown(QStringList{"startBankWidget", "startAddressWidget", "loopEndWidget", "loopTopWidget",
                                    "loopTopDecWidget"}),
             (QStringList{"7", "800", "100", "123", "45"}));

    // Each selector returns to a block it has already shown, so a value left over from the
    // previous block would be written to the wrong key here.
    const tedtest::StepEffects back = m_rig.effectsOf(*host.editor, [&] {
        start->setCurrentIndex(0);
        loop->setCurrentIndex(0);
        start->setCurrentIndex(2);
        loop->setCurrentIndex(1);
        start->setCurrentIndex(0);
    });
    QVERIFY(back.none());
    QCOMPARE(host.shown("startAddressWidget"), QStringLiteral("1F4"));
    QCOMPARE(host.stored(kWaveParamTestPointId, 0), QStringLiteral("1001"));
}

void TestWaveParamEditor::limits_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("presetName");
    QTest::addColumn<quint64>("presetRaw");
    QTest::addColumn<QString>("editName");
    QTest::addColumn<quint64>("editRaw");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("block");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("shown");
    const QStringList pitch{"coarseWidget", "fineWidget"};
    // Turns a raw fader value into its displayed text: raw 0 with centre 64 reads -64.
    const auto centred = [](quint64 raw, qint64 centre) { return QString::number(qint64(raw) - centre); };
    // Shared pair rows: the coarse fader is set silently first and the fine fader is then the
    // edit, so the store has to combine both.
    for (const timbretest::CoarseFinePairStoreRow &row : timbretest::kCoarseFinePairStoreRows)
        QTest::newRow(row.name) << "PCM" << "coarseWidget" << row.coarse << "fineWidget" << row.fine
                                << int(kWaveParamTestPitchId) << kWaveParamTestTopLevel << QString::fromLatin1(row.stored)
                                << pitch << QStringList{centred(row.coarse, 64), centred(row.fine, 512)};
    // -64 * 512 + 0 is -32768, exactly the lowest value. Nothing is limited, so the faders stay
    // where they were put, although a load of 32768 would show -63 and -512.
    QTest::newRow("-64, 0") << "PCM" << "coarseWidget" << quint64(0) << "fineWidget" << quint64(512)
                            << int(kWaveParamTestPitchId) << kWaveParamTestTopLevel << "32768" << pitch
                            << QStringList{"-64", "0"};
    // -64 * 512 - 1 is one below the range. It stores -32768, and the faders move to -63 and -512,
    // which make that number.
    QTest::newRow("-64, -1") << "PCM" << "coarseWidget" << quint64(0) << "fineWidget" << quint64(511)
                             << int(kWaveParamTestPitchId) << kWaveParamTestTopLevel << "32768" << pitch
                             << QStringList{"-63", "-512"};
    // Edits the coarse fader after the fine one, so the limit is checked from the other side:
    // -33280 also ends at -32768.
    QTest::newRow("-64, -512") << "PCM" << "fineWidget" << quint64(0) << "coarseWidget" << quint64(0)
                               << int(kWaveParamTestPitchId) << kWaveParamTestTopLevel << "32768" << pitch
                               << QStringList{"-63", "-512"};

    const QStringList top{"loopTopWidget", "loopTopDecWidget"};
    // 0xFFFFFF with fraction 0xFF fills all 32 bits, so this is the largest loop top reached
    // without limiting.
    QTest::newRow("top FFFFFF, FF") << "NDPCM" << "loopTopDecWidget" << quint64(0xFF) << "loopTopWidget"
                                    << quint64(0xFFFFFF) << int(kWaveParamTestLoopTopId) << 0 << "4294967295"
                                    << top << QStringList{"FFFFFF", "FF"};
    // One more hexadecimal digit makes a 36-bit number. It has to be limited before it is cut to
    // 32 bits, or the excess would simply vanish.
    QTest::newRow("top FFFFFFF, FF") << "NDPCM" << "loopTopDecWidget" << quint64(0xFF) << "loopTopWidget"
                                     << quint64(0xFFFFFFF) << int(kWaveParamTestLoopTopId) << 0 << "4294967295"
                                     << top << QStringList{"FFFFFF", "FF"};
    // The whole part is already too large before the edit, so changing only the fraction must also
    // bring the whole part back to FFFFFF.
    QTest::newRow("top FFFFFFFF, fraction FF") << "NDPCM" << "loopTopWidget" << quint64(0xFFFFFFFF)
                                               << "loopTopDecWidget" << quint64(0xFF) << int(kWaveParamTestLoopTopId)
                                               << 0 << "4294967295" << top << QStringList{"FFFFFF", "FF"};
    // 0x80000000 doubled is 0x100000000, one past the range. The stored 4294967295 halves to
    // 0x7FFFFFFF, so the faders show 7FFFFF and FF, not the number entered.
    QTest::newRow("PCM top 800000, 0") << "PCM" << "loopTopDecWidget" << quint64(0) << "loopTopWidget"
                                       << quint64(0x800000) << int(kWaveParamTestLoopTopId) << 0 << "4294967295"
                                       << top << QStringList{"7FFFFF", "FF"};
    // The largest PCM loop top that still fits: 0x7FFFFFFF doubled is 4294967294, one below the
    // end of the range.
    QTest::newRow("PCM top 7FFFFF, FF") << "PCM" << "loopTopDecWidget" << quint64(0xFF) << "loopTopWidget"
                                        << quint64(0x7FFFFF) << int(kWaveParamTestLoopTopId) << 0 << "4294967294"
                                        << top << QStringList{"7FFFFF", "FF"};

    // Addresses and loop ends stop at 24 bits. 0xFFFFFF doubled passes 16777215, so that end is
    // stored and shows halved as 7FFFFF.
    QTest::newRow("PCM address FFFFFF") << "PCM" << "" << quint64(0) << "startAddressWidget" << quint64(0xFFFFFF)
                                        << int(kWaveParamTestPointId) << 0 << "16777215"
                                        << QStringList{"startAddressWidget"} << QStringList{"7FFFFF"};
    // The first PCM address that is too large: doubled it is 0x1000000, one above the range.
    QTest::newRow("PCM address 800000") << "PCM" << "" << quint64(0) << "startAddressWidget" << quint64(0x800000)
                                        << int(kWaveParamTestPointId) << 0 << "16777215"
                                        << QStringList{"startAddressWidget"} << QStringList{"7FFFFF"};
    // The last one that fits: doubled it is 16777214, stored as it is. The fader reads 7FFFFF in
    // this row and the one before, so only the stored text tells them apart.
    QTest::newRow("PCM address 7FFFFF") << "PCM" << "" << quint64(0) << "startAddressWidget" << quint64(0x7FFFFF)
                                        << int(kWaveParamTestPointId) << 0 << "16777214"
                                        << QStringList{"startAddressWidget"} << QStringList{"7FFFFF"};
    QTest::newRow("PCM Reverse loop end FFFFFF") << "PCM Reverse" << "" << quint64(0) << "loopEndWidget"
                                                 << quint64(0xFFFFFF) << int(kWaveParamTestLoopEndId) << 0
                                                 << "16777215" << QStringList{"loopEndWidget"}
                                                 << QStringList{"7FFFFF"};
    // Without doubling, the same entry lies exactly at the end of the range and shows unchanged.
    QTest::newRow("NDPCM loop end FFFFFF") << "NDPCM" << "" << quint64(0) << "loopEndWidget" << quint64(0xFFFFFF)
                                           << int(kWaveParamTestLoopEndId) << 0 << "16777215"
                                           << QStringList{"loopEndWidget"} << QStringList{"FFFFFF"};
}

// An edit whose value would pass its parameter's range stores the range's
// end, heard once; the faders then show what was stored.
void TestWaveParamEditor::limits()
{
    QFETCH(QString, format);
    QFETCH(QString, presetName);
    QFETCH(quint64, presetRaw);
    QFETCH(QString, editName);
    QFETCH(quint64, editRaw);
    QFETCH(int, id);
    QFETCH(int, block);
    QFETCH(QString, stored);
    QFETCH(QStringList, names);
    QFETCH(QStringList, shown);
    // 1000 can be split as 1 and 488 or as 2 and -24. Neither puts a fader where the three -64
    // rows move it, so each of those settings is a real change.
    WaveParamEditorHost host({{waveParamPath(kWaveParamTestFormatId), format},
                              {waveParamPath(kWaveParamTestPitchId), "1000"}});
    // An empty name marks rows for parameters with a single fader, where there is no partner to
    // prepare.
    if (!presetName.isEmpty()) {
        // Set from code first: no edit.
        WriteBlockScope quiet(&host.container);
        host.fader(presetName)->setValue(presetRaw);
    }
    // The same call as the preset, but with writing not blocked, so this one counts as the user's
    // edit.
    const tedtest::StepEffects edit = m_rig.effectsOf(*host.editor, [&] { host.fader(editName)->setValue(editRaw); });
    QCOMPARE(edit.changedPaths, QStringList{waveParamPath(id, block)});
    QCOMPARE(host.stored(id, block), stored);
    QCOMPARE(edit.heard, QList<QByteArray>{waveParamMessage(id, block, stored.toUInt())});
    QCOMPARE(edit.undoSteps, 1);
    QCOMPARE(host.shown(names), shown);
}

// Block 0's four start texts pasted into the shown block 3: four messages,
// one undo step, block 0 unchanged, the faders show the pasted block.
void TestWaveParamEditor::startBlockCopy()
{
    WaveParamEditorHost host({{waveParamPath(kWaveParamTestFormatId), "PCM"},
                              {waveParamPath(kWaveParamTestPointId, 0), "4660"},
                              {waveParamPath(kWaveParamTestBankId, 0), "3"},
                              {waveParamPath(kWaveParamTestStartExpId, 0), "5"},
                              {waveParamPath(kWaveParamTestStartWaveId, 0), "4096"}});
    // Taken before the copy, so the later checks compare with the original texts even if copying
    // or pasting touched block 0.
    const PsDataContainer::ValueMap before = host.container.values();
    QVERIFY(m_rig.effectsOf(*host.editor, [&] { host.action("startGroupBox", "Copy Current Start Block")->trigger(); })
                    .none());
    // The selection changes between copy and paste, so the paste must go to the block shown now,
    // not to the one the texts came from.
    host.box("startTypeWidget")->setCurrentIndex(3);
    const tedtest::StepEffects paste = m_rig.effectsOf(
            *host.editor, [&] { host.action("startGroupBox", "Paste Current Start Block")->trigger(); });
    const QList<int> ids = {kWaveParamTestPointId, kWaveParamTestBankId, kWaveParamTestStartExpId,
                            kWaveParamTestStartWaveId};
    QStringList pasted;
    for (int id : ids) {
        pasted << waveParamPath(id, 3);
        QCOMPARE(host.stored(id, 3), before.value(waveParamPath(id, 0)));
        QCOMPARE(host.stored(id, 0), before.value(waveParamPath(id, 0)));
    }
    // Sorted to match the order in which changedPaths is expected; the ids above are listed in no
    // such order for paths as text.
    pasted.sort();
    QCOMPARE(paste.changedPaths, pasted);
    QCOMPARE(paste.heard.size(), 4);
    QVERIFY(paste.heard.contains(waveParamMessage(kWaveParamTestPointId, 3, 4660)));
    QCOMPARE(paste.undoSteps, 1);
    // The pasted texts are stored unchanged but shown scaled: 4660 is 0x1234, halved to 91A. The
    // integral wave 4096 is hexadecimal without halving and reads 1000.
    QCOMPARE(host.shown(kWaveParamStartFaders), (QStringList{"3", "91A", "5", "1000"}));
}

// The loop block alike, with its six parameters, loop tune included.
void TestWaveParamEditor::loopBlockCopy()
{
    // Each value differs from the others, so a text pasted under the wrong parameter would be
    // noticed.
    const QList<std::pair<int, QString>> block0 = {{2, "40000"}, {3, "700"}, {kWaveParamTestLoopTopId, "74565"},
                                                  {kWaveParamTestLoopEndId, "90000"}, {14, "2"}, {15, "513"}};
    PsDataContainer::ValueMap values = {{waveParamPath(kWaveParamTestFormatId), "NDPCM"}};
    for (const auto &[id, text] : block0)
        values.insert(waveParamPath(id, 0), text);
    WaveParamEditorHost host(values);
    host.action("loopGroupBox", "Copy Current Loop Block")->trigger();
    host.box("loopTypeWidget")->setCurrentIndex(1);
    const tedtest::StepEffects paste =
            m_rig.effectsOf(*host.editor, [&] { host.action("loopGroupBox", "Paste Current Loop Block")->trigger(); });
    // Six paths for seven faders: the loop top is copied as one text, not as a whole part and a
    // fraction.
    QCOMPARE(paste.changedPaths.size(), 6);
    for (const auto &[id, text] : block0) {
        QCOMPARE(host.stored(id, 1), text);
        QCOMPARE(host.stored(id, 0), text);
    }
    QCOMPARE(paste.heard.size(), 6);
    QCOMPARE(paste.undoSteps, 1);
    // The tune 40000 is shown around a centre of 32768, hence 7232. NDPCM leaves 90000 whole as
    // 15F90, and 513 reads 201.
    QCOMPARE(host.shown(kWaveParamLoopFaders), (QStringList{"7232", "700", "123", "45", "15F90", "2", "201"}));
}

// A block copied from one set pastes into another set attached later.
void TestWaveParamEditor::blockCopyToAnotherSet()
{
    // Only the bank gets a value of its own, as a mark that the texts came from this set.
    WaveParamEditorHost host({{waveParamPath(kWaveParamTestBankId, 0), "9"}});
    host.action("startGroupBox", "Copy Current Start Block")->trigger();
    PsDataContainer other(PS::WaveParam);
    // User number 1 instead of 0, so the messages show which of the two sets was written.
    other.setMemTypeAndNumber(PS::User, 1);
    tedtest::fillWithDefaultsBut(other, {});
    // The copied texts have to outlive this change of set, so they cannot be looked up in the old
    // set at paste time.
    host.editor->attachPsDataContainer(&other);
    // Lowers the new set's write block before the paste, which is expected to store and send.
    other.decrementWriteBlock();
    host.box("startTypeWidget")->setCurrentIndex(1);
    const tedtest::StepEffects paste = m_rig.effectsOf(
            *host.editor, [&] { host.action("startGroupBox", "Paste Current Start Block")->trigger(); });
    QCOMPARE(other.valueText(waveParamPath(kWaveParamTestBankId, 1)), QStringLiteral("9"));
    // All four start parameters are sent, although only the bank was given a value of its own.
    QCOMPARE(paste.heard.size(), 4);
    QVERIFY(paste.heard.contains(waveParamMessage(kWaveParamTestBankId, 1, 9, 1)));
    QCOMPARE(host.shown("startBankWidget"), QStringLiteral("9"));
    // The local set is destroyed before the host, so the editor goes back to the host's set, which
    // outlives it.
    host.editor->attachPsDataContainer(&host.container);
}

// With nothing copied, both pastes leave the set as it is.
void TestWaveParamEditor::pasteBeforeCopy()
{
    WaveParamEditorHost host;
    host.box("startTypeWidget")->setCurrentIndex(2);
    // Both pastes run in one measured step; an empty text written for any parameter would show up
    // as a change.
    const tedtest::StepEffects paste = m_rig.effectsOf(*host.editor, [&] {
        host.action("startGroupBox", "Paste Current Start Block")->trigger();
        host.action("loopGroupBox", "Paste Current Loop Block")->trigger();
    });
    QVERIFY(paste.none());
}

void TestWaveParamEditor::groups_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("count");
    // The empty holder goes with the title that covers the whole set.
    QTest::newRow("all") << "" << "All WaveParam" << kWaveParamTestKeyCount;
    // The pitch counts once here, although it has two faders, because groups are counted in keys.
    QTest::newRow("common") << "commonGroupBox" << "Common Group" << 6;
    // Covers all four blocks with four parameters each, whichever block is shown.
    QTest::newRow("start") << "startGroupBox" << "All Start Block" << 16;
    QTest::newRow("loop") << "loopGroupBox" << "All Loop Block" << 12;
}

// Each group's copy over the full set; the three partial groups share out
// every key: "Common Group" only block-less keys, "All Loop Block" the loop
// tune of both blocks.
void TestWaveParamEditor::groups()
{
    QFETCH(QString, holder);
    QFETCH(QString, title);
    QFETCH(int, count);
    WaveParamEditorHost host;
    timbretest::verifyCopyGroup(m_rig, *host.editor, holder, title, count, kWaveParamEditorGroups,
                                kWaveParamTestKeyCount);
    // A failed check inside the helper returns only from the helper, so the test has to stop
    // itself here.
    if (QTest::currentTestFailed())
        return;
    const QStringList common = timbretest::copiedGroupPaths(*host.editor, "commonGroupBox", "Common Group");
    // A key without a block has nothing before its first bar, so this finds any block parameter
    // that slipped into the common group.
    for (const QString &path : common)
        QVERIFY2(path.startsWith(QLatin1Char('|')), qPrintable(path));
    const QHash<QString, QStringList> owners = timbretest::groupsOfPaths(*host.editor, kWaveParamEditorGroups);
    // The comparison is with a list of exactly one title, so a key copied by a second group fails
    // as well as one that no group copies.
    for (const char *path : {"0|WAVEPARAM_LOOP_TUNE_LEVEL|0", "1|WAVEPARAM_LOOP_TUNE_LEVEL|0"})
        QCOMPARE(owners.value(QLatin1String(path)), QStringList{"All Loop Block"});
}

// The editor under "PCM" with a sample set, the hexadecimal fields filled.
void TestWaveParamEditor::grab()
{
    // Mixes scaled and unscaled hexadecimal fields: 3000000 is halved to 1500000, or 16E360, while
    // 48879 and 4660 stay whole as BEEF and 1234.
    WaveParamEditorHost host({{waveParamPath(kWaveParamTestFormatId), "PCM"},
                              {waveParamPath(kWaveParamTestPitchId), "1300"},
                              {waveParamPath(kWaveParamTestPointId, 0), "1001"},
                              {waveParamPath(kWaveParamTestStartWaveId, 0), "48879"},
                              {waveParamPath(kWaveParamTestLoopTopId, 0), "149130"},
                              {waveParamPath(kWaveParamTestLoopEndId, 0), "3000000"},
                              {waveParamPath(15, 0), "4660"}});
    host.container.setName(QStringLiteral("Grand Wave"));
    host.editor->loadAllPartValues();
    host.editor->show();
    // The picture is taken only once the window system has exposed the editor; before that it may
    // not be painted yet.
    QVERIFY(QTest::qWaitForWindowExposed(host.editor.get()));
    QCOMPARE(host.shown(QStringList{"startAddressWidget", "startIntegralWaveWidget", "loopTopWidget",
                                    "loopTopDecWidget", "loopEndWidget", "loopIntegralWaveWidget"}),
             (QStringList{"1F4", "BEEF", "123", "45", "16E360", "1234"}));
    QVERIFY(!tedtest::saveGrab(*host.editor, QStringLiteral("waveparameditor")).isEmpty());
}

// Supplies main() with an application object, which widgets need. The moc file is included after
// it because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(TestWaveParamEditor)
#include "tst_waveparameditor.moc"
