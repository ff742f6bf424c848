/*
 * Tests the Split editor as a whole: the signed cent on its fader, the four windows it opens, the
 * copy groups, the wave split key pass, the list boxes and a grab. Most tests build a
 * SplitEditorHost, which fills a complete set and loads it, and run a step through the rig's
 * effectsOf() to learn which paths changed, what was heard and how many undo steps it made. The
 * key ranges are in order by default, so that an edit sends key messages only where a test has put
 * them out of order. List paths live in settings shared by the tests and are set back around each
 * one.
 */
#include "actionwithtext.h"
#include "comboitems.h"
#include "copygroupsupport.h"
#include "editorpartscombobox.h"
#include "editortesthost.h"
#include "envelopeeditorwidget.h"
#include "envelopestepunitwidget.h"
#include "grabpicture.h"
#include "keysplitview.h"
#include "pitchenvelopestepunitwidget.h"
#include "psitemstringtable.h"
#include "pstemplate.h"
#include "simplefader.h"
#include "spliteditorwidget.h"
#include "splitpitchenvelopeeditorwidget.h"
#include "splittvaenvelopeeditorwidget.h"
#include "splittvfenvelopeeditorwidget.h"
#include "timbrelistfixture.h"
#include "toneeditorsettings.h"
#include "undobuffer.h"
#include "wavespliteditorwidget.h"
#include "wavesplitunitwidget.h"
#include "windowhostsupport.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace kez::ted::gui;
namespace PS = kez::dman::sysex::PS;
using kez::ted::data::PsDataContainer;

namespace {

constexpr int kSplitEditorCentId = 1;
constexpr int kSplitEditorGainId = 4;
constexpr int kSplitEditorVolumeId = 12;
constexpr int kSplitEditorKeyLowId = 18;
constexpr int kSplitEditorKeyHighId = 19;
constexpr int kSplitEditorPitchLevelId = 2;

// Block numbers come first in the key and are left out when there are none: the volume is
// "|SPLIT_VOLUME|0".
QString splitEditorPath(int id, const QVector<ushort> &blocks = {})
{
    return PsDataContainer::makeKey(PS::Split, id, blocks, 0);
}

// Sixteen wave splits of eight keys each, so that the key pass finds
// nothing to mend; then the given values.
PsDataContainer::ValueMap splitEditorSet(const PsDataContainer::ValueMap &values = {})
{
    PsDataContainer::ValueMap set;
    for (ushort split = 0; split < WaveSplitEditorWidget::WaveSplitCount; ++split) {
        // Split 0 gets keys 0 to 7 and split 15 gets 120 to 127, so the ranges join without a gap
        // and cover all 128 keys.
        set.insert(splitEditorPath(kSplitEditorKeyLowId, {split}), QString::number(8 * split));
        set.insert(splitEditorPath(kSplitEditorKeyHighId, {split}), QString::number(8 * split + 7));
    }
    // The given values go in last and replace the regular ones, which is how a test puts a key
    // range out of order.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        set.insert(it.key(), it.value());
    return set;
}

// The editor driven as its frame drives it over a whole Split set, loaded.
struct SplitEditorHost
{
    // Declared before the editor so that it is destroyed after it: the editor keeps working on
    // this container until it is gone.
    PsDataContainer container{PS::Split};
    std::unique_ptr<SplitEditorWidget> editor = std::make_unique<SplitEditorWidget>();

    explicit SplitEditorHost(const PsDataContainer::ValueMap &values = {})
    {
        container.setMemTypeAndNumber(PS::User, 0);
        // The set is filled once the editor has installed the list texts
        // its defaults are written in.
        tedtest::driveAsFrame(*editor, container);
        tedtest::fillWithDefaultsBut(container, splitEditorSet(values));
        editor->loadAllPartValues();
    }
    void load(const PsDataContainer::ValueMap &values)
    {
        // The new values are laid over a copy of the present ones, so that setValues() gets a
        // whole set and the other parameters keep their values.
        PsDataContainer::ValueMap all = container.values();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            all.insert(it.key(), it.value());
        container.setValues(all);
        editor->loadAllPartValues();
    }
    template <typename T>
    T *control(const char *name) const { return editor->findChild<T *>(QLatin1String(name)); }
    // The raw text in the container, before any conversion for display.
    QString stored(int id, const QVector<ushort> &blocks = {}) const { return container.valueText(id, blocks, 0); }
};

QString splitEditorShown(const SimpleFader *fader)
{
    return fader->findChild<QLineEdit *>()->text();
}

bool writeSplitEditorList(const QString &path, const QStringList &lines)
{
    QFile file(path);
    // Truncating matters as lists() writes the same paths twice. The file is closed when the
    // function returns, so the editor reads the full text afterwards.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n') > 0;
}

// These six boxes take their texts from the list at "TableListPath". The seventh list box,
// filterCutoffTable, has a list of its own and is checked apart.
const char *const kSplitEditorTableBoxes[] = {"ampTouchDepthTable",      "ampKsTable",          "tvaAttackRateTouchTable",
                                              "tvfDecayRateKsTable",     "tvaDecayRateKsTable", "filterTouchDepthTable"};

// The copy groups that share out the set, as (holder, title).
const QList<std::pair<QString, QString>> kSplitEditorGroups = {
        {"dcoGroupBox", "Dco"}, {"filterGroupBox", "Filter"}, {"waveSplitGroupBox", "WaveSplit"},
            {"ampTvaGroupBox", "Amp&&Tva"}};

} // namespace

// The split editor: the cent conversion, its four windows, the copy groups,
// edits with the wave split pass, the lists and a grab.
class TestSplitEditor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void centLoading_data();
    void centLoading();
    void centStoring_data();
    void centStoring();
    void centDefaultAndCoarse();
    void windowsOpenAndClose();
    void windowsFollowAnotherSet();
    void groups_data();
    void groups();
    void editRunsThePass();
    void lists();
    void unreadableLists();
    void unshowableGain();
    void grab();

private:
    tedtest::InstrumentRig m_rig;
    // Changes the list settings for a test and puts them back in cleanup().
    timbretest::TimbreListFixture m_lists;
    // Holds the list files that lists() writes; the directory is removed along with the test
    // object.
    QTemporaryDir m_listDir;
};

void TestSplitEditor::initTestCase()
{
    QVERIFY(m_rig.start());
    kez::ted::data::PsItemStringTable::initialize();
    QVERIFY(m_lists.start());
    QVERIFY(m_listDir.isValid());
}

void TestSplitEditor::cleanupTestCase()
{
    m_lists.stop();
    m_rig.stop();
}

void TestSplitEditor::init()
{
    QVERIFY(m_rig.reset());
    m_lists.useBuiltInLists();
    // lists() writes its own path here, in settings that all the tests share, so the entry is set
    // again before each test.
    kez::ted::data::g_toneEditorSettings->cache[QStringLiteral("FilterTableListPath")] = QString();
}

void TestSplitEditor::cleanup()
{
    // Runs after a failed test as well, so changed list paths do not reach the next one.
    QVERIFY(m_lists.restore());
}

void TestSplitEditor::centLoading_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<quint64>("position");
    QTest::addColumn<QString>("shown");
    // The stored text is a 16-bit number read as signed, held within -512..511 and moved up by
    // 512: 65535 is -1 and gives position 511, 65024 is -512 and gives 0.
    QTest::newRow("0") << "0" << quint64(512) << "0";
    QTest::newRow("65535") << "65535" << quint64(511) << "-1";
    QTest::newRow("65024") << "65024" << quint64(0) << "-512";
    QTest::newRow("511") << "511" << quint64(1023) << "511";
    QTest::newRow("20000 above the range") << "20000" << quint64(1023) << "511";
    // 40000 is above 32767 and so counts as 40000 - 65536 = -25536, which is held at the lower
    // end, while 20000 is held at the upper one.
    QTest::newRow("40000 below the range") << "40000" << quint64(0) << "-512";
    QTest::newRow("32768 lowest") << "32768" << quint64(0) << "-512";
    QTest::newRow("no number") << "x" << quint64(512) << "0";
}

// A stored cent shows on the fader's 0..1023 as -512..+511; loading
// stores, sends and records nothing.
void TestSplitEditor::centLoading()
{
    QFETCH(QString, stored);
    QFETCH(quint64, position);
    QFETCH(QString, shown);
    SplitEditorHost host;
    // Written before the measured step, so that the change made by the test itself is not counted
    // among the effects of loading.
    host.container.setValueText(splitEditorPath(kSplitEditorCentId), stored);
    const tedtest::StepEffects loading = m_rig.effectsOf(*host.editor, [&] { host.editor->loadAllPartValues(); });
    QVERIFY(loading.none());
    auto *fine = host.control<SimpleFader>("dcoFine");
    QCOMPARE(fine->value(), position);
    QCOMPARE(splitEditorShown(fine), shown);
    // A cent out of range, such as 20000, is only shown as 511; the stored text stays.
    QCOMPARE(host.stored(kSplitEditorCentId), stored);
}

void TestSplitEditor::centStoring_data()
{
    QTest::addColumn<quint64>("position");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("value");
    // The container holds the unsigned form and the message the signed one: position 0 is -512,
    // stored as 65536 - 512 = 65024.
    QTest::newRow("0") << quint64(0) << "65024" << -512;
    QTest::newRow("511") << quint64(511) << "65535" << -1;
    QTest::newRow("512") << quint64(512) << "0" << 0;
    QTest::newRow("1023") << quint64(1023) << "511" << 511;
}

// A fader position is stored as the signed 16-bit cent, heard once (the key
// pass finds the ranges in order and sends none of them), one undo step.
void TestSplitEditor::centStoring()
{
    QFETCH(quint64, position);
    QFETCH(QString, stored);
    QFETCH(int, value);
    // None of the rows stores 100, so each position is a real change and has a path to report.
    SplitEditorHost host({{splitEditorPath(kSplitEditorCentId), QStringLiteral("100")}});
    auto *fine = host.control<SimpleFader>("dcoFine");
    const tedtest::StepEffects edit = m_rig.effectsOf(*host.editor, [&] { fine->setValue(position); });
    QCOMPARE(edit.changedPaths, QStringList{splitEditorPath(kSplitEditorCentId)});
    QCOMPARE(host.stored(kSplitEditorCentId), stored);
    QCOMPARE(edit.heard, QList<QByteArray>{qztest::parameterMessage(PS::Split, kSplitEditorCentId, {}, 0, value)});
    QCOMPARE(edit.undoSteps, 1);
}

// "Default" on the cent stores 0 and shows 0; the key fader shows -64..+63.
void TestSplitEditor::centDefaultAndCoarse()
{
    SplitEditorHost host({{splitEditorPath(kSplitEditorCentId), QStringLiteral("300")}});
    auto *fine = host.control<SimpleFader>("dcoFine");
    QCOMPARE(fine->maximum(), quint64(1023));
    // The shown number is the position less this offset: a stored 300 stands at 812 and shows
    // "300".
    QCOMPARE(fine->displayOffset(), qint64(512));
    QCOMPARE(splitEditorShown(fine), QStringLiteral("300"));
    const tedtest::StepEffects defaulted = m_rig.effectsOf(*host.editor, [&] { host.editor->setPartsToDefault(fine); });
    QCOMPARE(host.stored(kSplitEditorCentId), QStringLiteral("0"));
    QCOMPARE(defaulted.undoSteps, 1);
    QCOMPARE(fine->value(), quint64(512));
    QCOMPARE(splitEditorShown(fine), QStringLiteral("0"));

    auto *coarse = host.control<SimpleFader>("dcoCoarse");
    QCOMPARE(coarse->maximum(), quint64(127));
    // Id 0 is the parameter behind the key fader. It is stored unsigned as 0..127 and shown less
    // 64, unlike the cent, which is stored signed.
    host.load({{splitEditorPath(0), QStringLiteral("0")}});
    QCOMPARE(splitEditorShown(coarse), QStringLiteral("-64"));
    host.load({{splitEditorPath(0), QStringLiteral("127")}});
    QCOMPARE(splitEditorShown(coarse), QStringLiteral("63"));
}

// Four hidden windows after construction; a click shows its window and
// disables its button until the window is closed. The windows share the
// editor's container, undo history and clipboard.
void TestSplitEditor::windowsOpenAndClose()
{
    // An editor without any container already has its windows and enabled buttons; the second half
    // repeats the check on a loaded one.
    SplitEditorWidget bare;
    const QList<EditorWidgetBase *> windows = {bare.waveSplitEditor(), bare.tvaEnvelopeEditor(),
                                               bare.tvfEnvelopeEditor(), bare.pitchEnvelopeEditor()};
    const QStringList buttons = {"waveSplitButton", "tvaEnvButton", "tvfEnvButton", "dcoPitchEnvButton"};
    for (int i = 0; i < windows.size(); ++i) {
        QVERIFY(windows.at(i)->isHidden());
        // The windows are top-level yet children of the editor, so they are destroyed with it.
        QCOMPARE(windows.at(i)->parent(), static_cast<QObject *>(&bare));
        QVERIFY(bare.findChild<QPushButton *>(buttons.at(i))->isEnabled());
    }

    SplitEditorHost host;
    const QList<EditorWidgetBase *> owned = {host.editor->waveSplitEditor(), host.editor->tvaEnvelopeEditor(),
                                             host.editor->tvfEnvelopeEditor(), host.editor->pitchEnvelopeEditor()};
    // The order matters here, as the loop below pairs each window with the button at the same
    // index.
    QCOMPARE(host.editor->childEditors(), owned);
    for (int i = 0; i < owned.size(); ++i) {
        EditorWidgetBase *window = owned.at(i);
        auto *button = host.control<QPushButton>(qPrintable(buttons.at(i)));
        QVERIFY(window->isWindow());
        QVERIFY(window->isHidden());
        QVERIFY(button->isEnabled());
        QCOMPARE(window->psDataContainer(), &host.container);
        // With the editor as root, an edit made in a window goes into the editor's undo history
        // and can be undone there.
        QCOMPARE(window->undoRoot(), host.editor.get());
        QCOMPARE(window->clipRoot(), host.editor.get());

        button->click();
        QVERIFY(window->isVisible());
        QVERIFY(!button->isEnabled());
        // Each window is closed before the next button is clicked, so exactly one may be visible
        // at this point.
        for (int other = 0; other < owned.size(); ++other) {
            if (other != i)
                QVERIFY(owned.at(other)->isHidden());
        }
        QVERIFY(window->close());
        QVERIFY(window->isHidden());
        // Closing has to enable the button again, or the window could be opened only once.
        QVERIFY(button->isEnabled());
    }
}

// After another set is attached, a window opened shows that set, and an
// edit of it runs the key pass over it, not over the first set: the key the
// pass moves there is heard after the edit.
void TestSplitEditor::windowsFollowAnotherSet()
{
    SplitEditorHost host;
    PsDataContainer other(PS::Split);
    other.setMemTypeAndNumber(PS::User, 1);
    // Split 1 starts at key 8, so an upper key of 5 lies below its own lower key and gives the
    // pass something to mend. The first set has its keys in order and would show no such change.
    tedtest::fillWithDefaultsBut(other, splitEditorSet({{splitEditorPath(kSplitEditorPitchLevelId, {1}), "33280"},
                                                        {splitEditorPath(kSplitEditorKeyHighId, {0}), "7"},
                                                        {splitEditorPath(kSplitEditorKeyHighId, {1}), "5"}}));
    host.editor->attachPsDataContainer(&other);
    // This container does not go through driveAsFrame(), so its write block is lowered by hand;
    // with it in place the edit below would not be stored.
    other.decrementWriteBlock();
    host.control<QPushButton>("dcoPitchEnvButton")->click();
    PitchEnvelopeStepUnitWidget *attack = host.editor->pitchEnvelopeEditor()->stepUnits().at(1);
    QCOMPARE(attack->psDataContainer(), &other);
    // The stored 33280 is 32768 + 512, one coarse step up: shown +1 is position 64 + 1, and the
    // fine part 0 is position 512.
    QCOMPARE(attack->coarseFader()->value(), quint64(65));
    QCOMPARE(attack->fineFader()->value(), quint64(512));
    host.control<QPushButton>("waveSplitButton")->click();
    WaveSplitUnitWidget *first = host.editor->waveSplitEditor()->units().at(0);
    QCOMPARE(first->psDataContainer(), &other);
    QCOMPARE(splitEditorShown(first->findChild<SimpleFader *>(QStringLiteral("keyRangeHigh"))), QStringLiteral("7"));
    // This window has not been opened, yet its units are on the new set as well.
    QCOMPARE(host.editor->tvaEnvelopeEditor()->stepUnits().at(0)->psDataContainer(), &other);

    // A copy of the first set, compared after the edit to show that neither the volume nor the key
    // pass touched it.
    const PsDataContainer::ValueMap firstSet = host.container.values();
    const tedtest::StepEffects edit =
            m_rig.effectsOf(*host.editor, [&] { host.control<SimpleFader>("ampVolume")->setValue(90); });
    // The paths are listed by their text, keys with a block number before the one without, whereas
    // the messages below come in the order sent, the edited volume first.
    QCOMPARE(edit.changedPaths, (QStringList{splitEditorPath(kSplitEditorKeyHighId, {1}),
                                             splitEditorPath(kSplitEditorKeyLowId, {2}),
                                             splitEditorPath(kSplitEditorVolumeId)}));
    // The upper key of split 1 goes from 5 to 8 and the lower key of split 2 follows from 16 to 9,
    // one above it. The last two arguments are the place of the second set, User 1.
    QCOMPARE(edit.heard, (QList<QByteArray>{
                                 qztest::parameterMessage(PS::Split, kSplitEditorVolumeId, {}, 0, 90, PS::User, 1),
                                 qztest::parameterMessage(PS::Split, kSplitEditorKeyHighId, {1}, 0, 8, PS::User, 1),
                                 qztest::parameterMessage(PS::Split, kSplitEditorKeyLowId, {2}, 0, 9, PS::User, 1)}));
    QCOMPARE(other.valueText(kSplitEditorVolumeId, {}, 0), QStringLiteral("90"));
    QCOMPARE(host.container.values(), firstSet);
    // The second set is destroyed before the host, as it was declared later, so the editor must
    // let go of it first.
    host.editor->attachPsDataContainer(&host.container);
}

void TestSplitEditor::groups_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("count");
    // The whole set has 302 keys, which is the sum of the four rows below: 9 + 66 + 160 + 67. A
    // parameter added to the set changes this count and that of one group.
    QTest::newRow("all") << "" << "All Split" << 302;
    QTest::newRow("dco") << "dcoGroupBox" << "Dco" << 9;
    QTest::newRow("filter") << "filterGroupBox" << "Filter" << 66;
    QTest::newRow("wave split") << "waveSplitGroupBox" << "WaveSplit" << 160;
    QTest::newRow("amp and tva") << "ampTvaGroupBox" << "Amp&&Tva" << 67;
}

// Each group's copy over the full set; the four partial groups share out
// every key of the set, the filter box's decay table to "Filter".
void TestSplitEditor::groups()
{
    QFETCH(QString, holder);
    QFETCH(QString, title);
    QFETCH(int, count);
    SplitEditorHost host;
    timbretest::verifyCopyGroup(m_rig, *host.editor, holder, title, count, kSplitEditorGroups, 302);
    // A failed check inside the helper only leaves the helper, so the test has to ask for the
    // result and stop by itself.
    if (QTest::currentTestFailed())
        return;
    const QHash<QString, QStringList> owners = timbretest::groupsOfPaths(*host.editor, kSplitEditorGroups);
    // A list with one title means that one group alone copies this path. The three paths are ones
    // whose group is not plain from the name, such as the attack table that names both TVF and
    // TVA.
    QCOMPARE(owners.value(QStringLiteral("|SPLIT_TVF_DECAYRATE_KEYSCALING_TBL|0")), QStringList{"Filter"});
    QCOMPARE(owners.value(QStringLiteral("2|SPLIT_PITCH_ENV_RATE|0")), QStringList{"Dco"});
    QCOMPARE(owners.value(QStringLiteral("|SPLIT_TVF_TVA_ATTACK_RATE_TOUCH_TBL|0")), QStringList{"Amp&&Tva"});
}

// An edit stores its path and is heard, followed by the only keys the pass
// moves (split 2's upper key, loaded below split 1's, and split 3's lower
// key above it); the keys already in order are not sent again. The edit is
// one undo step; undo brings the value back, and the keys stay in order
// without a message.
void TestSplitEditor::editRunsThePass()
{
    // Split 1 is loaded with keys 8 to 5, which loading leaves as it is; only the edit below sets
    // off the pass that mends it.
    SplitEditorHost host({{splitEditorPath(kSplitEditorVolumeId), QStringLiteral("100")},
                          {splitEditorPath(kSplitEditorKeyHighId, {1}), QStringLiteral("5")}});
    auto *volume = host.control<SimpleFader>("ampVolume");
    const tedtest::StepEffects edit = m_rig.effectsOf(*host.editor, [&] { tedtest::typeIntoFader(volume, QStringLiteral("64")); });
    QCOMPARE(edit.changedPaths, (QStringList{splitEditorPath(kSplitEditorKeyHighId, {1}),
                                             splitEditorPath(kSplitEditorKeyLowId, {2}), QStringLiteral("|SPLIT_VOLUME|0")}));
    // The volume is heard first and the pass after it: split 1 becomes 8 to 8 and split 2 starts
    // at 9 instead of 16. The other splits already follow on and send nothing.
    QCOMPARE(edit.heard, (QList<QByteArray>{qztest::parameterMessage(PS::Split, kSplitEditorVolumeId, {}, 0, 64),
                                            qztest::parameterMessage(PS::Split, kSplitEditorKeyHighId, {1}, 0, 8),
                                            qztest::parameterMessage(PS::Split, kSplitEditorKeyLowId, {2}, 0, 9)}));
    QCOMPARE(edit.undoSteps, 1);
    const tedtest::StepEffects undone = m_rig.effectsOf(*host.editor, [&] { host.editor->undoCurrentData(); });
    // Only the volume goes back. The two moved keys are not part of what the undo sends, and the
    // pass finds them in order.
    QCOMPARE(undone.heard, QList<QByteArray>{qztest::parameterMessage(PS::Split, kSplitEditorVolumeId, {}, 0, 100)});
    QCOMPARE(host.stored(kSplitEditorVolumeId), QStringLiteral("100"));
    QCOMPARE(volume->value(), quint64(100));
}

// The six table boxes show the table list, the cutoff table box the filter
// table list, both read again on a reload; the gain box its eight texts.
void TestSplitEditor::lists()
{
    const QString tablePath = m_listDir.filePath(QStringLiteral("split-table.lst"));
    const QString filterPath = m_listDir.filePath(QStringLiteral("split-filter.lst"));
    QVERIFY(writeSplitEditorList(tablePath, {"Flat", "Rise", "Fall"}));
    QVERIFY(writeSplitEditorList(filterPath, {"LPF", "HPF", "BPF"}));
    // A reference, as the new paths have to reach the shared settings themselves. They are set
    // before the editor is built because it reads the lists during set-up.
    auto &cache = kez::ted::data::g_toneEditorSettings->cache;
    cache[QStringLiteral("TableListPath")] = tablePath;
    cache[QStringLiteral("FilterTableListPath")] = filterPath;
    SplitEditorHost host({{splitEditorPath(14), QStringLiteral("2")}});

    for (const char *box : kSplitEditorTableBoxes)
        QCOMPARE(qztest::comboItemTexts(host.control<QComboBox>(box)), (QStringList{"Flat", "Rise", "Fall"}));
    QCOMPARE(qztest::comboItemTexts(host.control<QComboBox>("filterCutoffTable")), (QStringList{"LPF", "HPF", "BPF"}));
    // These eight texts are fixed and do not come from a list file. The stored gain is such a
    // text, not an index.
    QCOMPARE(qztest::comboItemTexts(host.control<QComboBox>("filterGain")),
             (QStringList{"-64 (-inf dB)", "-48 (-18 dB)", "-32 (-12 dB)", "-16 (-6 dB)", "0 (-3 dB)", "16 (+3 dB)",
                          "32 (+6 dB)", "48 (+12 dB)"}));

    // One more line in each file, at the same path, so that only reading the files again can bring
    // the new texts into the boxes.
    QVERIFY(writeSplitEditorList(tablePath, {"Flat", "Rise", "Fall", "Dip"}));
    QVERIFY(writeSplitEditorList(filterPath, {"LPF", "HPF", "BPF", "Notch"}));
    const tedtest::StepEffects reload = m_rig.effectsOf(*host.editor, [&] { host.editor->reloadListItems(); });
    // Filling a box again moves its current index on the way, and none of that may be stored, sent
    // or recorded.
    QVERIFY(reload.none());
    for (const char *box : kSplitEditorTableBoxes)
        QCOMPARE(qztest::comboItemTexts(host.control<QComboBox>(box)), (QStringList{"Flat", "Rise", "Fall", "Dip"}));
    QCOMPARE(qztest::comboItemTexts(host.control<QComboBox>("filterCutoffTable")),
             (QStringList{"LPF", "HPF", "BPF", "Notch"}));
    // Both boxes stand on their third text, index 2, which has to survive the refill.
    QCOMPARE(host.control<QComboBox>("ampTouchDepthTable")->currentText(), QStringLiteral("Fall"));
    QCOMPARE(host.control<QComboBox>("filterCutoffTable")->currentText(), QStringLiteral("BPF"));
}

// Unreadable lists give "/ERROR" in the seven list boxes and leave the gain box.
void TestSplitEditor::unreadableLists()
{
    // Both paths are made unreadable before the host is built, as the editor reads its lists
    // during set-up.
    m_lists.useMissingList(QStringLiteral("TableListPath"));
    m_lists.useMissingList(QStringLiteral("FilterTableListPath"));
    // The stored table numbers cannot be shown by the error lists.
    for (const char *name : {"TVF_TOUCH_TBL", "TVF_FILTER_TBL", "TVF_DECAYRATE_KEYSCALING_TBL", "AMP_TOUCH_TBL",
                             "AMP_KEYSCALING_TBL", "TVF_TVA_ATTACK_RATE_TOUCH_TBL", "TVA_DECAYRATE_KEYSCALING_TBL"})
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("\\|SPLIT_%1\\|0.*Failed to Set Value")
                                                                       .arg(QLatin1String(name))));
    // Loading logs one critical message for each of the seven boxes. The expected messages have to
    // be announced before this line, and the test fails if one of them does not come.
    SplitEditorHost host;
    const QStringList error = {QStringLiteral("/ERROR")};
    for (const char *box : kSplitEditorTableBoxes)
        QCOMPARE(qztest::comboItemTexts(host.control<QComboBox>(box)), error);
    QCOMPARE(qztest::comboItemTexts(host.control<QComboBox>("filterCutoffTable")), error);
    QCOMPARE(host.control<QComboBox>("filterGain")->count(), 8);
}

// A gain the box cannot show is reported; the text is kept and the parts
// after it are still loaded.
void TestSplitEditor::unshowableGain()
{
    SplitEditorHost host;
    // The bars are escaped since they would separate alternatives in a regular expression. The
    // message is announced after the host is built, because its first load has a gain the box can
    // show.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("\\|SPLIT_KFF_GAIN\\|0.*Failed to Set Value")));
    const tedtest::StepEffects loading = m_rig.effectsOf(*host.editor, [&] {
        // "20" matches none of the eight texts of the gain box, and the volume is given along with
        // it to see whether loading goes on past the failure.
        host.load({{splitEditorPath(kSplitEditorGainId), QStringLiteral("20")},
                   {splitEditorPath(kSplitEditorVolumeId), QStringLiteral("77")}});
    });
    // The changed paths are not checked, since load() itself writes the two values inside the
    // measured step; only sending and recording would be wrong.
    QVERIFY(loading.heard.isEmpty());
    QCOMPARE(loading.undoSteps, 0);
    QCOMPARE(host.stored(kSplitEditorGainId), QStringLiteral("20"));
    QCOMPARE(host.control<SimpleFader>("ampVolume")->value(), quint64(77));
}

// The editor and its four open windows over a sample set.
void TestSplitEditor::grab()
{
    // Values away from their defaults, so that the pictures show something: the cent 65436 is
    // -100, and the pitch level 33792 is two coarse steps above the centre.
    PsDataContainer::ValueMap values = {
            {splitEditorPath(0), "66"},         {splitEditorPath(kSplitEditorCentId), "65436"},
            {splitEditorPath(17), "12"},        {splitEditorPath(kSplitEditorGainId), "16 (+3 dB)"},
            {splitEditorPath(5), "100"},        {splitEditorPath(kSplitEditorVolumeId), "110"},
            {splitEditorPath(13), "64"},        {splitEditorPath(kSplitEditorPitchLevelId, {1}), "33792"},
            {splitEditorPath(3, {1}), "300"},   {splitEditorPath(30, {0, 1}), "100"},
            {splitEditorPath(31, {0, 1}), "40"}, {splitEditorPath(32, {0, 1}), "90"},
    };
    SplitEditorHost host(values);
    host.container.setName(QStringLiteral("Piano Split"));
    // The name is set after the host has loaded the set, so a second load brings it to the editor.
    host.editor->loadAllPartValues();
    host.editor->show();
    // A window can only be grabbed as the user would see it once the platform has exposed it, so
    // the test waits here and again for each of the four windows.
    QVERIFY(QTest::qWaitForWindowExposed(host.editor.get()));
    for (const char *button : {"waveSplitButton", "tvaEnvButton", "tvfEnvButton", "dcoPitchEnvButton"})
        host.control<QPushButton>(button)->click();
    QVERIFY(!tedtest::saveGrab(*host.editor, QStringLiteral("spliteditor")).isEmpty());
    // Each window is paired with a picture name of its own, as a shared name would let one picture
    // replace another.
    const QList<std::pair<EditorWidgetBase *, const char *>> windows = {
            {host.editor->waveSplitEditor(), "spliteditor-wavesplit"},
            {host.editor->tvaEnvelopeEditor(), "spliteditor-tva"},
            {host.editor->tvfEnvelopeEditor(), "spliteditor-tvf"},
            {host.editor->pitchEnvelopeEditor(), "spliteditor-pitch"}};
    for (const auto &[window, name] : windows) {
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(!tedtest::saveGrab(*window, QLatin1String(name)).isEmpty());
    }
}

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included
// below it for the program to link.
QTEST_MAIN(TestSplitEditor)
#include "tst_spliteditor.moc"
