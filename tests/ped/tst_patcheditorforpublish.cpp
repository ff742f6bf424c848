/*
 * Runs the publish version of the performance editor in a ParameterEditorWidget page, against a
 * virtual instrument whose messages are recorded. The tests load a set with chosen tone numbers,
 * act on it by a button click, a signal or a direct write, and then compare the stored values,
 * undo steps, messages heard and button texts. The tone dialog is modal, so its answer has to be
 * queued before the click that opens it. One rig serves the whole run and is reset before each
 * test. The user tones have to be named before an editor is built, because the expected button
 * texts contain those names.
 */
#include "boxwatcher.h"
#include "datacategory.h"
#include "detachabletabwidget.h"
#include "editdataselector.h"
#include "editortesthost.h"
#include "keyboardinfo.h"
#include "keynamefont.h"
#include "messagedialog.h"
#include "modalanswerer.h"
#include "mxq60info.h"
#include "parametereditorpage.h"
#include "parametereditorwidget.h"
#include "pedtabrig.h"
#include "parttoneselection.h"
#include "patcheditorwidgetforpublish.h"
#include "patchpartunitwidget.h"
#include "performanceareaswitchinfo.h"
#include "psblobtransfer.h"
#include "psitemstringtable.h"
#include "tonearealabel.h"
#include "ui_patchpartunitwidget.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using kez::ped::gui::EditDataSelector;
using kez::ped::gui::ParameterEditorPage;
using kez::ped::gui::ParameterEditorWidget;
using kez::ted::gui::PartToneSelection;
using kez::ted::gui::PatchEditorWidgetForPublish;
using kez::ted::gui::PatchPartUnitWidget;
namespace PS = kez::dman::sysex::PS;

namespace {

constexpr int kPublishPerfToneId = 105;
constexpr int kPublishPerfVolumeId = 108;
constexpr int kPublishPerfKeyRangeLowId = 185;
constexpr int kPublishPerfDspSetupId = 131;
// An item of the PS::Tone set, unlike the ids above it, which are used with the performance set.
constexpr int kPublishPerfTimbreTypeId = 6;
// Tones run from 0 to 947, so this count is itself the first index outside the list, and
// part1ToneFromOutside() uses it that way.
constexpr int kPublishPerfToneCount = 948;
constexpr int kPublishPerfPartCount = 4;

// The user tones the instrument names: synth 0 is tone 629, melody 0 tone 829.
const QString kPublishPerfSynthName = QStringLiteral("Lead Solo");
const QString kPublishPerfMelodyName = QStringLiteral("Grand Keys");

// The performance set with the parts' tone numbers, packed as the instrument
// sends it (the tone texts must be installed).
QByteArray publishPerformanceBlob(const QList<int> &tones)
{
    // This container is only a local carrier. Its write block is lowered before the first value is
    // set, and only the encoded bytes leave the function.
    kez::ted::data::PsDataContainer set(PS::Patch);
    set.decrementWriteBlock();
    // The list index is the block number, so {0, 629, 0, 0} gives tone 629 to part 2. A list
    // shorter than four leaves the remaining parts without a value from here.
    for (int part = 0; part < tones.size(); ++part)
        set.setValue(tones.at(part), kPublishPerfToneId, {ushort(part)}, 0, false);
    return kez::ted::data::encodePsDataContainer(set);
}

// The performance writes among the messages heard (area names are read
// through system messages).
QList<QByteArray> publishPerformanceWrites(const QList<QByteArray> &messages)
{
    using namespace kez::dman::sysex;
    QList<QByteArray> writes;
    for (const QByteArray &msg : messages) {
        // The size is tested first, so a short message is dropped before its body byte is read.
        // Both bytes are compared as quint8 because plain char may be signed.
        if (msg.size() > BodyOffset && quint8(msg.at(KindOffset)) == MsgKind::IPS
            && quint8(msg.at(BodyOffset)) == PS::Patch)
            writes.append(msg);
    }
    // Order and repeats are kept, so comparing the result with a list of one message also proves
    // that nothing was written twice.
    return writes;
}

// The button text of a tone: its area label and name on two lines.
QString publishPerformanceButtonText(int tone)
{
    // This uses the toneAreaLabelAndName() helper rather than fixed text. The literal strings in
    // toneButtonShowsLabelAndName_data() pin down the format independently.
    const auto [label, name] = kez::ted::gui::toneAreaLabelAndName(tone);
    return label + QLatin1Char('\n') + name;
}

// The Performance tab's page with the publish editor, built as the page
// builds it: prepared by the tab, hidden controls of the parameter editor
// hidden, the "Zone MIDI" page following the model, the loaded set shown.
struct PublishPerformanceTab
{
    ParameterEditorWidget tab;
    // Not owned by this struct: the page is its parent, and the pointer is kept only for the tests
    // to use.
    PatchEditorWidgetForPublish *editor = nullptr;

    explicit PublishPerformanceTab(const QList<int> &tones = {0, 0, 0, 0})
    {
        auto *page = new ParameterEditorPage;
        auto *layout = new QVBoxLayout(page);
        editor = new PatchEditorWidgetForPublish(page);
        layout->addWidget(editor);
        tab.prepareEditor(editor);
        editor->hideForParameterEditor();
        // The model is taken from the keyboard in use, so a test that needs another model sets it
        // before it builds this host.
        editor->changeZoneMidiTabVisibleByKeyboard();
        page->appendEditor(editor);
        page->setCategory(PS::Patch, new kez::dman::data::PerformanceAreaSwitchInfo);
        tab.addPage(page);
        // The set is loaded last, when the editor is prepared and its page is part of the tab.
        // With the default argument all four parts hold tone 0.
        tab.loadEditorFromBlob(publishPerformanceBlob(tones), editor);
    }
    PatchPartUnitWidget *unit(int part) const { return editor->partUnits().at(part); }
    Ui::PatchPartUnitWidget &unitUi(int part) const { return *unit(part)->ui(); }
    QString buttonText(int part) const { return unitUi(part).toneSelect->text(); }
    // Reads the set and not the button, so a test can tell a stored tone from a displayed one.
    int tone(int part) const { return editor->psDataContainer()->value(kPublishPerfToneId, {ushort(part)}, 0); }
    // Gives the path under which a part's tone appears in StepEffects::changedPaths.
    QString toneKey(int part) const
    {
        return editor->psDataContainer()->key(kPublishPerfToneId, {ushort(part)}, 0);
    }
    bool hasZoneMidiTab() const
    {
        // The tab is searched for by its label, so a page that has been taken out of the tab
        // widget counts as absent.
        const auto *tabs = editor->findChild<kez::dman::gui::DetachableTabWidget *>(QStringLiteral("tabWidget"));
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == QLatin1String("Zone MIDI"))
                return true;
        }
        return false;
    }
};

// The dialog's answer: the memory type and the timbre clicked, row `row`
// made current, then OK.
ModalAnswerer<EditDataSelector>::Answer publishPerformancePick(const QString &memType, const QString &timbre, int row)
{
    // Everything is captured by value, since the strings and the row are used after this function
    // has returned. The radio buttons are clicked before the row is chosen because the same row
    // means another tone in another list: row 0 is tone 629 under user and soloSynth, but 829
    // under user and pcm.
    return [=](EditDataSelector *dialog) {
        dialog->findChild<QRadioButton *>(memType)->click();
        dialog->findChild<QRadioButton *>(timbre)->click();
        auto *list = dialog->findChild<QTreeWidget *>(QStringLiteral("dataList"));
        list->setCurrentItem(list->topLevelItem(row));
        dialog->findChild<QPushButton *>(QStringLiteral("ok"))->click();
    };
}

// What a test saw of the open dialog before it cancelled it.
struct PublishPerformanceSelectorView
{
    QList<bool> synthTimbresEnabled; // solo synth, layer tone, drawbar
    QString memType;
    QString timbre;
    // Starts at -2, which is neither a row nor the -1 for no current item, so a look that never
    // took place fails the comparison.
    int currentRow = -2;
};

ModalAnswerer<EditDataSelector>::Answer publishPerformanceLook(PublishPerformanceSelectorView &view)
{
    // The view is captured by reference, so the caller has to keep it alive until the dialog has
    // been answered.
    return [&view](EditDataSelector *dialog) {
        for (const char *name : {"soloSynth", "zevLayer", "drawbarOrgan"})
            view.synthTimbresEnabled.append(dialog->findChild<QRadioButton *>(QLatin1String(name))->isEnabled());
        for (const char *name : {"special", "preset", "user"}) {
            // If no button of the group is checked, the string stays empty and the test's
            // comparison fails.
            if (dialog->findChild<QRadioButton *>(QLatin1String(name))->isChecked())
                view.memType = QLatin1String(name);
        }
        for (const char *name : {"soloSynth", "zevLayer", "drawbarOrgan", "pcm", "pcmDrum", "userWave"}) {
            if (dialog->findChild<QRadioButton *>(QLatin1String(name))->isChecked())
                view.timbre = QLatin1String(name);
        }
        auto *list = dialog->findChild<QTreeWidget *>(QStringLiteral("dataList"));
        view.currentRow = list->currentItem() ? list->indexOfTopLevelItem(list->currentItem()) : -1;
        // Rejecting ends the modal call, so all the values are read before it and no tone is
        // chosen.
        dialog->reject();
    };
}

} // namespace

class TestPatchEditorForPublish : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void setUp();
    void toneButtonShowsLabelAndName_data();
    void toneButtonShowsLabelAndName();
    void selectorPresetWithPartTone_data();
    void selectorPresetWithPartTone();
    void toneChosen_data();
    void toneChosen();
    void toneNotChosen_data();
    void toneNotChosen();
    void badChoicesChangeNothing_data();
    void badChoicesChangeNothing();
    void part1ToneFromOutside();
    void partChangesReported_data();
    void partChangesReported();
    void zoneMidiTabFollowsModel();
    void zoneTabGrabbed();

private:
    qztest::VirtualInstrument &instrument() { return m_rig.instrument(); }
    void nameUserTone(PS::Category category, int row, const QString &name);

    // Shared by all tests; init() resets it, so that messages and values of one test do not reach
    // the next.
    tedtest::InstrumentRig m_rig;
    // The model in use once the rig has started. init() puts it back, because
    // zoneMidiTabFollowsModel() leaves another one set.
    const kez::dman::data::KeyboardInfo *m_model = nullptr;
    // Made anew for each test, so ids() holds only the messages of the current one.
    std::unique_ptr<pedtest::TabMessages> m_messages;
};

void TestPatchEditorForPublish::initTestCase()
{
    QVERIFY(pedtest::startProgramCommunicatorRig(m_rig));
    m_model = kez::dman::data::keyboardInfoInUse();
}

void TestPatchEditorForPublish::cleanupTestCase()
{
    m_rig.stop();
}

void TestPatchEditorForPublish::init()
{
    // The reset comes first, because the areas, names and parameter set below would otherwise be
    // laid on top of the last test's state.
    QVERIFY(m_rig.reset());
    kez::dman::data::setCurrentKeyboardInfo(m_model);
    instrument().removeAllAreas();
    // Turns bulk sessions on again after the row of toneNotChosen() that switches them off.
    instrument().setBulkSessionState(1);
    instrument().setParameter(PS::Tone, kPublishPerfTimbreTypeId, 0, 0);
    nameUserTone(PS::Synth, 0, kPublishPerfSynthName);
    nameUserTone(PS::Melody, 0, kPublishPerfMelodyName);
    m_messages = std::make_unique<pedtest::TabMessages>();
}

void TestPatchEditorForPublish::cleanup()
{
    // A dialog left open by a test is reported here as a failure of that test, rather than
    // disturbing the next one.
    QVERIFY(pedtest::modalWidgetsClosed());
    m_messages.reset();
}

void TestPatchEditorForPublish::nameUserTone(PS::Category category, int row, const QString &name)
{
    using kez::dman::data::DataCategory;
    // The category and the row are turned into the instrument's own index numbers by DataCategory.
    // The 32 bytes are only filler content; what the button tests compare is the name.
    const DataCategory *kind = DataCategory::fromCategoryNumber(uint(category));
    instrument().setArea(kind->indexCategoryNumber(), PS::Store, kind->indexOfArea(row), QByteArray(32, '\x01'), name);
}

void TestPatchEditorForPublish::setUp()
{
    PublishPerformanceTab host;
    const QStringList texts = kez::ted::data::PsItemStringTable::texts(PS::Patch, kPublishPerfToneId);
    QCOMPARE(texts.size(), kPublishPerfToneCount);
    // The item texts are the plain numbers 0 to 947, so a position in the hidden combo box is the
    // tone number itself.
    for (int tone = 0; tone < kPublishPerfToneCount; ++tone)
        QCOMPARE(texts.at(tone), QString::number(tone));
    for (int part = 0; part < kPublishPerfPartCount; ++part) {
        const Ui::PatchPartUnitWidget &ui = host.unitUi(part);
        // The host is never shown here, so isVisible() would be false for both widgets. isHidden()
        // tells which one was hidden explicitly: the combo box gives way to the button.
        QVERIFY(ui.tone->isHidden());
        QVERIFY(!ui.toneSelect->isHidden());
        QCOMPARE(ui.tone->count(), kPublishPerfToneCount);
        const QFontMetrics metrics(ui.toneSelect->font());
        // Room for twelve capital Ms plus 10 pixels. With an M 8 pixels wide, the button is 12 * 8
        // + 10 = 106 pixels wide.
        QCOMPARE(ui.toneSelect->width(), 12 * metrics.horizontalAdvance(QLatin1Char('M')) + 10);
        // Equal limits mean a fixed width, so neither the layout nor a long tone name can change
        // it.
        QCOMPARE(ui.toneSelect->minimumWidth(), ui.toneSelect->maximumWidth());
        QCOMPARE(ui.toneSelect->font().family(), kez::ted::gui::keyNameFont().family());
        QCOMPARE(ui.toneSelect->font().styleHint(), QFont::TypeWriter);
    }
}

void TestPatchEditorForPublish::toneButtonShowsLabelAndName_data()
{
    QTest::addColumn<int>("tone");
    QTest::addColumn<QString>("text");
    QTest::newRow("first preset") << 0 << "SOL:P:0-0\nSynth 001";
    QTest::newRow("last preset") << 619 << "VAR:P:7-9\nMelody 400";
    QTest::newRow("user synth named by the instrument") << 629 << "SOL:U:0-0\n" + kPublishPerfSynthName;
    QTest::newRow("user melody named by the instrument") << 829 << "PNO:U:0-0\n" + kPublishPerfMelodyName;
    // Tone 620 comes just after the last preset, 619, and before the first user synth, 629. It has
    // neither label nor name, so only the line break between them is left.
    QTest::newRow("number of no timbre") << 620 << "\n";
}

void TestPatchEditorForPublish::toneButtonShowsLabelAndName()
{
    QFETCH(int, tone);
    QFETCH(QString, text);
    // Only part 2 gets the tone of the row. Part 1 stays at tone 0 and is checked too, which would
    // reveal a button showing another part's tone.
    PublishPerformanceTab host({0, tone, 0, 0});
    QCOMPARE(host.buttonText(1), text);
    QCOMPARE(host.buttonText(0), QStringLiteral("SOL:P:0-0\nSynth 001"));
}

void TestPatchEditorForPublish::selectorPresetWithPartTone_data()
{
    QTest::addColumn<int>("part");
    QTest::addColumn<int>("tone");
    QTest::addColumn<QString>("memType");
    QTest::addColumn<QString>("timbre");
    QTest::addColumn<int>("row");
    // The row is not at a fixed distance from the tone number. Row 5 of the preset pcm list is
    // tone 205, but row 399 is tone 619 and not 599.
    QTest::newRow("part 1, preset 619") << 0 << 619 << "preset" << "pcm" << 399;
    QTest::newRow("part 1, user synth 629") << 0 << 629 << "user" << "soloSynth" << 0;
    // A tone of no timbre still opens the dialog on user and pcm, but no row is current.
    QTest::newRow("part 2, user 620 of no timbre") << 1 << 620 << "user" << "pcm" << -1;
    QTest::newRow("part 3, user melody 829") << 2 << 829 << "user" << "pcm" << 0;
    QTest::newRow("part 4, preset synth 0") << 3 << 0 << "preset" << "soloSynth" << 0;
}

// Parts 2 to 4 cannot play synth, layer or drawbar tones.
void TestPatchEditorForPublish::selectorPresetWithPartTone()
{
    QFETCH(int, part);
    QFETCH(int, tone);
    QFETCH(QString, memType);
    QFETCH(QString, timbre);
    QFETCH(int, row);
    QList<int> tones(kPublishPerfPartCount, 0);
    tones[part] = tone;
    PublishPerformanceTab host(tones);
    PublishPerformanceSelectorView view;
    // Queued before the click, because click() does not return until the modal dialog has closed.
    ModalAnswerer<EditDataSelector> answerer({publishPerformanceLook(view)});
    host.unitUi(part).toneSelect->click();
    QCOMPARE(answerer.answered(), 1);
    // Three equal flags: all true for part 1, all false for the other parts.
    QCOMPARE(view.synthTimbresEnabled, QList<bool>(3, part == 0));
    QCOMPARE(view.memType, memType);
    QCOMPARE(view.timbre, timbre);
    QCOMPARE(view.currentRow, row);
    QCOMPARE(host.tone(part), tone);
}

void TestPatchEditorForPublish::toneChosen_data()
{
    QTest::addColumn<int>("part");
    QTest::addColumn<QString>("memType");
    QTest::addColumn<QString>("timbre");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("tone");
    QTest::newRow("part 1, user synth 0") << 0 << "user" << "soloSynth" << 0 << 629;
    QTest::newRow("part 1, preset melody 5") << 0 << "preset" << "pcm" << 5 << 205;
    QTest::newRow("part 2, user melody 0") << 1 << "user" << "pcm" << 0 << 829;
    // The user melody tones start at 829, so row 3 gives 829 + 3 = 832.
    QTest::newRow("part 4, user melody 3") << 3 << "user" << "pcm" << 3 << 832;
}

// Stored, recorded, sent and shown; only part 1's send is announced.
void TestPatchEditorForPublish::toneChosen()
{
    QFETCH(int, part);
    QFETCH(QString, memType);
    QFETCH(QString, timbre);
    QFETCH(int, row);
    QFETCH(int, tone);
    PublishPerformanceTab host;
    QSignalSpy sentSpy(host.editor, &PatchEditorWidgetForPublish::part1ToneSent);
    ModalAnswerer<EditDataSelector> answerer({publishPerformancePick(memType, timbre, row)});
    // effectsOf() runs the click and collects what it caused: the changed paths, the undo steps
    // and the messages heard. The dialog opens and is answered inside this call.
    const tedtest::StepEffects effects =
            m_rig.effectsOf(*host.editor, [&] { host.unitUi(part).toneSelect->click(); });
    QCOMPARE(answerer.answered(), 1);
    QCOMPARE(host.tone(part), tone);
    // Equality with a list of one path also shows that the other three parts were left alone.
    QCOMPARE(effects.changedPaths, QStringList{host.toneKey(part)});
    QCOMPARE(effects.undoSteps, 1);
    QCOMPARE(publishPerformanceWrites(effects.heard), QList<QByteArray>{tedtest::message(kPublishPerfToneId, part, tone)});
    QCOMPARE(host.buttonText(part), publishPerformanceButtonText(tone));
    QCOMPARE(sentSpy.size(), part == 0 ? 1 : 0);
    QCOMPARE(m_messages->ids(), QList<int>());
    // The undo step brings the old tone and its button back.
    host.editor->undoCurrentData();
    // The host began with tone 0 in every part, so one undo has to lead back to 0 in both the set
    // and the button text.
    QCOMPARE(host.tone(part), 0);
    QCOMPARE(host.buttonText(part), publishPerformanceButtonText(0));
}

void TestPatchEditorForPublish::toneNotChosen_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<int>("bulkSessions");
    QTest::addColumn<int>("errors");
    QTest::newRow("cancelled") << true << 1 << 0;
    // The dialog is answered with OK in this row, yet no tone is taken over and one communication
    // error is reported.
    QTest::newRow("bulk sessions off") << false << 0 << 1;
}

void TestPatchEditorForPublish::toneNotChosen()
{
    QFETCH(bool, cancel);
    QFETCH(int, bulkSessions);
    QFETCH(int, errors);
    PublishPerformanceTab host({205, 205, 205, 205});
    // Set after the host is built, so only the choice of a tone meets the changed session state,
    // not the loading of the set.
    instrument().setBulkSessionState(bulkSessions);
    QSignalSpy errorSpy(host.editor, &kez::ted::gui::EditorWidgetBase::communicationErrorOccured);
    QSignalSpy sentSpy(host.editor, &PatchEditorWidgetForPublish::part1ToneSent);
    ModalAnswerer<EditDataSelector> answerer;
    if (cancel)
        answerer.add([](EditDataSelector *dialog) { dialog->findChild<QPushButton *>("cancel")->click(); });
    else
        answerer.add(publishPerformancePick(QStringLiteral("user"), QStringLiteral("soloSynth"), 0));
    const QString before = host.buttonText(0);
    const tedtest::StepEffects effects =
            m_rig.effectsOf(*host.editor, [&] { host.unitUi(0).toneSelect->click(); });
    QCOMPARE(answerer.answered(), 1);
    QCOMPARE(effects.changedPaths, QStringList());
    QCOMPARE(effects.undoSteps, 0);
    QCOMPARE(publishPerformanceWrites(effects.heard), QList<QByteArray>());
    QCOMPARE(host.buttonText(0), before);
    QCOMPARE(sentSpy.size(), 0);
    QCOMPARE(errorSpy.size(), errors);
    // The tab shows the communication error.
    QCOMPARE(m_messages->ids().size(), errors);
}

void TestPatchEditorForPublish::badChoicesChangeNothing_data()
{
    QTest::addColumn<bool>("isPreset");
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("number");
    // Preset melody row 5 is tone 205, so counting back to row -1 would land on 199. That is a
    // valid index, and a range check on the resulting tone alone would let it through.
    QTest::newRow("negative number") << true << int(PS::Melody) << -1;
    // Counted from the first user synth, 629, this would be 629 - 5 = 624, again inside the list.
    // The number has to be refused before it is turned into a tone.
    QTest::newRow("negative user number") << false << int(PS::Synth) << -5;
    // Even from the first user melody, 829, this gives 5829, far above the last tone, 947.
    QTest::newRow("past every tone") << false << int(PS::Melody) << 5000;
    QTest::newRow("kind that is no tone") << true << int(PS::Dsp) << 3;
    QTest::newRow("no kind") << true << int(PS::None) << 0;
}

void TestPatchEditorForPublish::badChoicesChangeNothing()
{
    QFETCH(bool, isPreset);
    QFETCH(int, category);
    QFETCH(int, number);
    PublishPerformanceTab host({205, 205, 205, 205});
    // Calls the selection directly with part 2's unit and its hidden combo box, because the dialog
    // offers no way to pick such values.
    const tedtest::StepEffects effects = m_rig.effectsOf(*host.editor, [&] {
        PartToneSelection(*host.unit(1), 1, *host.unitUi(1).tone).select({isPreset, category, number});
    });
    QVERIFY(effects.none());
    QCOMPARE(host.buttonText(1), publishPerformanceButtonText(205));
}

// The tone tab's area switch reaches part 1 unsent, unrecorded and unlinked.
void TestPatchEditorForPublish::part1ToneFromOutside()
{
    PublishPerformanceTab host({205, 205, 205, 205});
    // Linking is switched on so that the test can show it being bypassed: a linked change would
    // also appear in the paths of parts 2 to 4.
    host.editor->setAllSyncButtonState(true);
    QSignalSpy sentSpy(host.editor, &PatchEditorWidgetForPublish::part1ToneSent);
    tedtest::StepEffects effects =
            m_rig.effectsOf(*host.editor, [&] { emit host.editor->part1ToneAreaChangedFromExternal(829); });
    QCOMPARE(effects.changedPaths, QStringList{host.toneKey(0)});
    QCOMPARE(publishPerformanceWrites(effects.heard), QList<QByteArray>());
    QCOMPARE(effects.undoSteps, 0);
    QCOMPARE(host.tone(0), 829);
    QCOMPARE(host.buttonText(0), "PNO:U:0-0\n" + kPublishPerfMelodyName);
    QCOMPARE(sentSpy.size(), 0);

    // Other units, and indexes outside the tone list, change nothing.
    for (int part = 1; part < kPublishPerfPartCount; ++part) {
        // Tone 300 is inside the list, so the part number is the only reason for the call to have
        // no effect.
        effects = m_rig.effectsOf(*host.editor, [&] { host.unit(part)->setPart1ToneAreaWithoutSend(300); });
        QVERIFY(effects.none());
    }
    // The two nearest indexes outside the valid range of 0 to 947.
    for (int area : {-1, kPublishPerfToneCount}) {
        effects = m_rig.effectsOf(*host.editor, [&] { host.unit(0)->setPart1ToneAreaWithoutSend(area); });
        QVERIFY(effects.none());
    }

    // Sending, recording and linking are back: a chosen tone goes everywhere.
    ModalAnswerer<EditDataSelector> answerer({publishPerformancePick("preset", "pcm", 7)});
    effects = m_rig.effectsOf(*host.editor, [&] { host.unitUi(0).toneSelect->click(); });
    // The linked change of all four parts is recorded as a single undo step.
    QCOMPARE(effects.undoSteps, 1);
    QCOMPARE(sentSpy.size(), 1);
    for (int part = 0; part < kPublishPerfPartCount; ++part)
        QCOMPARE(host.tone(part), 207);
    // Looks for part 1's message among the writes instead of comparing the whole list, since the
    // linked parts change in the same step.
    QVERIFY(publishPerformanceWrites(effects.heard).contains(tedtest::message(kPublishPerfToneId, 0, 207)));
}

void TestPatchEditorForPublish::partChangesReported_data()
{
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("reported");
    // Blocks count from 0, so block 2 is part 3.
    QTest::newRow("part 3 volume") << 2 << kPublishPerfVolumeId << 77 << true;
    QTest::newRow("zone 3 low key") << 2 << kPublishPerfKeyRangeLowId << 40 << true;
    QTest::newRow("part 1 tone") << 0 << kPublishPerfToneId << 629 << true;
    // Block -1 stands for a value that belongs to no part; the test turns it into an empty block
    // number.
    QTest::newRow("master value") << -1 << kPublishPerfDspSetupId << 5 << false;
}

void TestPatchEditorForPublish::partChangesReported()
{
    QFETCH(int, block);
    QFETCH(int, id);
    QFETCH(int, value);
    QFETCH(bool, reported);
    PublishPerformanceTab host;
    QSignalSpy editorSpy(host.editor, &PatchEditorWidgetForPublish::part1234ChangedFromInternal);
    // Held by pointer because a QSignalSpy, being a QObject, cannot be copied into a list. The
    // spies are deleted at the end.
    QList<QSignalSpy *> unitSpies;
    for (int part = 0; part < kPublishPerfPartCount; ++part)
        unitSpies.append(new QSignalSpy(host.unit(part), &PatchPartUnitWidget::part1234Changed));
    kez::dman::sysex::BlockNumber blocks;
    if (block >= 0)
        blocks.append(ushort(block));
    kez::ted::data::PsDataContainer *set = host.editor->psDataContainer();
    // The value is written straight into the set and not through a control, so the report has to
    // come from the editor following its data.
    set->setValue(value, id, blocks, 0, false);
    // Read after the change, because the signal is expected to carry the text of the new value.
    const QString text = set->valueText(id, blocks, 0);
    QCOMPARE(editorSpy.size(), reported ? 1 : 0);
    for (int part = 0; part < kPublishPerfPartCount; ++part)
        QCOMPARE(unitSpies.at(part)->size(), reported && part == block ? 1 : 0);
    if (reported) {
        // The size check above guarantees a first entry here. The signal carries the block, the
        // item id and the value text, in that order.
        const QList<QVariant> arguments = editorSpy.first();
        QCOMPARE(arguments.at(0).toUInt(), uint(block));
        QCOMPARE(arguments.at(1).toUInt(), uint(id));
        QCOMPARE(arguments.at(2).toString(), text);
    }
    qDeleteAll(unitSpies);
}

void TestPatchEditorForPublish::zoneMidiTabFollowsModel()
{
    using kez::dman::data::Mxq60Info;
    using kez::dman::data::Mxq60Info2;
    // Has to come before the host is built, since the constructor already adjusts the tab to the
    // model in use.
    kez::dman::data::setCurrentKeyboardInfo(Mxq60Info::instance());
    PublishPerformanceTab host;
    QVERIFY(!host.hasZoneMidiTab());
    kez::dman::data::setCurrentKeyboardInfo(Mxq60Info2::instance());
    host.editor->changeZoneMidiTabVisibleByKeyboard();
    QVERIFY(host.hasZoneMidiTab());
    // Going back to the first model checks removal as well: the page has to disappear again after
    // it has been shown.
    kez::dman::data::setCurrentKeyboardInfo(Mxq60Info::instance());
    host.editor->changeZoneMidiTabVisibleByKeyboard();
    QVERIFY(!host.hasZoneMidiTab());
}

// Four tone buttons: two presets and two tones the instrument names.
void TestPatchEditorForPublish::zoneTabGrabbed()
{
    PublishPerformanceTab host({619, 629, 205, 829});
    host.tab.resize(1100, 560);
    host.tab.show();
    // The window has to be on screen before the checks below, because isVisible() is true only
    // when all of a widget's parents are shown too.
    QVERIFY(QTest::qWaitForWindowExposed(&host.tab));
    QCOMPARE(host.buttonText(0), QStringLiteral("VAR:P:7-9\nMelody 400"));
    QCOMPARE(host.buttonText(1), "SOL:U:0-0\n" + kPublishPerfSynthName);
    QCOMPARE(host.buttonText(3), "PNO:U:0-0\n" + kPublishPerfMelodyName);
    for (int part = 0; part < kPublishPerfPartCount; ++part)
        QVERIFY(host.unitUi(part).toneSelect->isVisible());
    QVERIFY(!tedtest::saveGrab(host.tab, QStringLiteral("patcheditorforpublish_zone")).isEmpty());
}

// Supplies main() with a QApplication. The Q_OBJECT class is defined in this .cpp file, so its moc
// output has to be included here as well.
QTEST_MAIN(TestPatchEditorForPublish)
#include "tst_patcheditorforpublish.moc"
