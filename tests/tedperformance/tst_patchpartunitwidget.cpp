/*
 * Drives the four part units of the performance page and compares four things after each action:
 * the widgets, the values in the container, the undo steps and the parameter messages the test
 * instrument heard. One instrument rig serves all tests and is reset before each of them, while
 * each test builds its own page. Tests of user edits work through the controls and expect messages
 * and undo steps. Tests of values coming from outside emit the page's signals or call the
 * WithoutSend methods, and expect the value to be applied with no message, no undo step and no
 * copy to linked parts.
 */
#include "abstractcommand.h"
#include "dsplineselectbutton.h"
#include "editorpartsdial2.h"
#include "editorpartsslider.h"
#include "editorpartsundobufferitem.h"
#include "editortesthost.h"
#include "partssyncbutton.h"
#include "partssynchronizer.h"
#include "patcheditorwidget.h"
#include "patchpartunitwidget.h"
#include "performancepagehost.h"
#include "pslookupcombobox.h"
#include "samplingfunctions.h"
#include "psdatacontainer.h"
#include "psparameterattrib.h"
#include "ui_patchpartunitwidget.h"
#include "undobuffer.h"

#include <QListView>
#include <QTest>

using namespace kez::ted::gui;
using kez::ted::data::PsDataContainer;
namespace PS = kez::dman::sysex::PS;

namespace {

constexpr int kToneId = 105;
constexpr int kFineTuneId = 106;
constexpr int kVolumeId = 108;
constexpr int kPanId = 110;
constexpr int kReverbId = 112;
constexpr int kLineSelectId = 114;
constexpr int kZoneEnableId = 184;
constexpr int kKeyLowId = 185;
constexpr int kKeyHighId = 186;
constexpr int kTimbreTypeId = 6;
constexpr int kSoloSynthTimbreType = 5;
// Keeps the test with a silent instrument short, as its query has to run into the timeout.
constexpr int kShortReplyTimeoutMs = 300;

// The page with access to its part units.
struct ZonePageHost : tedtest::ShownPerformancePage
{
    // Parts count from 0 here and in the container, while the titles count from 1: unit(0) is
    // "Zone 1".
    PatchPartUnitWidget *unit(int part) const { return editor.partUnits().at(part); }
    Ui::PatchPartUnitWidget &ui(int part) const { return *unit(part)->ui(); }
    // Writes straight into the container, past the controls. The tests follow it with
    // loadAllPartValues() where a control has to show the value, and they count on it sending no
    // message.
    void store(int id, int part, const QString &text) { container.setValueText(text, id, {ushort(part)}, 0, false); }
    // The entries of the last step, as (item, part, new value).
    QList<std::tuple<int, int, QString>> lastStep()
    {
        QList<std::tuple<int, int, QString>> entries;
        // The cast gives null when there is no current step or when the step is of another kind;
        // the list is then empty, so a comparison with expected entries fails instead of crashing.
        auto *item = dynamic_cast<EditorPartsUndoBufferItem *>(editor.undoBuffer()->current());
        if (!item)
            return entries;
        // The part number comes from the first block of the entry's part; value(0) falls back to 0
        // if the block list is empty. The new value is a text, as shown in the control, not a
        // number.
        for (const auto &entry : std::as_const(item->entries))
            entries.append({int(EditorPartsMixin::psIdOf(entry.part->widget())), entry.part->psBlock().value(0),
                            entry.newValue});
        return entries;
    }
    // Every counter a WithoutSend path touches is back where it was.
    bool guardsAreBack() const
    {
        // Covers the send block, the write block, the undo suspension and the synchronization
        // switch. A path that raises one of them and returns early without lowering it would leave
        // later edits unsent, unstored, without an undo step or uncopied, which no check of the
        // value itself would show. The switch is asked for through the class, not through this
        // page's synchronizer.
        return container.sendBlock() == 0 && container.writeBlock() == 0
            && !const_cast<PatchEditorWidget &>(editor).undoBuffer()->isSuspended()
            && PartsSynchronizer::isSynchronizationEnabled();
    }
};

QByteArray partMessage(int id, int part, int value)
{
    return tedtest::message(id, part, value);
}

} // namespace

class TestPatchPartUnitWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void fineTuneShowsItsOwnUnits_data();
    void fineTuneShowsItsOwnUnits();
    void fineTuneStoresItsOwnUnits_data();
    void fineTuneStoresItsOwnUnits();
    void everyFineTunePositionRoundTrips();
    void keyRangeStaysOrdered_data();
    void keyRangeStaysOrdered();
    void sharedPartsMakeOneStep_data();
    void sharedPartsMakeOneStep();
    void linkedUnitsCopyButKeepSynthTonesOnPartOne();
    void syncAllOffAndNames();
    void externalPartValueIsAppliedUnsent();
    void externalValuesOfOtherItemsChangeNothing();
    void dspLineWithoutSendOnPartOneOnly();
    void dspLineWithoutSendKeepsSoloSynthLit();
    void dspLineWithoutSendKeepsLampWithoutAnswer();
    void toneAreaWithoutSend();
    void copiedPartIsPastedIntoAnotherZone();
    void emptyClipboardOnlyReloads();
    void formOrderAndSizes();
    void zoneTabIsGrabbed();

private:
    // Started once and shared by all tests; what it has heard and how it is set up must not pass
    // from one to the next, hence the reset in init().
    tedtest::InstrumentRig m_rig;
};

void TestPatchPartUnitWidget::initTestCase()
{
    // A failure here makes Qt Test skip all test functions, so none of them runs without the rig.
    QVERIFY(m_rig.start());
}

void TestPatchPartUnitWidget::cleanupTestCase()
{
    m_rig.stop();
}

void TestPatchPartUnitWidget::init()
{
    // A failed reset skips the coming test function or row only; the next one tries again.
    QVERIFY(m_rig.reset());
}

// The container holds 0 to 1023 with the centre at 512, the dial shows -99 to 99. That is 1024
// stored values on 199 positions, so several stored values share a position. A number past the end
// is held at the top position, and a text that is no number lands on the lowest.
void TestPatchPartUnitWidget::fineTuneShowsItsOwnUnits_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("shown");
    QTest::newRow("centre") << "512" << 0;
    QTest::newRow("lowest") << "0" << -99;
    QTest::newRow("highest") << "1023" << 99;
    QTest::newRow("937") << "937" << 83;
    QTest::newRow("past the end") << "5000" << 99;
    QTest::newRow("no number") << "abc" << -99;
}

void TestPatchPartUnitWidget::fineTuneShowsItsOwnUnits()
{
    QFETCH(QString, stored);
    ZonePageHost host;
    host.store(kFineTuneId, 1, stored);
    host.editor.loadAllPartValues();
    QTEST(host.ui(1).fineTune->value(), "shown");
    // A write back would damage the value, because the way back is not exact: 1023 shows as 99,
    // but position 99 stores 1018.
    QCOMPARE(host.value(kFineTuneId, 1), stored); // loading stores nothing back
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
}

// The lowest and highest positions store 5 and 1018, not 0 and 1023: the ends of the stored range
// can be loaded and shown, but moving the dial does not reach them.
void TestPatchPartUnitWidget::fineTuneStoresItsOwnUnits_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("stored");
    QTest::newRow("-99") << -99 << 5;
    QTest::newRow("0") << 0 << 512;
    QTest::newRow("99") << 99 << 1018;
}

void TestPatchPartUnitWidget::fineTuneStoresItsOwnUnits()
{
    QFETCH(int, shown);
    QFETCH(int, stored);
    ZonePageHost host;
    // The start value 300 differs from all three expected results, so a dial that stores nothing
    // fails each row.
    host.store(kFineTuneId, 2, QStringLiteral("300"));
    host.editor.loadAllPartValues();
    host.ui(2).fineTune->setValue(shown);
    QCOMPARE(host.value(kFineTuneId, 2), QString::number(stored));
    // Exactly one message, and it carries the stored number: position 99 goes out as 1018.
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{partMessage(kFineTuneId, 2, stored)});
    QCOMPARE(host.ui(2).fineTune->minimum(), -99);
    QCOMPARE(host.ui(2).fineTune->maximum(), 99);
}

void TestPatchPartUnitWidget::everyFineTunePositionRoundTrips()
{
    ZonePageHost host;
    EditorPartsDial2 *dial = host.ui(0).fineTune;
    for (int position = -99; position <= 99; ++position) {
        dial->setValue(position);
        // The reload makes the dial take its position from the stored value. Without it the dial
        // would just return what was set, and a rounding error between the two conversions, which
        // would move the dial by one on loading, would stay unnoticed.
        host.editor.loadAllPartValues();
        QCOMPARE(dial->value(), position);
    }
}

// A chosen note that crosses the other end is moved to one note beside it: with 60 to 72, low set
// to 74 becomes 71, and high set to 48 becomes 61. When the other end leaves no room, as with high
// on 0 or low on 127, the edited end goes back to its old note. A last column of 0 stands for no
// message and no undo step.
void TestPatchPartUnitWidget::keyRangeStaysOrdered_data()
{
    tedtest::addKeyRangeOrderColumns();
    QTest::newRow("low above high") << 60 << 72 << true << 74 << 71 << 72 << kKeyLowId;
    QTest::newRow("high below low") << 60 << 72 << false << 48 << 60 << 61 << kKeyHighId;
    QTest::newRow("low in order") << 60 << 72 << true << 65 << 65 << 72 << kKeyLowId;
    QTest::newRow("high on the first note") << 60 << 0 << true << 30 << 60 << 0 << 0;
    QTest::newRow("low on the last note") << 127 << 100 << false << 110 << 127 << 100 << 0;
}

void TestPatchPartUnitWidget::keyRangeStaysOrdered()
{
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(bool, editLow);
    QFETCH(int, chosen);
    QFETCH(int, lowAfter);
    QFETCH(int, highAfter);
    QFETCH(int, sentId);
    ZonePageHost host;
    // Key notes are stored as the texts of the list, so the index is turned into its text first.
    // The checks below rely on the container's number for a note being equal to its index in the
    // list.
    host.store(kKeyLowId, 1, host.ui(1).keyRangeLow->itemText(low));
    host.store(kKeyHighId, 1, host.ui(1).keyRangeHigh->itemText(high));
    host.editor.loadAllPartValues();
    // Counted after loading, so that only steps made by the edit itself are compared.
    const int stepsBefore = host.undoSteps();

    (editLow ? host.ui(1).keyRangeLow : host.ui(1).keyRangeHigh)->setCurrentIndex(chosen);

    QCOMPARE(host.container.value(kKeyLowId, {1}, 0), lowAfter);
    QCOMPARE(host.container.value(kKeyHighId, {1}, 0), highAfter);
    QCOMPARE(host.ui(1).keyRangeLow->currentIndex(), lowAfter);
    QCOMPARE(host.ui(1).keyRangeHigh->currentIndex(), highAfter);
    // Moving the edited end to another note must leave a real entry selected, not just a matching
    // number in the container.
    QVERIFY(!host.ui(1).keyRangeLow->currentText().isEmpty());
    QVERIFY(!host.ui(1).keyRangeHigh->currentText().isEmpty());
    // In the rows without room the edit is taken back, so neither the instrument nor the undo
    // buffer may notice it. The values and lists were already checked above.
    if (sentId == 0) {
        QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
        QCOMPARE(host.undoSteps(), stepsBefore);
        return;
    }
    const int sentValue = sentId == kKeyLowId ? lowAfter : highAfter;
    // One message for the end that was edited, with the corrected note: choosing 74 must send 71
    // and must not send 74 first.
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{partMessage(sentId, 1, sentValue)});
    QCOMPARE(host.undoSteps(), stepsBefore + 1);
    const QString sentText = (sentId == kKeyLowId ? host.ui(1).keyRangeLow : host.ui(1).keyRangeHigh)->currentText();
    QCOMPARE(host.lastStep(), (QList<std::tuple<int, int, QString>>{{sentId, 1, sentText}}));
}

// The ids and parts columns are read side by side, one pair for each entry of the undo step.
// Editing volume or pan of one unit records that parameter for all four parts. Switching the DSP
// line records the line together with volume, pan and reverb of the same part. The order of the
// entries is part of the expectation.
void TestPatchPartUnitWidget::sharedPartsMakeOneStep_data()
{
    QTest::addColumn<int>("editedId");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QList<int>>("parts");
    QTest::newRow("volume") << kVolumeId << QList<int>{kVolumeId, kVolumeId, kVolumeId, kVolumeId}
                            << QList<int>{0, 1, 2, 3};
    QTest::newRow("pan") << kPanId << QList<int>{kPanId, kPanId, kPanId, kPanId} << QList<int>{0, 1, 2, 3};
    QTest::newRow("dsp line") << kLineSelectId << QList<int>{kLineSelectId, kVolumeId, kPanId, kReverbId}
                              << QList<int>{1, 1, 1, 1};
}

void TestPatchPartUnitWidget::sharedPartsMakeOneStep()
{
    QFETCH(int, editedId);
    QFETCH(QList<int>, ids);
    QFETCH(QList<int>, parts);
    ZonePageHost host;
    Ui::PatchPartUnitWidget &ui = host.ui(1);
    if (editedId == kVolumeId)
        ui.volume->setValue(33);
    else if (editedId == kPanId)
        ui.pan->setValue(20);
    else
        ui.dsp->click();
    // The edit is the first thing done on a new page, so the total must be one, however many
    // entries the step holds.
    QCOMPARE(host.undoSteps(), 1);
    QList<int> stepIds;
    QList<int> stepParts;
    for (const auto &[id, part, value] : host.lastStep()) {
        stepIds.append(id);
        stepParts.append(part);
    }
    QCOMPARE(stepIds, ids);
    QCOMPARE(stepParts, parts);
    // One undo has to bring the edited parameter back to its default, which is what it held before
    // the edit because nothing was stored beforehand.
    host.editor.undoCurrentData();
    QCOMPARE(host.value(editedId, 1), host.container.defaultText(host.container.key(editedId, {1}, 0)));
}

// Follows one pair of linked units through a chain of edits, where each check builds on the values
// the earlier ones left. Part 2 takes over 919, then keeps it while part 1 moves on to 629.
void TestPatchPartUnitWidget::linkedUnitsCopyButKeepSynthTonesOnPartOne()
{
    ZonePageHost host;
    host.unit(0)->setSyncButtonState(true);
    host.unit(1)->setSyncButtonState(true);

    // The tone list of the page holds the tone numbers at their own index.
    host.ui(0).tone->setCurrentIndex(919);
    QCOMPARE(host.value(kToneId, 1), QStringLiteral("919"));
    QCOMPARE(host.ui(1).tone->currentText(), QStringLiteral("919"));
    host.ui(0).tone->setCurrentIndex(629); // a solo-synth tone stays on part 1
    QCOMPARE(host.value(kToneId, 0), QStringLiteral("629"));
    QCOMPARE(host.value(kToneId, 1), QStringLiteral("919"));
    host.ui(0).volume->setValue(44);
    QCOMPARE(host.value(kVolumeId, 1), QStringLiteral("44"));
    QCOMPARE(host.value(kVolumeId, 2), QStringLiteral("100")); // unit 3 is not linked
    // Part 1 still holds 629 from the step above. Moving it to 0 first makes the copy from part 2
    // visible; otherwise the last two checks would pass without one.
    host.ui(0).tone->setCurrentIndex(0);
    host.ui(1).tone->setCurrentIndex(629); // from part 2 it is copied
    QCOMPARE(host.value(kToneId, 0), QStringLiteral("629"));
    QCOMPARE(host.ui(0).tone->currentText(), QStringLiteral("629"));
}

void TestPatchPartUnitWidget::syncAllOffAndNames()
{
    ZonePageHost host;
    QList<PartsSyncButton *> buttons = host.editor.syncButtons();
    QCOMPARE(buttons.size(), 4);
    for (int part = 0; part < 4; ++part) {
        QCOMPARE(buttons.at(part), host.unit(part)->syncButton());
        // The group name is the part number counted from 0. The synchronizer is asked for its
        // state under the same name below, so both have to use one numbering.
        QCOMPARE(buttons.at(part)->groupName(), QString::number(part));
        QCOMPARE(host.ui(part).partGroupBox->title(), QStringLiteral("Zone %1").arg(part + 1));
        QCOMPARE(host.ui(part).syncButtonBase->layout()->itemAt(1)->widget(), buttons.at(part));
        host.unit(part)->setSyncButtonState(true);
    }
    for (int part = 0; part < 4; ++part)
        QVERIFY(host.editor.partsSynchronizer()->syncState(QString::number(part)));
    // Called by name through the meta object, so renaming the method still compiles and shows up
    // here as a failed call. The button of one unit has to switch off all four, in the buttons as
    // well as in the synchronizer.
    QVERIFY(QMetaObject::invokeMethod(buttons.at(2), "syncAllOff"));
    for (int part = 0; part < 4; ++part) {
        QVERIFY(!buttons.at(part)->state());
        QVERIFY(!host.editor.partsSynchronizer()->syncState(QString::number(part)));
    }
    QVERIFY(QMetaObject::invokeMethod(buttons.at(0), "syncAllOn"));
    QVERIFY(buttons.at(3)->state());
}

// Links all four units first, so that a volume of 90 arriving for part 3 would spread if it were
// treated as an edit. The other parts have to stay at 100.
void TestPatchPartUnitWidget::externalPartValueIsAppliedUnsent()
{
    ZonePageHost host;
    for (int part = 0; part < 4; ++part)
        host.unit(part)->setSyncButtonState(true);
    Q_EMIT host.editor.part1234ChangedFromExternal(2, kVolumeId, QStringLiteral("90"));
    for (int part = 0; part < 4; ++part)
        QCOMPARE(host.value(kVolumeId, part), part == 2 ? QStringLiteral("90") : QStringLiteral("100"));
    QCOMPARE(host.ui(2).volume->value(), 90);
    QCOMPARE(host.undoSteps(), 0);
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
    // Values from outside come in stored units, so 1018 has to pass through the same conversion as
    // a loaded value and end at position 99.
    Q_EMIT host.editor.part1234ChangedFromExternal(1, kFineTuneId, QStringLiteral("1018"));
    QCOMPARE(host.ui(1).fineTune->value(), 99);
    QVERIFY(host.guardsAreBack());
}

void TestPatchPartUnitWidget::externalValuesOfOtherItemsChangeNothing()
{
    ZonePageHost host;
    Q_EMIT host.editor.part1234ChangedFromExternal(0, kZoneEnableId, QStringLiteral("0"));
    Q_EMIT host.editor.part1234ChangedFromExternal(0, kKeyLowId, QStringLiteral("C  4"));
    // Part 4 is one past the last unit, as parts run from 0 to 3. The two signals before it name a
    // valid part, but parameters that this path does not take.
    Q_EMIT host.editor.part1234ChangedFromExternal(4, kVolumeId, QStringLiteral("1"));
    // An empty list also means that building and loading the page has stored nothing by itself.
    QCOMPARE(host.container.entries(QStringLiteral(".")), QList<PsDataContainer::Entry>()); // nothing stored
    QVERIFY(host.ui(0).zoneEnable->state());
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
    QCOMPARE(host.undoSteps(), 0);
}

void TestPatchPartUnitWidget::dspLineWithoutSendOnPartOneOnly()
{
    ZonePageHost host;
    // These go to the instrument and not to the container, because the timbre type is asked from
    // the instrument when the line is switched. Tone 919 with type 0 is the plain case in which
    // the lamp may follow the given state.
    m_rig.instrument().setParameter(PS::Patch, kToneId, 0, 919);
    m_rig.instrument().setParameter(PS::Tone, kTimbreTypeId, 0, 0);
    // The call on units 2 to 4 must do nothing at all, neither on their own part nor on part 1.
    for (int part = 1; part < 4; ++part)
        host.unit(part)->setPart1DspLineWithoutSend(true);
    for (int part = 0; part < 4; ++part)
        QCOMPARE(host.value(kLineSelectId, part), QStringLiteral("0"));
    Q_EMIT host.editor.part1DspLineChangedFromExternal(true);
    QCOMPARE(host.value(kLineSelectId, 0), QStringLiteral("1"));
    QVERIFY(host.ui(0).dsp->state());
    QCOMPARE(host.undoSteps(), 0);
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
    QVERIFY(host.guardsAreBack());
}

// With the solo-synth timbre type on part 1, a request to switch the line off is not followed:
// after true and then false the lamp is still lit and the stored value is still 1.
void TestPatchPartUnitWidget::dspLineWithoutSendKeepsSoloSynthLit()
{
    ZonePageHost host;
    m_rig.instrument().setParameter(PS::Patch, kToneId, 0, 629);
    m_rig.instrument().setParameter(PS::Tone, kTimbreTypeId, 0, kSoloSynthTimbreType);
    host.unit(0)->setPart1DspLineWithoutSend(true);
    host.unit(0)->setPart1DspLineWithoutSend(false);
    QVERIFY(host.ui(0).dsp->state());
    QCOMPARE(host.value(kLineSelectId, 0), QStringLiteral("1"));
    QCOMPARE(host.undoSteps(), 0);
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
    QVERIFY(host.guardsAreBack());
}

void TestPatchPartUnitWidget::dspLineWithoutSendKeepsLampWithoutAnswer()
{
    m_rig.instrument().setParameter(PS::Tone, kTimbreTypeId, 0, 0); // the lamp loads unlit
    ZonePageHost host;
    QVERIFY(!host.ui(0).dsp->state());
    kez::dman::comm::AbstractCommand::setDefaultParameterReplyTimeout(kShortReplyTimeoutMs);
    qztest::InstrumentFaults faults;
    faults.silentParameters = {kToneId};
    // Set after the page is built, so loading still gets its answers and only the later queries
    // meet the silence.
    m_rig.instrument().setFaults(faults);
    // -1 stands for no answer. The timbre type is then unknown, and the call below has to leave
    // the lamp and the stored value as they were, even though it asks for on.
    QCOMPARE(queryPart1TimbreType(), -1);
    host.unit(0)->setPart1DspLineWithoutSend(true);
    QVERIFY(!host.ui(0).dsp->state());
    QCOMPARE(host.value(kLineSelectId, 0), QStringLiteral("0"));
    QCOMPARE(host.undoSteps(), 0);
    QVERIFY(host.guardsAreBack());
}

void TestPatchPartUnitWidget::toneAreaWithoutSend()
{
    ZonePageHost host;
    host.unit(0)->setSyncButtonState(true);
    host.unit(1)->setSyncButtonState(true);
    Q_EMIT host.editor.part1ToneAreaChangedFromExternal(919);
    QCOMPARE(host.value(kToneId, 0), QStringLiteral("919"));
    QCOMPARE(host.value(kToneId, 1), QStringLiteral("0")); // not copied to the linked part
    // Three calls that must be ignored: one on a unit other than part 1, then the two indexes just
    // outside the list, -1 and count(). Part 1 keeps 919 and part 2 keeps 0.
    host.unit(1)->setPart1ToneAreaWithoutSend(5); // part 1 only
    host.unit(0)->setPart1ToneAreaWithoutSend(-1);
    host.unit(0)->setPart1ToneAreaWithoutSend(host.ui(0).tone->count());
    QCOMPARE(host.value(kToneId, 0), QStringLiteral("919"));
    QCOMPARE(host.value(kToneId, 1), QStringLiteral("0"));
    QCOMPARE(host.undoSteps(), 0);
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
    QVERIFY(host.guardsAreBack());
}

// Copies the twelve parameters 104 to 115 from zone 1 to zone 2 through the menu actions. The key
// range lies outside that group and has to stay with its zone.
void TestPatchPartUnitWidget::copiedPartIsPastedIntoAnotherZone()
{
    ZonePageHost host;
    for (int id = 104; id <= 115; ++id) {
        // Each away from its default: a switch flipped, a level one below its top.
        const PsParameterAttrib &attrib = PsGetParameterAttrib(PS::Patch, id);
        // A value left at its default would look the same on both zones even if it were not
        // pasted. A switch with default 1 becomes 0; volume ends at 126, one below its top of 127.
        const int value = attrib.max == 1 ? 1 - int(attrib.defaultValue) : int(attrib.max) - 1;
        host.store(id, 0, QString::number(id == kToneId ? 919 : value));
    }
    host.store(kKeyLowId, 0, QStringLiteral("C  2"));
    host.store(kKeyLowId, 1, QStringLiteral("C  3"));
    host.editor.loadAllPartValues();
    QAction *copy = tedtest::actionWithText(host.unit(0)->actions(), QStringLiteral("Copy Zone 1"));
    QAction *paste = tedtest::actionWithText(host.unit(1)->actions(), QStringLiteral("Paste Zone 2"));
    QVERIFY(copy && paste);
    copy->trigger();
    paste->trigger();

    QList<QByteArray> expected;
    for (int id = 104; id <= 115; ++id) {
        QCOMPARE(host.value(id, 1), host.value(id, 0));
        expected.append(partMessage(id, 1, host.container.value(id, {0}, 0)));
    }
    QList<QByteArray> heard = m_rig.heardParameters();
    // Sorting leaves the order of sending open but still counts the messages: one missing, doubled
    // or extra message makes the lists differ.
    std::sort(heard.begin(), heard.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(heard, expected);
    QCOMPARE(host.value(kKeyLowId, 1), QStringLiteral("C  3"));
    // All twelve values go back with a single undo.
    QCOMPARE(host.undoSteps(), 1);
    QCOMPARE(host.ui(1).tone->currentText(), QStringLiteral("919"));
    QCOMPARE(host.ui(1).volume->value(), 126);
}

void TestPatchPartUnitWidget::emptyClipboardOnlyReloads()
{
    ZonePageHost host;
    // No load follows this store, so the 12 expected on the slider below is what the paste action
    // has to bring by reloading.
    host.store(kVolumeId, 2, QStringLiteral("12"));
    QAction *paste = tedtest::actionWithText(host.unit(2)->actions(), QStringLiteral("Paste Zone 3"));
    QVERIFY(paste);
    paste->trigger();
    QCOMPARE(host.ui(2).volume->value(), 12);
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
    QCOMPARE(host.undoSteps(), 0);
}

void TestPatchPartUnitWidget::formOrderAndSizes()
{
    ZonePageHost host;
    host.editor.show();
    Ui::PatchPartUnitWidget &ui = host.ui(0);
    const QList<QWidget *> controls{
        ui.zoneEnable,  ui.toneSelect,   ui.tone,         ui.fineTune,     ui.dsp,          ui.reverbSend,
        ui.chorusSend,  ui.pan,          ui.volume,       ui.keyRangeLow,  ui.keyRangeHigh, ui.bendRangeLow,
        ui.bendRangeHigh, ui.octaveShift, ui.transpose,   ui.knob1Enable,  ui.knob2Enable,  ui.knob3Enable,
        ui.knob4Enable, ui.phraseEnable, ui.wheelEnable,  ui.bendEnable,   ui.pedalEnable,  ui.arpeggioEnable};
    // The list is both the set of controls to follow and the order expected, so a new control has
    // to be entered at its place in the tab order. The tone select button belongs to it although
    // it is hidden.
    QCOMPARE(tedtest::focusOrderOf(controls), controls);
    QVERIFY(ui.toneSelect->isHidden());
    QCOMPARE(ui.dsp->width(), 40);
    QVERIFY(ui.dsp->height() >= 20 && ui.dsp->height() <= 28);
    for (QWidget *button : {static_cast<QWidget *>(ui.knob1Enable), static_cast<QWidget *>(ui.knob2Enable),
                            static_cast<QWidget *>(ui.knob3Enable), static_cast<QWidget *>(ui.knob4Enable),
                            static_cast<QWidget *>(ui.phraseEnable), static_cast<QWidget *>(ui.wheelEnable),
                            static_cast<QWidget *>(ui.bendEnable), static_cast<QWidget *>(ui.pedalEnable),
                            static_cast<QWidget *>(ui.arpeggioEnable)})
        QCOMPARE(button->size(), QSize(30, 20));
    QVERIFY(ui.tone->width() >= 80);
    const QSize toneHint = ui.tone->sizeHint();
    // A very long entry must not widen the box's size hint, or one long tone name would push the
    // layout of the unit apart. The hint is therefore taken before and after.
    ui.tone->addItem(QString(40, QLatin1Char('W')));
    QVERIFY(ui.tone->sizeHint().width() <= toneHint.width());
    const QSize boxSize = ui.partGroupBox->size();
    host.unit(0)->resize(host.unit(0)->width() + 50, host.unit(0)->height() + 200);
    // Lets the pending layout events run; without it the box could still have its old size merely
    // because nothing had been laid out yet.
    QCoreApplication::processEvents();
    QCOMPARE(ui.partGroupBox->size(), boxSize);

    const QFont keyFont = ui.keyRangeLow->font();
    // QFont::family() returns the family that was asked for, so this also holds on a system where
    // the font is not installed. The candidate list is checked separately because a popup can
    // carry a font of its own.
    QCOMPARE(keyFont.family(), QStringLiteral("MS Gothic"));
    QCOMPARE(keyFont.styleHint(), QFont::TypeWriter);
    QCOMPARE(keyFont.styleStrategy(), QFont::PreferDefault);
    QCOMPARE(ui.keyRangeHigh->font().family(), QStringLiteral("MS Gothic"));
    QCOMPARE(ui.keyRangeHigh->candidateList()->font().family(), QStringLiteral("MS Gothic"));
    QCOMPARE(ui.tone->category(), int(PS::Tone));
    // Only part 1 is tied to the timbre type; the button of another unit must not ask for it.
    QVERIFY(ui.dsp->checkTimbreType);
    QVERIFY(!host.ui(1).dsp->checkTimbreType);
}

void TestPatchPartUnitWidget::zoneTabIsGrabbed()
{
    ZonePageHost host;
    host.store(kToneId, 0, QStringLiteral("919"));
    host.store(kFineTuneId, 1, QStringLiteral("700"));
    host.editor.loadAllPartValues();
    host.editor.resize(760, 560);
    host.editor.show();
    // Waits until the window system has exposed the window, so the picture is taken of a page that
    // is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&host.editor));
    QVERIFY(!tedtest::saveGrab(host.editor, QStringLiteral("patchpartunits")).isEmpty());
}

// Supplies main() with an application object for the widgets. The moc file has to be included
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestPatchPartUnitWidget)
#include "tst_patchpartunitwidget.moc"
