/*
 * Tests the strips of a mixer page against a simulated instrument that records the messages it
 * receives. A test builds a ShownMixerPage, then moves a strip's control, answers its tone dialog
 * or emits one of the editor's external-change signals, and compares the stored value, the control
 * shown, the undo steps or the messages heard. The rig is shared by the whole class, and init()
 * puts it back into a known state beforehand. Reading the heard messages also empties the record,
 * so an extra read discards what came before. Parts count from 0, so index 8 is part 9.
 */
#include "dsplineselectbutton.h"
#include "abstractcommand.h"
#include "datacategory.h"
#include "editdataselector.h"
#include "editorpartsdial2.h"
#include "editorpartsilluminatedswitchbutton.h"
#include "editorpartsslider.h"
#include "mixerpagehost.h"
#include "modalanswerer.h"
#include "partssyncbutton.h"
#include "partssynchronizer.h"
#include "pslookupcombobox.h"
#include "tonearealabel.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

using namespace kez::ted::gui;
using kez::ped::gui::EditDataSelector;
namespace PS = kez::dman::sysex::PS;

namespace {

constexpr int kStripMasterLineId = 4;
constexpr int kStripPartEnableId = 104;
constexpr int kStripToneId = 105;
constexpr int kStripCoarseTuneId = 107;
constexpr int kStripVolumeId = 108;
constexpr int kStripPanId = 110;
constexpr int kStripChorusId = 111;
constexpr int kStripReverbId = 112;
constexpr int kStripLineId = 114;
// Looked up under PS::Tone, whereas kStripToneId is looked up under PS::Patch; a number means
// nothing without its category.
constexpr int kStripTimbreTypeId = 6;
// A value of the timbre type parameter, not a parameter number like its neighbours.
constexpr int kStripSoloSynthTimbreType = 5;
// Looked up under PS::System. A tone chosen in the dialog is applied only if the instrument
// answers the read of this parameter and allows a session.
constexpr int kStripBulkSessionId = 40;
constexpr int kStripShortReplyTimeoutMs = 300;

// The dialog's answer: the entry of `selection`, then OK.
ModalAnswerer<EditDataSelector>::Answer chooseStripTone(int memType, int category, int number)
{
    // Captures by copy, because the answer runs only when the dialog opens, long after this
    // function has returned.
    return [=](EditDataSelector *dialog) {
        const EditDataSelector::Selection wanted{memType, category, number, QString()};
        dialog->setSelection(&wanted);
        // The button is found by its object name, so renaming it in the dialog makes findChild
        // return null here.
        dialog->findChild<QPushButton *>(QStringLiteral("ok"))->click();
    };
}

// The performance messages among those heard: reading a user tone's name
// for the tone button talks to the instrument in system messages too.
QList<QByteArray> performanceMessagesOf(const QList<QByteArray> &heard)
{
    // Two messages that differ in nothing but the category; comparing them shows where the
    // category ends without writing the message layout down here.
    const QByteArray patch = tedtest::parameterMessage(PS::Patch, 0, {}, 0, 0);
    const QByteArray other = tedtest::parameterMessage(PS::Patch + 1, 0, {}, 0, 0);
    qsizetype categoryEnd = 0;
    // Stops at the first differing byte, which is the one that tells PS::Patch from its neighbour.
    // If that byte were at index 7, categoryEnd would be 7 and the prefix compared below 8 bytes
    // long.
    while (categoryEnd < patch.size() && patch.at(categoryEnd) == other.at(categoryEnd))
        ++categoryEnd;
    QList<QByteArray> kept;
    for (const QByteArray &message : heard) {
        // The + 1 takes in the differing byte itself; without it a message of the neighbouring
        // category would pass too. A message shorter than the prefix cannot match and is dropped.
        if (message.left(categoryEnd + 1) == patch.left(categoryEnd + 1))
            kept.append(message);
    }
    return kept;
}

} // namespace

class TestMixerPartUnitWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void dspLineGroup_data();
    void dspLineGroup();
    void undoRestoresTheLineAndReportsPartOne();
    void partsOneToFourAreMirrored();
    void partOneToneAndLineFromElsewhere();
    void partOneToneSentIsAnnounced();
    void toneSelection_data();
    void toneSelection();
    void toneSelectionOffersTimbresToPartOneOnly();
    void toneOfNoTimbreOpensOnPcmTones();
    void toneSelectionRefusedOrCancelled();
    void toneButtonShowsLabelAndName();

private:
    // Started once for all tests and reset before each test function and data row, so nothing set
    // on the instrument needs undoing at the end of a test.
    tedtest::InstrumentRig m_rig;
};

void TestMixerPartUnitWidget::initTestCase()
{
    // If the rig does not start, this failure makes Qt Test skip all the test functions instead of
    // letting them fail one by one.
    QVERIFY(m_rig.start());
}

void TestMixerPartUnitWidget::cleanupTestCase()
{
    m_rig.stop();
}

void TestMixerPartUnitWidget::init()
{
    QVERIFY(m_rig.reset());
    // State 1 lets a chosen tone be applied; the refusal test sets it to 0 for itself.
    m_rig.instrument().setBulkSessionState(1);
    // Any type but kStripSoloSynthTimbreType would do: with that one, part 0's line lamp stays lit
    // even when the line is switched off.
    m_rig.instrument().setParameter(PS::Tone, kStripTimbreTypeId, 0, 0);
}

// The edit column picks the branch in the test: "join" clicks a further strip onto the line,
// "volume" moves the volume, and other text moves the chorus send. The join row returns early and
// does not use copied.
void TestMixerPartUnitWidget::dspLineGroup_data()
{
    QTest::addColumn<bool>("master");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("copied");
    QTest::newRow("volume on the line") << true << "volume" << true;
    QTest::newRow("chorus send is not linked") << true << "chorus" << false;
    QTest::newRow("master line off") << false << "volume" << false;
    QTest::newRow("part 9 joins the line") << true << "join" << true;
}

// Parts 1 and 4 are on the line and part 1 is the one edited. Linked values such as the volume
// must reach part 4, but only while the master line is on.
void TestMixerPartUnitWidget::dspLineGroup()
{
    QFETCH(bool, master);
    QFETCH(QString, edit);
    QFETCH(bool, copied);
    tedtest::ShownMixerPage host;
    host.container.setValue(master ? 1 : 0, kStripMasterLineId, {}, 0, false);
    host.putOnLine({1, 4});
    host.store(kStripVolumeId, 1, 70);
    host.store(kStripPanId, 1, 30);
    host.store(kStripReverbId, 1, 90);
    // The values above were stored behind the widgets' back, so the strips have to load them
    // before a control is touched.
    host.editor.loadAllPartValues();

    if (edit == QLatin1String("join")) {
        host.stripUi(8).dsp->click();
        // Only the line switch itself is sent. The volume, pan and reverb that part 8 takes over
        // from the line change the stored values without a message of their own.
        QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{tedtest::message(kStripLineId, 8, 1)});
        QCOMPARE(host.value(kStripVolumeId, 8), 70);
        QCOMPARE(host.value(kStripPanId, 8), 30);
        QCOMPARE(host.value(kStripReverbId, 8), 90);
        QCOMPARE(host.stripUi(8).volume->value(), 70);
        return;
    }
    const int id = edit == QLatin1String("volume") ? kStripVolumeId : kStripChorusId;
    // Read before the edit, because the rows that expect no copy compare part 4 with its own
    // earlier value, not with a fixed number.
    const int before = host.value(id, 4);
    if (id == kStripVolumeId)
        host.stripUi(1).volume->setValue(55);
    else
        host.stripUi(1).chorusSend->setValue(55);
    // One message, for the part that was moved, even in the row where part 4 follows: the copy to
    // the other line parts is not sent.
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{tedtest::message(id, 1, 55)});
    QCOMPARE(host.value(id, 1), 55);
    QCOMPARE(host.value(id, 4), copied ? 55 : before);
    if (id == kStripVolumeId)
        QCOMPARE(host.stripUi(4).volume->value(), copied ? 55 : before);
    QCOMPARE(host.value(id, 2), host.value(id, 3)); // off the line
}

// A volume move on the line counts as one step, so a single undo must bring back both parts, 55 to
// 100, along with part 4's slider.
void TestMixerPartUnitWidget::undoRestoresTheLineAndReportsPartOne()
{
    tedtest::ShownMixerPage host;
    host.container.setValue(1, kStripMasterLineId, {}, 0, false);
    host.putOnLine({1, 4});
    host.editor.loadAllPartValues();
    host.stripUi(1).volume->setValue(55);
    QCOMPARE(host.value(kStripVolumeId, 4), 55);
    host.editor.undoCurrentData();
    QCOMPARE(host.value(kStripVolumeId, 1), 100);
    QCOMPARE(host.value(kStripVolumeId, 4), 100);
    QCOMPARE(host.stripUi(4).volume->value(), 100);

    // Created only now, so that it counts just the switching of part 0 and nothing from the edit
    // and undo above.
    QSignalSpy toneSpy(&host.editor, &MixerEditorWidget::dspStateChangedForTone);
    host.stripUi(0).dsp->click();
    // Part 0 joins after the undo, so it takes over the restored 100 and not 55.
    QCOMPARE(host.value(kStripVolumeId, 0), 100);
    host.editor.undoCurrentData();
    QCOMPARE(host.value(kStripLineId, 0), 0);
    // One report for the click and one for the undo: taking back the switch must be announced with
    // false, or a listener would go on believing that part 0 is on the line.
    QCOMPARE(toneSpy.size(), 2);
    QCOMPARE(toneSpy.at(0).at(0).toBool(), true);
    QCOMPARE(toneSpy.at(1).at(0).toBool(), false);
}

// Covers both directions for parts 0 to 3: a change on the strip is reported by the page, and a
// change from outside is taken over quietly. Parts from 4 on are left out both ways.
void TestMixerPartUnitWidget::partsOneToFourAreMirrored()
{
    tedtest::ShownMixerPage host;
    QSignalSpy stripSpy(host.strip(2), &MixerPartUnitWidget::part1234Changed);
    QSignalSpy pageSpy(&host.editor, &MixerEditorWidget::part1234ChangedFromInternal);
    host.stripUi(2).partOnOff->click();
    QCOMPARE(stripSpy.size(), 1);
    // The arguments are part, parameter number and the new value as text; the text is read after
    // the click, so it already holds the switched state.
    QCOMPARE(stripSpy.at(0), (QList<QVariant>{2u, uint(kStripPartEnableId), host.container.valueText(kStripPartEnableId, {2}, 0)}));
    QCOMPARE(pageSpy.size(), 1);
    QCOMPARE(pageSpy.at(0), stripSpy.at(0));
    host.stripUi(4).partOnOff->click();
    QCOMPARE(pageSpy.size(), 1);
    // Throws away the messages of the two clicks, so that the check further down hears only what
    // the external changes cause.
    m_rig.heardParameters();

    // With both sync buttons on, an edit of part 0 could spread to part 1. The volume from outside
    // must not, hence the check that part 1 stays at 100.
    host.strip(0)->setSyncButtonState(true);
    host.strip(1)->setSyncButtonState(true);
    const int steps = host.undoSteps();
    // The coarse tune is not among the values taken over from outside, so part 0 keeps 64 while
    // the volume that follows is accepted.
    Q_EMIT host.editor.part1234ChangedFromExternal(0, kStripCoarseTuneId, QStringLiteral("70"));
    QCOMPARE(host.value(kStripCoarseTuneId, 0), 64);
    Q_EMIT host.editor.part1234ChangedFromExternal(0, kStripVolumeId, QStringLiteral("90"));
    QCOMPARE(host.value(kStripVolumeId, 0), 90);
    QCOMPARE(host.stripUi(0).volume->value(), 90);
    QCOMPARE(host.value(kStripVolumeId, 1), 100);
    QCOMPARE(host.undoSteps(), steps);
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
    Q_EMIT host.editor.part1234ChangedFromExternal(5, kStripVolumeId, QStringLiteral("10"));
    QCOMPARE(host.value(kStripVolumeId, 5), 100);
}

// The quiet setters act on strip 0 alone. Strip 1 is called with the same values to show that it
// ignores them.
void TestMixerPartUnitWidget::partOneToneAndLineFromElsewhere()
{
    tedtest::ShownMixerPage host;
    // The instrument gets the tone and its timbre type before the signal, so that it agrees with
    // the page when the strip looks up what kind of tone part 0 has.
    m_rig.instrument().setParameter(PS::Patch, kStripToneId, 0, 629);
    m_rig.instrument().setParameter(PS::Tone, kStripTimbreTypeId, 0, kStripSoloSynthTimbreType);
    Q_EMIT host.editor.part1ToneAreaChangedFromExternal(629);
    QCOMPARE(host.value(kStripToneId, 0), 629);
    host.strip(1)->setPart1ToneAreaWithoutSend(629);
    QCOMPARE(host.value(kStripToneId, 1), 0);
    // count() is one past the last entry of the box, the smallest number out of range; the stored
    // 629 must survive it.
    host.strip(0)->setPart1ToneAreaWithoutSend(host.stripUi(0).tone->count());
    QCOMPARE(host.value(kStripToneId, 0), 629);
    host.strip(1)->setPart1DspLineWithoutSend(true);
    QCOMPARE(host.value(kStripLineId, 1), 0);
    Q_EMIT host.editor.part1DspLineChangedFromExternal(false);
    QVERIFY(host.stripUi(0).dsp->state()); // a solo-synth tone keeps the lamp lit
    QCOMPARE(host.undoSteps(), 0);
    QCOMPARE(performanceMessagesOf(m_rig.heardParameters()), QList<QByteArray>());
    // Nothing may stay held after the quiet changes. A send block left above 0 would mute later
    // edits, a suspended buffer would lose their undo steps, and the synchronization switch is
    // static, so it would carry over into the following tests.
    QCOMPARE(host.container.sendBlock(), 0);
    QVERIFY(!host.editor.undoBuffer()->isSuspended());
    QVERIFY(PartsSynchronizer::isSynchronizationEnabled());
}

// Only a tone chosen on part 0's own strip is announced. The same choice on part 1 and a quiet
// change of part 0 must leave the count at 1.
void TestMixerPartUnitWidget::partOneToneSentIsAnnounced()
{
    tedtest::ShownMixerPage host;
    QSignalSpy sentSpy(&host.editor, &MixerEditorWidget::part1ToneSent);
    host.stripUi(0).tone->setCurrentIndex(205);
    QCOMPARE(sentSpy.size(), 1);
    host.stripUi(1).tone->setCurrentIndex(205);
    host.strip(0)->setPart1ToneAreaWithoutSend(300);
    QCOMPARE(sentSpy.size(), 1);
}

void TestMixerPartUnitWidget::toneSelection_data()
{
    QTest::addColumn<int>("part");
    QTest::addColumn<int>("memType");
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("tone");
    // The synth tone is tried on part 0 because the dialog offers that timbre to no other part
    // tested here. The two melody rows show that the memory type decides the number: 205 for
    // preset, 829 for user.
    QTest::newRow("user synth 0") << 0 << 2 << int(PS::Synth) << 0 << 629;
    QTest::newRow("preset melody 5") << 1 << 1 << int(PS::Melody) << 5 << 205;
    QTest::newRow("user melody 0") << 1 << 2 << int(PS::Melody) << 0 << 829;
}

void TestMixerPartUnitWidget::toneSelection()
{
    QFETCH(int, part);
    QFETCH(int, memType);
    QFETCH(int, category);
    QFETCH(int, number);
    QFETCH(int, tone);
    tedtest::ShownMixerPage host;
    // Has to exist before the click, since the dialog opens and is answered within that call.
    ModalAnswerer<EditDataSelector> answerer({chooseStripTone(memType, category, number)});
    host.stripUi(part).toneSelect->click();
    QCOMPARE(answerer.answered(), 1);
    QCOMPARE(host.value(kStripToneId, part), tone);
    QCOMPARE(performanceMessagesOf(m_rig.heardParameters()),
             QList<QByteArray>{tedtest::message(kStripToneId, part, tone)});
    // The whole selection must count as one step, so that one undo takes it back.
    QCOMPARE(host.undoSteps(), 1);
}

void TestMixerPartUnitWidget::toneSelectionOffersTimbresToPartOneOnly()
{
    tedtest::ShownMixerPage host;
    for (int part : {0, 1}) {
        QList<bool> enabled;
        ModalAnswerer<EditDataSelector> answerer({[&enabled](EditDataSelector *dialog) {
            for (const char *name : {"soloSynth", "zevLayer", "drawbarOrgan"})
                enabled.append(dialog->findChild<QRadioButton *>(QLatin1String(name))->isEnabled());
            dialog->reject();
        }});
        host.stripUi(part).toneSelect->click();
        // Three times true for part 0, three times false for part 1. The sizes are compared as
        // well, so a dialog that never opened fails here with an empty list.
        QCOMPARE(enabled, QList<bool>(3, part == 0));
    }
}

// A stored tone number that no kind lists still leaves every tone to choose.
void TestMixerPartUnitWidget::toneOfNoTimbreOpensOnPcmTones()
{
    // The starting values, an empty text and false, differ from what is expected below, so they
    // cannot pass for an answer of the dialog.
    tedtest::ShownMixerPage host;
    host.store(kStripToneId, 5, 620);
    host.editor.loadAllPartValues();
    QString timbre;
    bool user = false;
    ModalAnswerer<EditDataSelector> answerer({[&](EditDataSelector *dialog) {
        timbre = dialog->findChild<QRadioButton *>(QStringLiteral("pcm"))->isChecked() ? "pcm" : "other";
        user = dialog->findChild<QRadioButton *>(QStringLiteral("user"))->isChecked();
        dialog->reject();
    }});
    host.stripUi(5).toneSelect->click();
    QCOMPARE(answerer.answered(), 1);
    QCOMPARE(timbre, QStringLiteral("pcm"));
    QVERIFY(user);
}

// Three ways for a selection to come to nothing: the instrument refuses the session, it does not
// answer, or the user cancels. The tone stays at 0 and no undo step remains after all of them.
void TestMixerPartUnitWidget::toneSelectionRefusedOrCancelled()
{
    tedtest::ShownMixerPage host;
    QSignalSpy errorSpy(&host.editor, &EditorWidgetBase::communicationErrorOccured);
    m_rig.instrument().setBulkSessionState(0);
    ModalAnswerer<EditDataSelector> refused({chooseStripTone(1, int(PS::Melody), 5)});
    host.stripUi(3).toneSelect->click();
    QCOMPARE(refused.answered(), 1);
    QCOMPARE(errorSpy.size(), 1);
    // No answer to the bulk-session read at all, though sessions are allowed.
    m_rig.instrument().setBulkSessionState(1);
    // Set before the click, which then waits at most this long for the silent instrument.
    kez::dman::comm::AbstractCommand::setDefaultParameterReplyTimeout(kStripShortReplyTimeoutMs);
    qztest::InstrumentFaults faults;
    // A pair of category and parameter number; the instrument still answers reads of other
    // parameters.
    faults.silentKeys = {{int(PS::System), kStripBulkSessionId}};
    m_rig.instrument().setFaults(faults);
    ModalAnswerer<EditDataSelector> unanswered({chooseStripTone(1, int(PS::Melody), 5)});
    host.stripUi(3).toneSelect->click();
    QCOMPARE(unanswered.answered(), 1);
    // The spy has been counting since the start, so 2 means one more error than after the refusal.
    QCOMPARE(errorSpy.size(), 2);
    QVERIFY(m_rig.reset());
    ModalAnswerer<EditDataSelector> cancelled({[](EditDataSelector *dialog) { dialog->reject(); }});
    host.stripUi(3).toneSelect->click();
    QCOMPARE(cancelled.answered(), 1);
    QCOMPARE(host.value(kStripToneId, 3), 0);
    QCOMPARE(host.undoSteps(), 0);
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
}

void TestMixerPartUnitWidget::toneButtonShowsLabelAndName()
{
    tedtest::ShownMixerPage host;
    using kez::dman::data::DataCategory;
    const DataCategory *melodies = DataCategory::fromCategoryNumber(uint(PS::Melody));
    QVERIFY(melodies);
    // Stores the named area that tone 829, user melody 0, refers to. It must be there before the
    // tone is chosen, because the strip reads the name from the instrument at that moment.
    m_rig.instrument().setArea(melodies->indexCategoryNumber(), PS::Store, melodies->indexOfArea(0),
                               QByteArray(32, '\x01'), QStringLiteral("My Piano"));
    const auto textOf = [](int tone) {
        const auto [label, name] = toneAreaLabelAndName(tone);
        return label + QLatin1Char('\n') + name;
    };
    QCOMPARE(host.stripUi(2).toneSelect->text(), textOf(0));
    host.store(kStripToneId, 2, 205);
    host.editor.loadAllPartValues();
    QCOMPARE(host.stripUi(2).toneSelect->text(), textOf(205));
    host.stripUi(2).tone->setCurrentIndex(829);
    QVERIFY(host.stripUi(2).toneSelect->text().endsWith(QStringLiteral("My Piano")));
    // The undo has to refresh the button as well as the stored tone, back to 205.
    host.editor.undoCurrentData();
    QCOMPARE(host.stripUi(2).toneSelect->text(), textOf(205));
    host.editor.resize(900, 500);
    host.editor.show();
    // The strip is grabbed only once the window is really on screen, so that it has its final
    // layout.
    QVERIFY(QTest::qWaitForWindowExposed(&host.editor));
    QVERIFY(!tedtest::saveGrab(*host.strip(2), QStringLiteral("mixerpartstrip")).isEmpty());
}

// Widgets need the QApplication that this macro creates.
QTEST_MAIN(TestMixerPartUnitWidget)
#include "tst_mixerpartunitwidget.moc"
