#include "abstractcommand.h"
#include "datacategory.h"
#include "dsplineselectbutton.h"
#include "editdataselector.h"
#include "editorpartsdial2.h"
#include "editorpartsslider.h"
#include "editorpartsundobufferitem.h"
#include "editortesthost.h"
#include "lookupcombobox.h"
#include "patchetceffectunitwidget.h"
#include "patcheditorwidget.h"
#include "patchpartunitwidget.h"
#include "performancepagehost.h"
#include "psdatacontainer.h"
#include "ui_patchetceffectunitwidget.h"
#include "ui_patchpartunitwidget.h"
#include "undobuffer.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace kez::ted::gui;
using kez::ped::gui::EditDataSelector;
using kez::ted::data::PsDataContainer;
namespace PS = kez::dman::sysex::PS;

// Both enums travel as arguments of dspSelected. The spies keep signal arguments as QVariant, and
// value<>() can read them back only for declared meta types.
Q_DECLARE_METATYPE(kez::dman::sysex::PS::Category)
Q_DECLARE_METATYPE(kez::dman::sysex::PS::MemType)

namespace {

// This item and the timbre type below are set on the instrument, not in the page's container. The
// master line tests vary them to steer how the unit reacts.
constexpr int kEtcEffectToneId = 105;
constexpr int kEtcEffectTimbreTypeId = 6;
// With this timbre type on the instrument, a request to switch the DSP line off leaves the lamp
// on; masterLineWithoutSend relies on it.
constexpr int kEtcEffectSoloSynthTimbreType = 5;
constexpr int kDspNumberId = 131;
constexpr int kReverbLevelId = 135;
constexpr int kMasterLineId = 4;
constexpr int kPartVolumeId = 108;
// Keeps the test with a silent instrument short, since that one has to sit out the whole reply
// timeout.
constexpr int kEtcEffectShortReplyTimeoutMs = 300;
const QString kUserDspName = QStringLiteral("Stage Drive");

// The page with access to its effect unit.
struct PerformancePage : tedtest::ShownPerformancePage
{
    PatchEtcEffectUnitWidget *unit() const { return editor.effectUnit(); }
    Ui::PatchEtcEffectUnitWidget &ui() const { return *unit()->ui(); }
};

// Plays the DSP page: every request is answered on both units with the
// index it holds, as the root's wiring delivers the chosen area.
class DspPageStandIn : public QObject
{
public:
    DspPageStandIn(PatchEtcEffectUnitWidget *first, PatchEtcEffectUnitWidget *second)
        : m_units{first, second}
    {
        for (PatchEtcEffectUnitWidget *unit : m_units)
            connect(unit, &PatchEtcEffectUnitWidget::dspSelectRequired, this, [this, unit] { answer(unit); });
    }
    // Set it before the click, because the request is answered while the click is still being
    // handled. The value 0 stands for no entry.
    int chosenIndex = 0;
    // One element per request: whether the asking unit had its selecting property set at that
    // moment. After the signal has returned it would be too late to look.
    QList<bool> selectingSeen;

private:
    // Runs inside the emission of dspSelectRequired. Both units get the same index through the
    // same call, yet the asking unit records an undo step and the other does not, as
    // selectionRoundTrip checks.
    void answer(PatchEtcEffectUnitWidget *asking)
    {
        selectingSeen.append(asking->property(PatchEtcEffectUnitWidget::DspSelectingProperty).toBool());
        for (PatchEtcEffectUnitWidget *unit : m_units)
            unit->setDspNumberWithoutSend(chosenIndex);
    }
    QList<PatchEtcEffectUnitWidget *> m_units;
};

// The performance and its twin, linked both ways.
struct TwinPages
{
    PerformancePage first;
    PerformancePage second;
    TwinPages()
    {
        // Each unit knows just its own target, so two calls are needed for changes to travel in
        // both directions. Both pages are members and therefore exist before the links are made.
        first.unit()->setLinkedEffectUnit(second.unit());
        second.unit()->setLinkedEffectUnit(first.unit());
    }
};

} // namespace

class TestPatchEtcEffectUnitWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void dspIndexGivesEntryAndText_data();
    void dspIndexGivesEntryAndText();
    void selectionRoundTrip();
    void undoAndRedoAnnounceTheEntry();
    void everyUndoAnnouncesOnce();
    void twinsCopyEveryChange();
    void unlinkedUnitsCopyNothing();
    void masterLineWithoutSend();
    void masterLineKeepsLampWithoutAnswer();
    void masterLineToggleIsOneStep();
    void formAndEffectTab();

private:
    // Started once for the class and stopped at the end; init() resets it, so messages and values
    // of one test do not reach the next.
    tedtest::InstrumentRig m_rig;
};

void TestPatchEtcEffectUnitWidget::initTestCase()
{
    // Registered before the first spy is made, so that the spies can record arguments of these
    // types.
    qRegisterMetaType<PS::Category>();
    qRegisterMetaType<PS::MemType>();
    QVERIFY(m_rig.start());
    using kez::dman::data::DataCategory;
    // The rig addresses an area by category index and area index, not by the category number,
    // hence the lookup. A null result ends the set-up here instead of being dereferenced below.
    const DataCategory *dsp = DataCategory::fromCategoryNumber(PS::Dsp);
    QVERIFY(dsp);
    // Names the first user area. In the DSP list that is index 101, and the tests expect this name
    // as the second line of the button text. They look at the name alone, not at the 32 bytes of
    // content.
    m_rig.instrument().setArea(dsp->indexCategoryNumber(), PS::Store, dsp->indexOfArea(0), QByteArray(32, '\x01'),
                               kUserDspName);
}

void TestPatchEtcEffectUnitWidget::cleanupTestCase()
{
    m_rig.stop();
}

// The tone and its timbre type are set after the reset, so they hold whatever the reset leaves
// behind. Timbre type 0 differs from kEtcEffectSoloSynthTimbreType, which a test sets itself when
// it needs it.
void TestPatchEtcEffectUnitWidget::init()
{
    QVERIFY(m_rig.reset());
    m_rig.instrument().setParameter(PS::Patch, kEtcEffectToneId, 0, 919);
    m_rig.instrument().setParameter(PS::Tone, kEtcEffectTimbreTypeId, 0, 0);
}

// The rows sit on the edges of the ranges. Index 0 is no entry with memory type -1, 1 to 100 are
// presets numbered index - 1, and 101 to 200 are user areas numbered index - 101, so 200 gives
// user 99.
void TestPatchEtcEffectUnitWidget::dspIndexGivesEntryAndText_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("memType");
    QTest::addColumn<int>("number");
    QTest::newRow("none") << 0 << -1 << 0;
    QTest::newRow("first preset") << 1 << 1 << 0;
    QTest::newRow("last preset") << 100 << 1 << 99;
    QTest::newRow("first user") << 101 << 2 << 0;
    QTest::newRow("last user") << 200 << 2 << 99;
}

void TestPatchEtcEffectUnitWidget::dspIndexGivesEntryAndText()
{
    QFETCH(int, index);
    QFETCH(int, memType);
    QFETCH(int, number);
    QCOMPARE(PatchEtcEffectUnitWidget::dspEntryOfIndex(index), qMakePair(memType, number));
    PerformancePage page;
    QCOMPARE(page.ui().dspSetup->count(), PatchEtcEffectUnitWidget::DspEntryCount);
    // Moves to another entry first, as a combo box signals only a real change of index. Index 0 is
    // reached from 5, the others from 0, and this earlier entry is also where the undo below
    // leads.
    page.ui().dspSetup->setCurrentIndex(index == 0 ? 5 : 0);
    page.ui().dspSetup->setCurrentIndex(index);
    QString expected = QStringLiteral("ton");
    if (index > 0) {
        // The expected text comes from the same helper that serves the data selector: label and
        // name on two lines. For a user area the name is read from the instrument.
        const auto [label, name] = EditDataSelector::areaLabelAndName(PS::Dsp, memType, number);
        expected = label + QLatin1Char('\n') + name;
    }
    QCOMPARE(page.ui().dspSelect->text(), expected);
    // Pins the text to the name given in initTestCase(). The comparison above would also pass if
    // the helper returned a wrong name to both sides.
    if (index == 101)
        QVERIFY(page.ui().dspSelect->text().endsWith(QLatin1Char('\n') + kUserDspName));

    // Undone to the other entry and redone, the announcement names the entry.
    QSignalSpy selected(page.unit(), &PatchEtcEffectUnitWidget::dspSelected);
    page.editor.undoCurrentData();
    page.editor.redoCurrentData();
    // One announcement for the undo and one for the redo. The last one is the redo, which brings
    // back the entry of this row.
    QCOMPARE(selected.size(), 2);
    QCOMPARE(selected.last().at(0).value<PS::Category>(), PS::Dsp);
    QCOMPARE(int(selected.last().at(1).value<PS::MemType>()), memType);
    QCOMPARE(selected.last().at(2).toInt(), number);

    // An index outside the list is ignored; no entry keeps the text.
    page.unit()->setDspNumberWithoutSend(PatchEtcEffectUnitWidget::DspEntryCount);
    page.unit()->setDspNumberWithoutSend(-1);
    QCOMPARE(page.ui().dspSetup->currentIndex(), index);
    // Unlike the setter above, the combo box accepts -1 and has no current entry afterwards. The
    // button must still show the previous text.
    page.ui().dspSetup->setCurrentIndex(-1);
    QCOMPARE(page.ui().dspSelect->text(), expected);
}

// Follows one click through the request, the answer and the display on both pages. Everything
// happens within the click, so no waiting is needed before the checks.
void TestPatchEtcEffectUnitWidget::selectionRoundTrip()
{
    TwinPages twins;
    DspPageStandIn dspPage(twins.first.unit(), twins.second.unit());
    dspPage.chosenIndex = 101;
    QSignalSpy requests(twins.first.unit(), &PatchEtcEffectUnitWidget::dspSelectRequired);
    QTest::mouseClick(twins.first.ui().dspSelect, Qt::LeftButton);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(dspPage.selectingSeen, QList<bool>{true});
    QVERIFY(!twins.first.unit()->property(PatchEtcEffectUnitWidget::DspSelectingProperty).toBool());
    QCOMPARE(twins.first.undoSteps(), 1);
    QCOMPARE(twins.second.undoSteps(), 0);
    QCOMPARE(twins.first.value(kDspNumberId), twins.second.value(kDspNumberId));
    QCOMPARE(twins.second.ui().dspSelect->text(), twins.first.ui().dspSelect->text());
    QVERIFY(twins.second.ui().dspSelect->text().endsWith(kUserDspName));
    // Nothing but the reads of the user entry's name, one for each button.
    const QList<QByteArray> heard = m_rig.heardParameters();
    // Repeats the two name reads directly and compares the traffic. This works because
    // heardParameters() hands over the messages since its last call, so the first list holds those
    // of the click and the second those of these calls.
    EditDataSelector::areaLabelAndName(PS::Dsp, 2, 0);
    EditDataSelector::areaLabelAndName(PS::Dsp, 2, 0);
    QCOMPARE(heard, m_rig.heardParameters());
}

// Index 7 is preset 6. Undoing it returns to no entry, announced as (-1, 0), and redoing it
// announces (1, 6); the choice itself is not announced.
void TestPatchEtcEffectUnitWidget::undoAndRedoAnnounceTheEntry()
{
    TwinPages twins;
    DspPageStandIn dspPage(twins.first.unit(), twins.second.unit());
    QSignalSpy selected(twins.first.unit(), &PatchEtcEffectUnitWidget::dspSelected);
    dspPage.chosenIndex = 7;
    twins.first.ui().dspSelect->click();
    twins.second.unit()->setDspNumberWithoutSend(9); // from outside: nothing announced
    QCOMPARE(selected.size(), 0);

    twins.first.editor.undoCurrentData();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(int(selected.at(0).at(1).value<PS::MemType>()), -1);
    QCOMPARE(selected.at(0).at(2).toInt(), 0);
    twins.first.editor.redoCurrentData();
    QCOMPARE(selected.size(), 2);
    QCOMPARE(int(selected.at(1).at(1).value<PS::MemType>()), 1);
    QCOMPARE(selected.at(1).at(2).toInt(), 6);

    // A receiver that changes the entry again causes no second announcement.
    connect(twins.first.unit(), &PatchEtcEffectUnitWidget::dspSelected, this,
            [&twins] { twins.first.ui().dspSetup->setCurrentIndex(150); });
    // The undo restores index 0 and announces number 0. The receiver then selects 150, user area
    // 49, from within that signal; a fourth announcement would mean the unit took it for another
    // undo.
    twins.first.editor.undoCurrentData();
    QCOMPARE(selected.size(), 3);
    QCOMPARE(selected.at(2).at(2).toInt(), 0);
}

void TestPatchEtcEffectUnitWidget::everyUndoAnnouncesOnce()
{
    // The entries announced by either twin, as (memory type, number).
    TwinPages twins;
    DspPageStandIn dspPage(twins.first.unit(), twins.second.unit());
    // Collects from both units in the order of emission, so an extra announcement by the twin that
    // merely copies the change would show up as an additional element.
    QList<QPair<int, int>> announced;
    for (PatchEtcEffectUnitWidget *unit : {twins.first.unit(), twins.second.unit()})
        connect(unit, &PatchEtcEffectUnitWidget::dspSelected, this,
                [&announced](PS::Category, PS::MemType memType, int number) { announced.append({memType, number}); });
    const QPair<int, int> none{-1, 0};

    // Preset 6, undo, preset 9, undo: the DSP page follows both undos back to "ton".
    dspPage.chosenIndex = 7;
    twins.first.ui().dspSelect->click();
    twins.first.editor.undoCurrentData();
    QCOMPARE(announced, (QList<QPair<int, int>>{none}));
    // Index 10 is preset 9, since index 1 is preset 0. The choice after an undo must work like the
    // first one, with the twin following both ways.
    dspPage.chosenIndex = 10;
    twins.first.ui().dspSelect->click();
    QCOMPARE(twins.second.value(kDspNumberId), QStringLiteral("Preset09"));
    twins.first.editor.undoCurrentData();
    QCOMPARE(announced, (QList<QPair<int, int>>{none, none}));
    QCOMPARE(twins.second.value(kDspNumberId), QStringLiteral("ton"));

    // Redo, undo and redo again: one announcement each, the restored entry.
    twins.first.editor.redoCurrentData();
    twins.first.editor.undoCurrentData();
    twins.first.editor.redoCurrentData();
    const QPair<int, int> preset9{1, 9};
    QCOMPARE(announced, (QList<QPair<int, int>>{none, none, preset9, none, preset9}));

    // Chosen on the twin's page and undone there: announced once as well.
    dspPage.chosenIndex = 101;
    // The step is recorded on the second page and has to be undone there. Its previous entry is
    // preset 9, which it received as a copy of the first page's redo, and the first page follows
    // back to index 10.
    twins.second.ui().dspSelect->click();
    twins.second.editor.undoCurrentData();
    QCOMPARE(announced.size(), 6);
    QCOMPARE(announced.last(), preset9);
    QCOMPARE(twins.first.ui().dspSetup->currentIndex(), 10);
}

void TestPatchEtcEffectUnitWidget::twinsCopyEveryChange()
{
    TwinPages twins;
    // changed is overloaded, so the spy needs qOverload to pick the variant with the container and
    // the key.
    QSignalSpy firstChanges(&twins.first.container,
                            qOverload<PsDataContainer *, const QString &>(&PsDataContainer::changed));
    QSignalSpy secondChanges(&twins.second.container,
                             qOverload<PsDataContainer *, const QString &>(&PsDataContainer::changed));
    twins.first.ui().revLevel->setValue(99);
    QCOMPARE(twins.second.value(kReverbLevelId), QStringLiteral("99"));
    QCOMPARE(twins.second.ui().revLevel->value(), 99);
    // Two containers change but the instrument hears one message: the twin stores the value
    // without sending it again.
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{tedtest::parameterMessage(PS::Patch, kReverbLevelId, {}, 0, 99)});
    // One signal per container shows that the copy does not bounce back over the mutual link.
    QCOMPARE(firstChanges.size(), 1);
    QCOMPARE(secondChanges.size(), 1);
    QCOMPARE(twins.second.undoSteps(), 0);

    // A part value without a control here travels too.
    twins.first.editor.partUnits().at(2)->ui()->volume->setValue(12);
    QCOMPARE(twins.second.container.valueText(kPartVolumeId, {2}, 0), QStringLiteral("12"));

    // Entries set from outside are not copied: the page gives them to both.
    twins.first.unit()->setDspNumberWithoutSend(42);
    QCOMPARE(twins.first.value(kDspNumberId), QStringLiteral("Preset41"));
    QCOMPARE(twins.second.value(kDspNumberId), QStringLiteral("ton"));
}

void TestPatchEtcEffectUnitWidget::unlinkedUnitsCopyNothing()
{
    PerformancePage first;
    PerformancePage second;
    first.ui().revLevel->setValue(99);
    QCOMPARE(second.value(kReverbLevelId), QStringLiteral("16"));
    first.unit()->setLinkedEffectUnit(second.unit());
    // A null pointer removes the link. The next value is 98 rather than 99 so that the slider
    // really changes, while the second page must stay at 16.
    first.unit()->setLinkedEffectUnit(nullptr);
    first.ui().revLevel->setValue(98);
    QCOMPARE(second.value(kReverbLevelId), QStringLiteral("16"));
}

void TestPatchEtcEffectUnitWidget::masterLineWithoutSend()
{
    PerformancePage page;
    // Emitted on the editor rather than called on the unit, so the wiring between the two is
    // tested as well.
    Q_EMIT page.editor.masterDspLineChangedFromExternal(true);
    QCOMPARE(page.value(kMasterLineId), QStringLiteral("DSP"));
    QVERIFY(page.ui().lineSelect->state());
    QCOMPARE(page.undoSteps(), 0);

    // Changes the tone on the instrument under the open page. The unit must judge the line by what
    // the instrument holds now, not by what held at the first change.
    m_rig.instrument().setParameter(PS::Patch, kEtcEffectToneId, 0, 629);
    m_rig.instrument().setParameter(PS::Tone, kEtcEffectTimbreTypeId, 0, kEtcEffectSoloSynthTimbreType);
    page.unit()->setDspLineWithoutSend(false);
    QVERIFY(page.ui().lineSelect->state());
    QCOMPARE(page.undoSteps(), 0);
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
    // Sending and undo recording must be enabled again after the silent changes, or the user's
    // next edit would be neither sent nor undoable.
    QCOMPARE(page.container.sendBlock(), 0);
    QVERIFY(!page.editor.undoBuffer()->isSuspended());
}

void TestPatchEtcEffectUnitWidget::masterLineKeepsLampWithoutAnswer()
{
    PerformancePage page;
    kez::dman::comm::AbstractCommand::setDefaultParameterReplyTimeout(kEtcEffectShortReplyTimeoutMs);
    qztest::InstrumentFaults faults;
    // Set after the page is built, so the missing answer meets just the line change. Without the
    // tone the unit keeps both lamp and stored line as they were.
    faults.silentParameters = {kEtcEffectToneId};
    m_rig.instrument().setFaults(faults);
    page.unit()->setDspLineWithoutSend(true);
    QVERIFY(!page.ui().lineSelect->state());
    QCOMPARE(page.value(kMasterLineId), QStringLiteral("Chorus"));
}

void TestPatchEtcEffectUnitWidget::masterLineToggleIsOneStep()
{
    PerformancePage page;
    page.ui().lineSelect->click();
    QCOMPARE(page.value(kMasterLineId), QStringLiteral("DSP"));
    QCOMPARE(page.undoSteps(), 1);
    auto *step = dynamic_cast<EditorPartsUndoBufferItem *>(page.editor.undoBuffer()->current());
    QVERIFY(step);
    // The step is expected to start with the lamp and to go on with the linked parts of the part
    // units, in part order.
    QList<EditorPartsMixin *> expected{page.ui().lineSelect};
    for (const PatchPartUnitWidget *unit : page.editor.partUnits())
        expected += unit->dspLineLinkedParts();
    QCOMPARE(step->entries.size(), 13);
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(step->entries.at(i).part, expected.at(i));
    // A single undo has to take back the whole group, as the click made one step.
    page.editor.undoCurrentData();
    QCOMPARE(page.value(kMasterLineId), QStringLiteral("Chorus"));
    QVERIFY(!page.ui().lineSelect->state());
}

void TestPatchEtcEffectUnitWidget::formAndEffectTab()
{
    PerformancePage page;
    Ui::PatchEtcEffectUnitWidget &ui = page.ui();
    // The list keeps the value and its binding but stays hidden; the user sees the button in its
    // place.
    QVERIFY(ui.dspSetup->isHidden());
    QCOMPARE(ui.dspSelect->font().family(), QStringLiteral("MS Gothic"));
    QCOMPARE(ui.dspSelect->font().styleHint(), QFont::TypeWriter);
    QCOMPARE(ui.dspSelect->minimumSize(), QSize(100, 40));
    QCOMPARE(ui.dspSelect->maximumSize(), QSize(100, 40));
    QVERIFY(ui.lineSelect->checkTimbreType);
    QCOMPARE(ui.lowGain->pageStep(), 1);
    QCOMPARE(ui.lowGain->tickPosition(), QSlider::TicksBothSides);
    const QList<QWidget *> controls{ui.revType, ui.revLevel, ui.revTime, ui.choLevel, ui.choRate, ui.choSendRev,
                                    ui.lineSelect, ui.dspSelect, ui.dspSetup, ui.lowGain, ui.lowFreq, ui.mid1Gain,
                                    ui.mid1Freq, ui.mid2Gain, ui.mid2Freq, ui.highGain, ui.highFreq,
                                    ui.masterEqOnOff};
    // The hidden list belongs to the expected order too, directly after its button.
    QCOMPARE(tedtest::focusOrderOf(controls), controls);

    // Picks the named user area, so that the grabbed picture shows a button with two lines.
    page.ui().dspSetup->setCurrentIndex(101);
    auto *tabs = page.editor.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    tabs->setCurrentWidget(page.editor.findChild<QWidget *>(QStringLiteral("tabEffect")));
    page.editor.resize(760, 420);
    page.editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.editor));
    QVERIFY(page.unit()->isVisible());
    QVERIFY(!tedtest::saveGrab(page.editor, QStringLiteral("patcheffectunit")).isEmpty());
}

// The test class is declared in a .cpp file, so the moc output has to be included here, after the
// class definition.
QTEST_MAIN(TestPatchEtcEffectUnitWidget)
#include "tst_patchetceffectunitwidget.moc"
