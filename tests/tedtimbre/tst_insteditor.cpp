/*
 * Drives the inst editor against a virtual instrument and checks what an edit, load, undo or
 * default does to the stored set, the messages heard and the undo history. InstEditorHost attaches
 * an editor to a data container, fills the set and loads it; a test then runs one action inside
 * m_rig.effectsOf and compares the recorded effects with what the faders show. The pitch tests
 * centre on one stored number split over a coarse and a fine fader. The rest cover copy groups,
 * the three envelope windows sharing the editor's set, and boxes filled from list files. The list
 * fixture is shared state, so it is set before a test and restored after it.
 */
#include "actionwithtext.h"
#include "coarsefinepairtable.h"
#include "comboitems.h"
#include "copygroupsupport.h"
#include "editortesthost.h"
#include "grabpicture.h"
#include "insteditorwidget.h"
#include "instpitchenvelopeeditorwidget.h"
#include "insttvaenvelopeeditorwidget.h"
#include "insttvfenvelopeeditorwidget.h"
#include "pitchenvelopestepunitwidget.h"
#include "psitemstringtable.h"
#include "pslookupcombobox.h"
#include "simplefader.h"
#include "timbrelistfixture.h"
#include "undobuffer.h"
#include "windowhostsupport.h"
#include "writeblockscope.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace kez::ted::gui;
namespace PS = kez::dman::sysex::PS;
using kez::ted::data::PsDataContainer;

namespace {

// Parameter ids within the Inst set, used for building container paths and, for the pitch, the
// expected message. The pitch level also needs a block index, which selects the envelope step.
constexpr int kInstEditorPitchId = 0;
constexpr int kInstEditorWaveId = 1;
constexpr int kInstEditorPitchLevelId = 2;

// Builds the key a value is stored under. Leave blocks empty for a parameter that exists once;
// pass {1}, for example, for the entry of envelope step 1.
QString instEditorPath(int id, const QVector<ushort> &blocks = {})
{
    return PsDataContainer::makeKey(PS::Inst, id, blocks, 0);
}

// The editor driven as its frame drives it over a whole Inst set, loaded.
struct InstEditorHost
{
    // Declared before the editor so that it is destroyed after it: the editor and its windows keep
    // a pointer to this container.
    PsDataContainer container{PS::Inst};
    std::unique_ptr<InstEditorWidget> editor = std::make_unique<InstEditorWidget>();

    // The given values replace the defaults of their paths; all other paths keep their defaults,
    // so a test names only what it cares about.
    explicit InstEditorHost(const PsDataContainer::ValueMap &values = {})
    {
        container.setMemTypeAndNumber(PS::User, 0);
        // The set is filled once the editor has installed the list texts
        // its defaults are written in.
        tedtest::driveAsFrame(*editor, container);
        tedtest::fillWithDefaultsBut(container, values);
        editor->loadAllPartValues();
    }
    SimpleFader *fader(const char *name) const { return editor->findChild<SimpleFader *>(QLatin1String(name)); }
    // Reads without block indices, so it suits single parameters such as the pitch and the wave
    // number, not the envelope steps.
    QString stored(int id) const { return container.valueText(id, {}, 0); }
    // What the two pitch faders show.
    QStringList pitchShown() const
    {
        return {fader("dcoCoarse")->findChild<QLineEdit *>()->text(), fader("dcoFine")->findChild<QLineEdit *>()->text()};
    }
};

// The message the instrument should hear for a pitch change. It carries the joined number, since
// the two faders share one parameter.
QByteArray instPitchMessage(int value)
{
    return qztest::parameterMessage(PS::Inst, kInstEditorPitchId, {}, 0, value);
}

// The copy groups that share out the set, as (holder, title).
const QList<std::pair<QString, QString>> kInstEditorGroups = {
        {"dcoGroupBox", "DCO"}, {"filterGroupBox", "Filter"}, {"waveGroupBox", "Wave"},
            {"ampTvaGroupBox", "Amp&&TVA"}};

} // namespace

// The inst editor: the pitch pair, the copy groups, the envelope windows and
// the wave box, against the virtual instrument.
class TestInstEditor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void pitchLoading_data();
    void pitchLoading();
    void pitchRanges();
    void pitchStoring_data();
    void pitchStoring();
    void pitchUndoRedoAndDefault();
    void groups_data();
    void groups();
    void windows();
    void windowsFollowAnotherSet();
    void waveBox();
    void unreadableLists();
    void grab();

private:
    // Its effectsOf runs an action and reports the changed paths, the messages the instrument
    // heard and the undo steps added; none() means that nothing of the kind happened.
    tedtest::InstrumentRig m_rig;
    timbretest::TimbreListFixture m_lists;
};

// Runs once, before the first test. A failed check here makes Qt Test skip the tests, so none of
// them runs without the instrument or the lists.
void TestInstEditor::initTestCase()
{
    QVERIFY(m_rig.start());
    kez::ted::data::PsItemStringTable::initialize();
    QVERIFY(m_lists.start());
}

void TestInstEditor::cleanupTestCase()
{
    m_lists.stop();
    m_rig.stop();
}

// Runs before each test function and each data row, so messages or lists left by one row cannot
// reach the next.
void TestInstEditor::init()
{
    QVERIFY(m_rig.reset());
    m_lists.useBuiltInLists();
    kez::ted::data::g_toneEditorSettings->cache[QStringLiteral("FilterTableListPath")] = QString();
}

// Puts the list settings back even after a test such as unreadableLists has pointed them at
// missing files.
void TestInstEditor::cleanup()
{
    QVERIFY(m_lists.restore());
}

void TestInstEditor::pitchLoading_data()
{
    timbretest::addCoarseFinePairLoadRows();
}

// A stored pitch shows on both faders, whichever of them is loaded; loading
// stores, sends and records nothing.
void TestInstEditor::pitchLoading()
{
    QFETCH(QString, stored);
    QFETCH(QString, coarse);
    QFETCH(QString, fine);
    InstEditorHost host;
    host.container.setValueText(instEditorPath(kInstEditorPitchId), stored);
    const tedtest::StepEffects loading = m_rig.effectsOf(*host.editor, [&] { host.editor->loadAllPartValues(); });
    QVERIFY(loading.none());
    QCOMPARE(host.pitchShown(), (QStringList{coarse, fine}));
    for (const char *name : {"dcoCoarse", "dcoFine"}) {
        // Another pitch is loaded first so that the faders stop showing the expected pair. Without
        // this the check below would pass even if reloading through one fader refreshed nothing.
        host.container.setValueText(instEditorPath(kInstEditorPitchId), QStringLiteral("1000"));
        host.editor->loadAllPartValues();
        host.container.setValueText(instEditorPath(kInstEditorPitchId), stored);
        const tedtest::StepEffects one = m_rig.effectsOf(*host.editor, [&] { host.editor->reloadPartValue(host.fader(name)); });
        QVERIFY(one.none());
        QCOMPARE(host.pitchShown(), (QStringList{coarse, fine}));
    }
}

// Coarse shows -63..+63, fine -512..+511, both at 0 before a set is loaded.
void TestInstEditor::pitchRanges()
{
    InstEditorHost host;
    SimpleFader *coarse = host.fader("dcoCoarse");
    SimpleFader *fine = host.fader("dcoFine");
    // The raw ranges follow from the offsets: 1 - 64 = -63 and 127 - 64 = 63 for coarse, 0 - 512 =
    // -512 and 1023 - 512 = 511 for fine.
    QCOMPARE(coarse->minimum(), quint64(1));
    QCOMPARE(coarse->maximum(), quint64(127));
    QCOMPARE(coarse->displayOffset(), qint64(64));
    QCOMPARE(fine->minimum(), quint64(0));
    QCOMPARE(fine->maximum(), quint64(1023));
    QCOMPARE(fine->displayOffset(), qint64(512));

    // This editor is attached but never loaded. Its faders stand at their raw centres, 64 and 512,
    // and the last check shows that attaching wrote no pitch into the empty set.
    InstEditorWidget bare;
    PsDataContainer empty(PS::Inst);
    tedtest::driveAsFrame(bare, empty);
    QCOMPARE(bare.findChild<SimpleFader *>(QStringLiteral("dcoCoarse"))->value(), quint64(64));
    QCOMPARE(bare.findChild<SimpleFader *>(QStringLiteral("dcoFine"))->value(), quint64(512));
    QVERIFY(!empty.contains(instEditorPath(kInstEditorPitchId)));
}

void TestInstEditor::pitchStoring_data()
{
    QTest::addColumn<quint64>("coarse");
    QTest::addColumn<quint64>("fine");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("value");
    // The stored text is also converted to a number, because the same value is expected as text in
    // the container and as an integer in the message.
    for (const timbretest::CoarseFinePairStoreRow &row : timbretest::kCoarseFinePairStoreRows)
        QTest::newRow(row.name) << row.coarse << row.fine << QString::fromLatin1(row.stored)
                                << QString::fromLatin1(row.stored).toInt();
}

// The shown pair joined, stored under the one key, heard once, one undo step.
void TestInstEditor::pitchStoring()
{
    QFETCH(quint64, coarse);
    QFETCH(quint64, fine);
    QFETCH(QString, stored);
    QFETCH(int, value);
    InstEditorHost host({{instEditorPath(kInstEditorPitchId), QStringLiteral("1000")}});
    {
        // The coarse fader set from code first: no edit.
        WriteBlockScope quiet(&host.container);
        // With writing blocked the fader moves but the container keeps 1000. The fine edit that
        // follows then has to join its own value with the coarse value on show, which proves that
        // either fader writes the pair.
        host.fader("dcoCoarse")->setValue(coarse);
    }
    const tedtest::StepEffects edit = m_rig.effectsOf(*host.editor, [&] { host.fader("dcoFine")->setValue(fine); });
    QCOMPARE(edit.changedPaths, QStringList{instEditorPath(kInstEditorPitchId)});
    QCOMPARE(host.stored(kInstEditorPitchId), stored);
    QCOMPARE(edit.heard, QList<QByteArray>{instPitchMessage(value)});
    QCOMPARE(edit.undoSteps, 1);
}

// Undo and redo reload one part, which shows both faders; each step is heard
// once. "Default" on either fader stores 0 and shows 0, 0.
void TestInstEditor::pitchUndoRedoAndDefault()
{
    InstEditorHost host;
    // Raw 812 is +300 on the display, and with coarse at 0 the joined number is 0 * 512 + 300 =
    // 300.
    const tedtest::StepEffects edit = m_rig.effectsOf(*host.editor, [&] { host.fader("dcoFine")->setValue(812); });
    QCOMPARE(edit.heard, QList<QByteArray>{instPitchMessage(300)});
    QCOMPARE(host.pitchShown(), (QStringList{"0", "300"}));

    const tedtest::StepEffects undone = m_rig.effectsOf(*host.editor, [&] { host.editor->undoCurrentData(); });
    QCOMPARE(undone.heard, QList<QByteArray>{instPitchMessage(0)});
    QCOMPARE(host.pitchShown(), (QStringList{"0", "0"}));
    const tedtest::StepEffects redone = m_rig.effectsOf(*host.editor, [&] { host.editor->redoCurrentData(); });
    QCOMPARE(redone.heard, QList<QByteArray>{instPitchMessage(300)});
    // The pair differs from the one entered although the number is the same: redo reloads from the
    // stored 300, which splits as 1 * 512 - 212. Entering 0 and 300 leaves the faders as typed
    // until such a reload.
    QCOMPARE(host.pitchShown(), (QStringList{"1", "-212"}));
    QCOMPARE(host.stored(kInstEditorPitchId), QStringLiteral("300"));

    for (const char *name : {"dcoCoarse", "dcoFine"}) {
        // A pitch other than 0 is stored and loaded before each pass, so the second fader starts
        // from a real change too and its default also adds one undo step.
        host.container.setValueText(instEditorPath(kInstEditorPitchId), QStringLiteral("33024"));
        host.editor->loadAllPartValues();
        const tedtest::StepEffects defaulted =
                m_rig.effectsOf(*host.editor, [&] { host.editor->setPartsToDefault(host.fader(name)); });
        QCOMPARE(host.stored(kInstEditorPitchId), QStringLiteral("0"));
        QCOMPARE(defaulted.undoSteps, 1);
        QCOMPARE(host.pitchShown(), (QStringList{"0", "0"}));
    }
}

void TestInstEditor::groups_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("count");
    // An empty holder stands for the whole editor. The partial counts add up to it, 7 + 20 + 3 +
    // 19 = 49, so a parameter added to the editor changes its group's row, this row and the total
    // passed in groups(). The doubled ampersand is Qt's way of writing a literal one in a title.
    QTest::newRow("all") << "" << "All Inst" << 49;
    QTest::newRow("dco") << "dcoGroupBox" << "DCO" << 7;
    QTest::newRow("filter") << "filterGroupBox" << "Filter" << 20;
    QTest::newRow("wave") << "waveGroupBox" << "Wave" << 3;
    QTest::newRow("amp and tva") << "ampTvaGroupBox" << "Amp&&TVA" << 19;
}

// Each group's copy over the full set; the four partial groups share out
// every key, the attack-rate table to "Amp&&TVA".
void TestInstEditor::groups()
{
    QFETCH(QString, holder);
    QFETCH(QString, title);
    QFETCH(int, count);
    InstEditorHost host;
    timbretest::verifyCopyGroup(m_rig, *host.editor, holder, title, count, kInstEditorGroups, 49);
    // A failed check inside the helper returns only from the helper, so the test has to stop
    // itself here.
    if (QTest::currentTestFailed())
        return;
    // Maps a path to the titles of the groups that copy it. Comparing with a one-element list
    // shows that the attack-rate table, whose name mentions both TVF and TVA, belongs to one group
    // and not to two.
    const QHash<QString, QStringList> owners = timbretest::groupsOfPaths(*host.editor, kInstEditorGroups);
    QCOMPARE(owners.value(QStringLiteral("|INST_TVF_TVA_ATTACK_RATE_TOUCH_TBL|0")), QStringList{"Amp&&TVA"});
}

// Three hidden windows sharing the editor's set; a button shows its window
// and stays enabled, and pressing it again changes nothing.
void TestInstEditor::windows()
{
    InstEditorHost host;
    // The order matters, as childEditors() is compared with this list element by element.
    const QList<EditorWidgetBase *> owned = {host.editor->tvaEnvelopeEditor(), host.editor->tvfEnvelopeEditor(),
                                             host.editor->pitchEnvelopeEditor()};
    QCOMPARE(host.editor->childEditors(), owned);
    for (EditorWidgetBase *window : owned) {
        QVERIFY(window->isWindow());
        QVERIFY(window->isHidden());
        QCOMPARE(window->psDataContainer(), &host.container);
        // Undo and clipboard both lead back to the main editor, so an edit made in an envelope
        // window joins the same history as one made in the editor itself.
        QCOMPARE(window->undoRoot(), host.editor.get());
        QCOMPARE(window->clipRoot(), host.editor.get());
    }
    auto *tva = host.editor->findChild<QPushButton *>(QStringLiteral("tvaEnvButton"));
    tva->click();
    QVERIFY(host.editor->tvaEnvelopeEditor()->isVisible());
    QVERIFY(tva->isEnabled());
    // Wrapping the second click shows that it stores, sends and records nothing.
    const tedtest::StepEffects again = m_rig.effectsOf(*host.editor, [&] { tva->click(); });
    QVERIFY(again.none());
    QVERIFY(host.editor->tvaEnvelopeEditor()->isVisible());
    QVERIFY(host.editor->tvfEnvelopeEditor()->isHidden());
    QVERIFY(host.editor->pitchEnvelopeEditor()->isHidden());
    QVERIFY(host.editor->tvaEnvelopeEditor()->close());
    QVERIFY(tva->isEnabled());
}

// Another set attached while the pitch window is hidden: opened, it shows
// the new set's envelope.
void TestInstEditor::windowsFollowAnotherSet()
{
    InstEditorHost host;
    PsDataContainer other(PS::Inst);
    other.setMemTypeAndNumber(PS::User, 1);
    // 33280 is 65 * 512 exactly, so the step should show raw coarse 65 with fine at its centre,
    // 512. The pitch 257 is 1 * 512 - 255.
    tedtest::fillWithDefaultsBut(other, {{instEditorPath(kInstEditorPitchLevelId, {1}), QStringLiteral("33280")},
                                         {instEditorPath(kInstEditorPitchId), QStringLiteral("257")}});
    host.editor->attachPsDataContainer(&other);
    other.decrementWriteBlock();
    QCOMPARE(host.pitchShown(), (QStringList{"1", "-255"}));
    // The window is opened only after the switch, so what it shows must come from the set attached
    // while it was hidden.
    host.editor->findChild<QPushButton *>(QStringLiteral("pitchEnvButton"))->click();
    PitchEnvelopeStepUnitWidget *attack = host.editor->pitchEnvelopeEditor()->stepUnits().at(1);
    QVERIFY(host.editor->pitchEnvelopeEditor()->isVisible());
    QCOMPARE(attack->psDataContainer(), &other);
    QCOMPARE(attack->coarseFader()->value(), quint64(65));
    QCOMPARE(attack->fineFader()->value(), quint64(512));
    // The first set is attached again because other is destroyed before host, locals going in
    // reverse order; the editor would otherwise be left pointing at a destroyed container.
    host.editor->attachPsDataContainer(&host.container);
}

// The wave box lists the wave parameter sets; "Open Editor" asks for the
// shown one. A number the list cannot show is reported and kept.
void TestInstEditor::waveBox()
{
    InstEditorHost host({{instEditorPath(kInstEditorWaveId), QStringLiteral("1")}});
    auto *wave = host.editor->findChild<PsLookupComboBox *>(QStringLiteral("waveNumber"));
    QCOMPARE(qztest::comboItemTexts(wave), tedtest::ListSettings::smallPresetNames(PS::WaveParam));
    QCOMPARE(qztest::comboItemTexts(host.editor->findChild<QComboBox *>(QStringLiteral("waveStartType"))),
             (QStringList{"0", "1", "2", "3"}));
    QCOMPARE(qztest::comboItemTexts(host.editor->findChild<QComboBox *>(QStringLiteral("waveLoopType"))),
             (QStringList{"0", "1"}));
    // The signal carries the parameter set type first and the shown name second. The stored number
    // counts from 0 and the names from 1, so the stored "1" asks for "WaveParam 002".
    QSignalSpy asked(host.editor.get(), &EditorWidgetBase::otherEditorRequired);
    wave->openEditorAction()->trigger();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).at(0).toInt(), int(PS::WaveParam));
    QCOMPARE(asked.at(0).at(1).toString(), QStringLiteral("WaveParam 002"));

    host.container.setValueText(instEditorPath(kInstEditorWaveId), QStringLiteral("50"));
    // Must be announced before the load that logs it. Qt Test also fails the test if the message
    // never arrives, so this line checks the report as well as hiding it.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("\\|INST_WAVE_NUMBER\\|0.*Failed to Set Value")));
    const tedtest::StepEffects loading = m_rig.effectsOf(*host.editor, [&] { host.editor->loadAllPartValues(); });
    QVERIFY(loading.none());
    QCOMPARE(host.stored(kInstEditorWaveId), QStringLiteral("50"));
}

// Unreadable table lists give "/ERROR" in the four list boxes.
void TestInstEditor::unreadableLists()
{
    // The paths are changed before the host is built, because its constructor fills the boxes and
    // loads the values. The messages announced below come from that constructor for the same
    // reason.
    m_lists.useMissingList(QStringLiteral("TableListPath"));
    m_lists.useMissingList(QStringLiteral("FilterTableListPath"));
    // The stored table numbers cannot be shown by the error lists.
    for (const char *name : {"TVF_TOUCH_TBL", "TVF_FILTER_TBL", "AMP_TOUCH_TBL", "TVF_TVA_ATTACK_RATE_TOUCH_TBL"})
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("\\|INST_%1\\|0.*Failed to Set Value")
                                                                       .arg(QLatin1String(name))));
    InstEditorHost host;
    for (const char *box : {"filterTouchDepthTable", "filterCutoffTable", "ampTouchTable", "tvaAttackRateTouchTable"})
        QCOMPARE(qztest::comboItemTexts(host.editor->findChild<QComboBox *>(QLatin1String(box))),
                 QStringList{QStringLiteral("/ERROR")});
    // The gain box does not depend on the table lists, so it still has its eight entries.
    QCOMPARE(host.editor->findChild<QComboBox *>(QStringLiteral("filterGain"))->count(), 8);
}

// The editor and its open pitch window over a sample set.
void TestInstEditor::grab()
{
    // Values are held as the texts the lists show, which is why the entry for id 4 is a full label
    // and not a bare number. The level 33792 is 66 * 512, so that step shows coarse 66 with fine
    // at its centre.
    InstEditorHost host({{instEditorPath(kInstEditorPitchId), QStringLiteral("1300")},
                         {instEditorPath(kInstEditorWaveId), QStringLiteral("2")},
                         {instEditorPath(4), QStringLiteral("16 (+3 dB)")},
                         {instEditorPath(10), QStringLiteral("110")},
                         {instEditorPath(kInstEditorPitchLevelId, {1}), QStringLiteral("33792")},
                         {instEditorPath(3, {1}), QStringLiteral("300")}});
    host.container.setName(QStringLiteral("Grand Inst"));
    host.editor->loadAllPartValues();
    host.editor->show();
    // Waits until the window system has exposed the window, so that the picture is taken of a
    // window laid out and on screen; the pitch window below gets the same wait.
    QVERIFY(QTest::qWaitForWindowExposed(host.editor.get()));
    QVERIFY(!tedtest::saveGrab(*host.editor, QStringLiteral("insteditor")).isEmpty());
    host.editor->findChild<QPushButton *>(QStringLiteral("pitchEnvButton"))->click();
    QVERIFY(QTest::qWaitForWindowExposed(host.editor->pitchEnvelopeEditor()));
    QVERIFY(!tedtest::saveGrab(*host.editor->pitchEnvelopeEditor(), QStringLiteral("insteditor-pitch")).isEmpty());
}

QTEST_MAIN(TestInstEditor)
#include "tst_insteditor.moc"
