/*
 * Drives the editor tabs against a loopback instrument and checks both ends of a transfer:
 * selection, edit mark and values in the tab, and the messages heard and areas held by the
 * instrument. The rig runs for the whole program, while init() gives each test a new root widget
 * and a new record of message boxes. A typical test adds a page of test editors, sets the
 * instrument's current data, empties the traffic record with heard(), runs one operation and
 * compares. Dialogs run modally inside the click that opens them, so their answers are prepared
 * beforehand.
 */
#include "boxwatcher.h"
#include "dataresources.h"
#include "datacategory.h"
#include "detachabletabwidget.h"
#include "dspareaswitchinfo.h"
#include "dspeditorwidget.h"
#include "editdataselector.h"
#include "editortesthost.h"
#include "keyboardcommunicator.h"
#include "keyboardinfo.h"
#include "messagedialog.h"
#include "modalanswerer.h"
#include "parametereditorrootwidget.h"
#include "pedtabrig.h"
#include "performanceareaswitchinfo.h"
#include "performanceswitchwaits.h"
#include "psitemstringtable.h"
#include "toneareaswitchinfo.h"
#include "transfertestpages.h"
#include "waitingnotifierwindow.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

using kez::dman::gui::WaitingNotifierWindow;
using kez::ped::gui::EditDataSelector;
using kez::ped::gui::ParameterEditorRootWidget;
using namespace transfertest;
namespace MsgKind = kez::dman::sysex::MsgKind;

namespace {

// Waited out by the one read the instrument leaves unanswered; no reply it
// does send is judged by it.
constexpr int kTransferFailingReplyMs = 50;
// Cleared to 0 by init() and set by setPart1Synth() to the instrument's own number of a tone.
constexpr ushort kPartToneNumberId = 105;
// Written in the PS::Tone category by setTimbreType(), although it describes what part 1 plays.
constexpr ushort kTimbreTypeId = 6;
// performanceReset() follows this parameter: written as 0 before the performance is read again,
// and with its old value afterwards.
constexpr ushort kSpecPatchFilterId = 1;
// With this timbre type on part 1 the DSP tab opens no selector and sends just those sets that
// were made for a solo synth.
constexpr int kSoloSynth = 5;

// The name must be that of a tool button inside the tab, since callers use the result without
// testing it for null.
QToolButton *transferToolButton(ParameterEditorWidget *tab, const char *name)
{
    return tab->findChild<QToolButton *>(QLatin1String(name));
}

// The button shows the data's name and, by a leading "!", that it is edited: "SOL:P:0-1" becomes
// "!SOL:P:0-1" after a change.
QString selectText(ParameterEditorWidget *tab)
{
    return transferToolButton(tab, "dataSelect")->text();
}

// Waiting windows on screen now.
int shownWaitingWindows()
{
    // Counts instead of answering yes or no, so that a second window opened on top of the first
    // shows up as 2.
    int shown = 0;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<WaitingNotifierWindow *>(widget) && widget->isVisible())
            ++shown;
    }
    return shown;
}

// The kind of one of our messages; -1 for MIDI channel messages.
int kindOf(const QByteArray &msg)
{
    // The kind byte exists if the message is longer than KindOffset. The cast to quint8 keeps
    // kinds above 127 positive where char is signed, so they cannot be mistaken for -1.
    return msg.size() > kez::dman::sysex::KindOffset ? quint8(msg.at(kez::dman::sysex::KindOffset)) : -1;
}

int countKind(const QList<QByteArray> &messages, int kind)
{
    return int(std::count_if(messages.cbegin(), messages.cend(),
                             [kind](const QByteArray &msg) { return kindOf(msg) == kind; }));
}

// Gives -1 when no such message lies at or after `from`. Passing the last hit plus 1 walks through
// all messages of a kind; a start equal to the list's size is fine and ends the walk.
int indexOfKind(const QList<QByteArray> &messages, int kind, int from = 0)
{
    for (int i = from; i < messages.size(); ++i) {
        if (kindOf(messages.at(i)) == kind)
            return i;
    }
    return -1;
}

// The parameter writes heard, but for the system parameters that run the transfers.
QList<QByteArray> dataWrites(const QList<QByteArray> &messages)
{
    QList<QByteArray> writes;
    for (const QByteArray &msg : messages) {
        // The first body byte of a parameter write is its category; it is compared unsigned, like
        // the kind.
        if (kindOf(msg) == MsgKind::IPS && quint8(msg.at(kez::dman::sysex::BodyOffset)) != PS::System)
            writes.append(msg);
    }
    return writes;
}

// What a test saw of an open data selector.
struct SelectorView
{
    QStringList marked;
    // Row of the current item among the top-level items, or -1 if no item is current.
    int currentRow = -1;
    // Object name of the checked radio button: "special", "preset" or "user"; empty if none of
    // them is checked.
    QString memType;
    // Label of the "special" button, or empty where the dialog hides that button.
    QString special;
};

// Copies what the tests need out of the dialog while it is open; the copy stays valid after the
// dialog has gone.
SelectorView viewOf(EditDataSelector *dialog)
{
    SelectorView view;
    auto *list = dialog->findChild<QTreeWidget *>(QStringLiteral("dataList"));
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        // Column 0 holds the edit mark, column 1 the data's name.
        if (list->topLevelItem(row)->text(0) == QLatin1String("!"))
            view.marked.append(list->topLevelItem(row)->text(1));
    }
    view.currentRow = list->currentItem() ? list->indexOfTopLevelItem(list->currentItem()) : -1;
    for (const char *name : {"special", "preset", "user"}) {
        if (dialog->findChild<QRadioButton *>(QLatin1String(name))->isChecked())
            view.memType = QLatin1String(name);
    }
    auto *special = dialog->findChild<QRadioButton *>(QStringLiteral("special"));
    // isVisibleTo(dialog) tells whether the button would show along with its dialog, so the answer
    // does not depend on the dialog itself being on screen.
    view.special = special->isVisibleTo(dialog) ? special->text() : QString();
    return view;
}

// Chooses a row of the dialog's list and presses OK.
ModalAnswerer<EditDataSelector>::Answer chooseRow(int row)
{
    // The returned function runs later, when the dialog is open. It captures the row by value
    // because the parameter is gone by then.
    return [row](EditDataSelector *dialog) {
        auto *list = dialog->findChild<QTreeWidget *>(QStringLiteral("dataList"));
        list->setCurrentItem(list->topLevelItem(row));
        dialog->findChild<QPushButton *>(QStringLiteral("ok"))->click();
    };
}

} // namespace

// Holds one rig for all tests and one root widget with its message record per test. The
// add...Page() helpers put test editors on a tab, the setCurrent...Data() helpers decide what the
// instrument would answer to the next read. Most checks work by giving edited, loaded and newly
// readable data different numbers, so that a value shown tells where it came from.
class TestParameterEditorTransfer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void rootTabs();
    void reloadMenu();
    void reloadButtonReceives();
    void editCacheComesBackAndReset();
    void selectorShowsEditedNames();
    void dspSelectorOpensUnlessSoloSynth_data();
    void dspSelectorOpensUnlessSoloSynth();
    void sendWithNothingSelected();
    void excludedEditorSendsItself();
    void performanceSendKeepsDspSetupNumber();
    void dspSendNeedsFittingList_data();
    void dspSendNeedsFittingList();
    void relatedTabsHoldingNothingRead();
    void switchNeedsAnArea_data();
    void switchNeedsAnArea();
    void receive_data();
    void receive();
    void failures_data();
    void failures();
    void failuresSayWhatFailed_data();
    void failuresSayWhatFailed();
    void disconnectedSaysNotConnected_data();
    void disconnectedSaysNotConnected();
    void selectorWithoutInstrument();
    void storeSynthPage();
    void storeNotDone_data();
    void storeNotDone();
    void performanceReset_data();
    void performanceReset();

private:
    qztest::VirtualInstrument &instrument() { return m_rig.instrument(); }
    // The tone tab's page of a synth editor (portamento, oscillator 5 on)
    // and a tone editor (level, reverb send).
    ParameterEditorPage *addSynthPage(ParameterEditorWidget *tab = nullptr);
    // The synth page with preset 3 selected (portamento 10, level 100) and its
    // portamento edited to 44; the instrument's current data then changes to
    // 20 and 90.
    ParameterEditorPage *selectEditedSynth();
    ParameterEditorPage *addPerformancePage();
    ParameterEditorPage *addDspPage(ParameterEditorWidget *tab = nullptr, int editors = 1);
    // The instrument's current synth and tone data.
    void setCurrentSynthData(int portamento, int level);
    void setCurrentDspData(int reverbSend);
    // The instrument's part 1 plays the preset synth `number`.
    void setPart1Synth(int number);
    void setTimbreType(int type) { instrument().setParameter(PS::Tone, kTimbreTypeId, 0, quint32(type)); }
    // Everything the instrument heard since the last call, once the queue is idle.
    QList<QByteArray> heard() { return m_rig.heard(); }
    // Ids of the messages the tabs asked for. In these tests 1 is the "Communication Error" box,
    // and an empty list means the operation stayed silent.
    QList<int> requestedMessages() const { return m_messages->ids(); }
    // Checks the class's own instance count as well as the windows on screen; both must be 0 after
    // an operation, whether it succeeded or failed.
    bool noWaitingWindowLeft() const
    {
        return WaitingNotifierWindow::instanceCount() == 0 && shownWaitingWindows() == 0;
    }

    // Works through its lifetime alone: as the first member it is constructed before the rig and
    // destroyed after it.
    pedtest::NoPerformanceSwitchWaits m_noSwitchWaits;
    tedtest::InstrumentRig m_rig;
    // Created by init() and destroyed by cleanup(), so pages added by one test do not reach the
    // next.
    std::unique_ptr<ParameterEditorRootWidget> m_root;
    std::unique_ptr<pedtest::TabMessages> m_messages;
};

void TestParameterEditorTransfer::initTestCase()
{
    // The loopback instrument writes a stored area at once: no time is given.
    ParameterEditorWidget::setStoreSettleTime(0);
    QVERIFY(pedtest::startProgramCommunicatorRig(m_rig));
}

void TestParameterEditorTransfer::cleanupTestCase()
{
    m_rig.stop();
    // The settle time is set on the class, not on an object, so it would outlast these tests if it
    // were not put back.
    ParameterEditorWidget::setStoreSettleTime(ParameterEditorWidget::DefaultStoreSettleMs);
}

// Brings instrument and widgets to one known start: no areas, bulk sessions accepted, timbre type
// 0 and tone number 0 on part 1. Tests build on these values; sendWithNothingSelected(), for one,
// counts on part 1 already playing preset 0.
void TestParameterEditorTransfer::init()
{
    QVERIFY(m_rig.reset());
    instrument().removeAllAreas();
    // Tests of a refused switch set this state to 0; with 1 the instrument takes bulk data again.
    instrument().setBulkSessionState(1);
    setTimbreType(0);
    instrument().setParameter(PS::Patch, kPartToneNumberId, 0, 0);
    m_root = std::make_unique<ParameterEditorRootWidget>();
    // These tests follow one tab's traffic; how the other tabs follow an
    // area switch is the root's own test.
    for (ParameterEditorWidget *tab :
         {m_root->tabPatch(), m_root->tabTone(), m_root->tabDsp(), m_root->tabMixer(), m_root->tabSpec()})
        disconnect(tab, &ParameterEditorWidget::keyboardCurrentAreaChanged, m_root.get(),
                   &ParameterEditorRootWidget::propagateKeyboardCurrentAreaChanging);
    m_messages = std::make_unique<pedtest::TabMessages>();
}

void TestParameterEditorTransfer::cleanup()
{
    // Message boxes have to be closed before the root widget is destroyed below.
    QVERIFY(pedtest::modalWidgetsClosed());
    m_root.reset();
    m_messages.reset();
}

// A solo synth consists of two sets, so the page has two editors: editor 0 for PS::Synth and
// editor 1 for PS::Tone. Tests address values by position, number(0) being portamento on the first
// and level on the second, so the order of editors and parameters must stay. Without a tab the
// page goes to the tone tab.
ParameterEditorPage *TestParameterEditorTransfer::addSynthPage(ParameterEditorWidget *tab)
{
    return addTestPage(tab ? tab : m_root->tabTone(), PS::Synth, new kez::dman::data::ToneAreaSwitchInfo(PS::Synth),
                       {new ParamTestEditor(PS::Synth, {SynthPortamento, SynthOscOnOff}),
                        new ParamTestEditor(PS::Tone, {ToneLevel, ToneReverbSend})});
}

// The steps must keep this order: selecting reads the instrument's current data, so 10 and 100
// have to be there first, and the new data has to come after the selection. Afterwards 44 is the
// edit, 100 the untouched loaded level, and 20 or 90 can appear only through another read. Returns
// null if the selection fails, which callers must check.
ParameterEditorPage *TestParameterEditorTransfer::selectEditedSynth()
{
    ParameterEditorPage *page = addSynthPage();
    setCurrentSynthData(10, 100);
    if (!m_root->tabTone()->onSelectData(PS::Synth, PS::Preset, 3))
        return nullptr;
    editorOf(page, 0)->number(0)->setValue(44);
    setCurrentSynthData(20, 90);
    return page;
}

// One editor with two values: number(0) is the DSP setup number, number(1) the volume.
ParameterEditorPage *TestParameterEditorTransfer::addPerformancePage()
{
    return addTestPage(m_root->tabPatch(), PS::Patch, new kez::dman::data::PerformanceAreaSwitchInfo,
                       {new ParamTestEditor(PS::Patch, {PatchDspSetup, PatchVolume})});
}

// Adds one or more DSP editors. With more than one, the first gets `true` as its last argument,
// which takes it out of the common bulk list; a single editor does not, since 0 == 0 holds but 1 >
// 1 does not.
ParameterEditorPage *TestParameterEditorTransfer::addDspPage(ParameterEditorWidget *tab, int editors)
{
    QList<EditorWidgetBase *> list;
    for (int i = 0; i < editors; ++i)
        list.append(new ParamTestEditor(PS::Dsp, {DspReverbSend}, i == 0 && editors > 1));
    return addTestPage(tab ? tab : m_root->tabDsp(), PS::Dsp, new kez::dman::data::DspAreaSwitchInfo, list);
}

// User area 0 stands for the instrument's current data. Both sets are written, because a synth
// page reads the two together.
void TestParameterEditorTransfer::setCurrentSynthData(int portamento, int level)
{
    instrument().setArea(PS::Synth, PS::User, 0, blobOf(PS::Synth, {{keyOf(PS::Synth, SynthPortamento), portamento}}));
    instrument().setArea(PS::Tone, PS::User, 0, blobOf(PS::Tone, {{keyOf(PS::Tone, ToneLevel), level}}));
}

void TestParameterEditorTransfer::setCurrentDspData(int reverbSend)
{
    instrument().setArea(PS::Dsp, PS::User, 0, blobOf(PS::Dsp, {{keyOf(PS::Dsp, DspReverbSend), reverbSend}}));
}

// Part 1 plays a solo synth through two parameters, the tone number and the timbre type, so both
// are set. The tab counts preset rows while the instrument has its own tone numbers;
// psNumberOfArea() converts the one into the other.
void TestParameterEditorTransfer::setPart1Synth(int number)
{
    const kez::dman::data::ToneAreaSwitchInfo synths(PS::Synth);
    instrument().setParameter(PS::Patch, kPartToneNumberId, 0, quint32(synths.psNumberOfArea(number)));
    setTimbreType(kSoloSynth);
}

// Checks the five tabs by position: widget, label, object name and icon of index i must belong
// together. Then it selects data on two tabs to see which selection the root passes on.
void TestParameterEditorTransfer::rootTabs()
{
    auto *tabs = m_root->findChild<kez::dman::gui::DetachableTabWidget *>(QStringLiteral("tabWidget"));
    QVERIFY(tabs);
    QCOMPARE(tabs->property("ID").toString(), QStringLiteral("ParameterEdit"));
    QCOMPARE(tabs->iconSize(), QSize(16, 18));
    QCOMPARE(tabs->currentIndex(), 0);
    const QList<ParameterEditorWidget *> pages{m_root->tabPatch(), m_root->tabTone(), m_root->tabDsp(),
                                               m_root->tabMixer(), m_root->tabSpec()};
    const QStringList labels{"Performance", "Tone", "DSP", "Mixer", "Setting"};
    const QStringList names{"tabPatch", "tabTone", "tabDsp", "tabMixer", "tabSpec"};
    QCOMPARE(tabs->count(), 5);
    for (int i = 0; i < tabs->count(); ++i) {
        QCOMPARE(tabs->widget(i), pages.at(i));
        QCOMPARE(tabs->tabText(i), labels.at(i));
        QCOMPARE(pages.at(i)->objectName(), names.at(i));
        QVERIFY2(!tabs->tabIcon(i).pixmap(16, 16).isNull(), qPrintable(labels.at(i)));
        QCOMPARE(pages.at(i)->rootWidget(), m_root.get());
    }

    // Only the tone tab's selections are relayed.
    addSynthPage();
    addDspPage();
    QSignalSpy relayed(m_root.get(), &ParameterEditorRootWidget::pcCurrentAreaChanged);
    QVERIFY(m_root->tabTone()->setSelection(PS::Synth, PS::Store, 4));
    QVERIFY(m_root->tabDsp()->setSelection(PS::Dsp, PS::Preset, 2));
    // Two selections give one signal. Its first argument is the category and its third the number,
    // here PS::Synth and 4.
    QCOMPARE(relayed.size(), 1);
    QCOMPARE(relayed.at(0).at(0).value<PS::Category>(), PS::Synth);
    QCOMPARE(relayed.at(0).at(2).toInt(), 4);
    QCOMPARE(m_root->followMode(), int(ParameterEditorRootWidget::SelectCurrentArea));

    m_root->resize(681, 430);
    m_root->show();
    // Saves a picture of the widget as well; the test fails if it cannot be written to
    // QZ_GRAB_DIR.
    QVERIFY(m_root->grab().save(QDir(QStringLiteral(QZ_GRAB_DIR)).filePath(QStringLiteral("parametereditorroot.png"))));
}

void TestParameterEditorTransfer::reloadMenu()
{
    ParameterEditorPage *page = addSynthPage();
    ParameterEditorWidget *tone = m_root->tabTone();
    QMenu *menu = transferToolButton(tone, "reloadData")->menu();
    QVERIFY(menu);
    for (int shown = 0; shown < 2; ++shown) {
        // Emitted by hand, because the menu gets its entries in answer to this signal; so it need
        // not be opened. The second round shows that filling it again leaves two entries.
        emit menu->aboutToShow();
        const QList<QAction *> actions = menu->actions();
        QCOMPARE(actions.size(), 2); // rebuilt, not appended to
        QCOMPARE(actions.at(0)->text(), QStringLiteral("Send to QZ-N5"));
        QCOMPARE(actions.at(1)->text(), QStringLiteral("Receive from QZ-N5"));
        QVERIFY(actions.at(0)->shortcut().isEmpty());
        QVERIFY(actions.at(1)->shortcut().isEmpty());
    }

    // Sends with nothing selected, which picks preset 0 and puts both sets into a single bulk
    // session.
    menu->actions().at(0)->trigger();
    QCOMPARE(tone->number(), 0);
    QCOMPARE(countKind(heard(), MsgKind::SBS), 1);

    setCurrentSynthData(12, 34);
    setPart1Synth(7);
    emit menu->aboutToShow();
    // Receiving follows part 1: the tab leaves preset 0 for preset 7, the synth set up above, and
    // shows its portamento of 12.
    menu->actions().at(1)->trigger();
    QCOMPARE(tone->number(), 7);
    QCOMPARE(editorOf(page, 0)->number(0)->value(), 12);
    QCOMPARE(requestedMessages(), QList<int>());
}

// On a tab switched to this mode the reload button has no menu and a click receives directly. The
// page is put on the mixer tab, whose selection must then follow the instrument's DSP setup
// number.
void TestParameterEditorTransfer::reloadButtonReceives()
{
    ParameterEditorWidget *mixer = m_root->tabMixer();
    ParameterEditorPage *page = addDspPage(mixer);
    mixer->setReloadButtonToReceive();
    QToolButton *reload = transferToolButton(mixer, "reloadData");
    QCOMPARE(reload->menu(), nullptr);
    setCurrentDspData(21);
    instrument().setParameter(PS::Patch, PatchDspSetup.id, 0, 3); // preset DSP 3, row 2
    reload->click();
    QCOMPARE(int(mixer->category()), int(PS::Dsp));
    QCOMPARE(int(mixer->memType()), int(PS::Preset));
    QCOMPARE(mixer->number(), 2);
    QCOMPARE(editorOf(page, 0)->number(0)->value(), 21);
}

// Follows the edits of preset 1 through leaving it, coming back and resetting it. Portamento tells
// the source at each step: 10 loaded, 77 edited, 20 from preset 2, 11 read by the reset.
void TestParameterEditorTransfer::editCacheComesBackAndReset()
{
    ParameterEditorPage *page = addSynthPage();
    ParameterEditorWidget *tone = m_root->tabTone();
    ParamTestEditor *synth = editorOf(page, 0);
    ParamTestEditor *toneEditor = editorOf(page, 1);
    // The windows are counted when the signal arrives, since they are closed once the selection is
    // done. The three selections below must each add a 1, which is what QList<int>(3, 1) holds:
    // three entries of value 1.
    QList<int> windowsAtSwitch;
    connect(tone, &ParameterEditorWidget::keyboardCurrentAreaChanged, this,
            [&windowsAtSwitch] { windowsAtSwitch.append(shownWaitingWindows()); });

    setCurrentSynthData(10, 100);
    QVERIFY(tone->onSelectData(PS::Synth, PS::Preset, 1));
    QCOMPARE(selectText(tone), QStringLiteral("SOL:P:0-1"));
    QCOMPARE(synth->number(0)->value(), 10);
    QCOMPARE(toneEditor->number(0)->value(), 100);
    synth->number(0)->setValue(77);
    QCOMPARE(selectText(tone), QStringLiteral("!SOL:P:0-1"));

    // Another area: its data from the instrument, unmarked; the edits are kept.
    setCurrentSynthData(20, 90);
    // Leaving preset 1 puts its edits aside under its name, which cachedDataNames() shows below,
    // while the page takes the values of the new area.
    QVERIFY(tone->onSelectData(PS::Synth, PS::Preset, 2));
    QCOMPARE(selectText(tone), QStringLiteral("SOL:P:0-2"));
    QVERIFY(!tone->isParameterEdited());
    QCOMPARE(synth->number(0)->value(), 20);
    QCOMPARE(toneEditor->number(0)->value(), 90);
    QCOMPARE(tone->cachedDataNames(), QStringList{"SOL:P:0-1"});

    // Back: the edits, not the instrument's data, marked and sent.
    QVERIFY(tone->onSelectData(PS::Synth, PS::Preset, 1));
    QCOMPARE(selectText(tone), QStringLiteral("!SOL:P:0-1"));
    QVERIFY(tone->isParameterEdited());
    QCOMPARE(synth->number(0)->value(), 77);
    QCOMPARE(toneEditor->number(0)->value(), 100);
    // Called for its effects: heard() waits until the queue is idle, so the restored values have
    // arrived, and empties the record. The comparison is no check on the traffic.
    QVERIFY(heard() != QList<QByteArray>{"marker missing"});
    // The level of 100 was loaded, not edited, yet it is sent too: the page goes back as a whole,
    // so it replaces the 90 the instrument held.
    QCOMPARE(areaValue(instrument(), PS::Synth, PS::User, 0, SynthPortamento), 77);
    QCOMPARE(areaValue(instrument(), PS::Tone, PS::User, 0, ToneLevel), 100);
    // Each switch under one waiting window; the restored edits go to the
    // area switched to, with no second switch.
    QCOMPARE(windowsAtSwitch, QList<int>(3, 1));

    // Reset drops the edits and reads the area again.
    setCurrentSynthData(11, 101);
    {
        // The watcher must exist before the click, which does not return until the question is
        // answered. The block ends it before the next watcher, the one answering No, is made.
        BoxWatcher yes(QMessageBox::Yes);
        transferToolButton(tone, "reset")->click();
        QCOMPARE(yes.seen.size(), 1);
        QCOMPARE(yes.seen.at(0).text, QStringLiteral("Reset Current Data,\nSure?"));
    }
    QCOMPARE(synth->number(0)->value(), 11);
    QCOMPARE(toneEditor->number(0)->value(), 101);
    QCOMPARE(selectText(tone), QStringLiteral("SOL:P:0-1"));
    QVERIFY(!tone->isParameterEdited());
    // The name is gone from the cache too; otherwise selecting the area again would bring the
    // dropped edits back.
    QCOMPARE(tone->cachedDataNames(), QStringList());

    // Answered No, nothing is read.
    synth->number(0)->setValue(66);
    QVERIFY(heard() != QList<QByteArray>{"marker missing"});
    BoxWatcher no(QMessageBox::No);
    transferToolButton(tone, "reset")->click();
    QCOMPARE(no.seen.size(), 1);
    QCOMPARE(synth->number(0)->value(), 66);
    // With the answer No the edit of 66 stays and not a single message goes to the instrument.
    QCOMPARE(heard(), QList<QByteArray>());
    QCOMPARE(requestedMessages(), QList<int>());
    QVERIFY(noWaitingWindowLeft());
}

// The selector marks every area with edits, whether they were put aside on leaving it or are still
// on the page. Its choice then goes the same way as a selection made in code.
void TestParameterEditorTransfer::selectorShowsEditedNames()
{
    ParameterEditorPage *page = addSynthPage();
    ParameterEditorWidget *tone = m_root->tabTone();
    ParamTestEditor *synth = editorOf(page, 0);
    setCurrentSynthData(10, 100);
    QVERIFY(tone->onSelectData(PS::Synth, PS::Preset, 1));
    synth->number(0)->setValue(60);
    QVERIFY(tone->onSelectData(PS::Synth, PS::Preset, 2));
    synth->number(0)->setValue(61);

    SelectorView seen;
    // Prepared before the button is clicked, because the dialog runs inside that call. This first
    // answer looks at the dialog and cancels it.
    ModalAnswerer<EditDataSelector> answerer({[&seen](EditDataSelector *dialog) {
        seen = viewOf(dialog);
        dialog->reject();
    }});
    tone->clickDataSelectButton();
    QCOMPARE(answerer.answered(), 1);
    // Area 1 was left with edits, area 2 is edited and still shown; both are marked, and the
    // current row is the selected number, 2.
    QCOMPARE(seen.marked, (QStringList{"SOL:P:0-1", "SOL:P:0-2"}));
    QCOMPARE(seen.currentRow, 2);
    QCOMPARE(seen.memType, QStringLiteral("preset"));
    QCOMPARE(seen.special, QString());
    QCOMPARE(tone->number(), 2);

    // A choice selects the area: here the kept edits come back.
    answerer.add(chooseRow(1));
    // The second dialog takes the answer just added; answered() counts on, so it must now be 2.
    tone->clickDataSelectButton();
    QCOMPARE(answerer.answered(), 2);
    QCOMPARE(tone->number(), 1);
    // The 60 comes from the kept edits: the instrument's data has stayed at 10 since the start.
    QCOMPARE(synth->number(0)->value(), 60);
    QCOMPARE(selectText(tone), QStringLiteral("!SOL:P:0-1"));
    QCOMPARE(requestedMessages(), QList<int>());
}

// Lists the timbre types of part 1 with whether the selector may open; of the three, the solo
// synth alone prevents it.
void TestParameterEditorTransfer::dspSelectorOpensUnlessSoloSynth_data()
{
    QTest::addColumn<int>("timbreType");
    QTest::addColumn<bool>("opens");

    QTest::newRow("solo synth on part 1") << kSoloSynth << false;
    QTest::newRow("drawbar on part 1") << 3 << true;
    QTest::newRow("melody on part 1") << 0 << true;
}

void TestParameterEditorTransfer::dspSelectorOpensUnlessSoloSynth()
{
    QFETCH(int, timbreType);
    QFETCH(bool, opens);
    addDspPage();
    setTimbreType(timbreType);
    SelectorView seen;
    ModalAnswerer<EditDataSelector> answerer({[&seen](EditDataSelector *dialog) {
        seen = viewOf(dialog);
        dialog->reject();
    }});
    m_root->tabDsp()->clickDataSelectButton();
    // Without a dialog the prepared answer remains unused, so the count stays 0.
    QCOMPARE(answerer.answered(), opens ? 1 : 0);
    if (opens)
        QCOMPARE(seen.special, QStringLiteral("Tone"));
    // Cancelled or not opened, the tab ends as it began: -1 means nothing is selected.
    QCOMPARE(m_root->tabDsp()->number(), -1);
}

// A send needs an area to send to. With none selected the tab takes preset 0, and the edit of 55
// made before that must survive and reach the instrument.
void TestParameterEditorTransfer::sendWithNothingSelected()
{
    ParameterEditorPage *page = addSynthPage();
    ParameterEditorWidget *tone = m_root->tabTone();
    editorOf(page, 0)->number(0)->setValue(55);
    QVERIFY(heard() != QList<QByteArray>{"marker missing"});
    QList<int> modes;
    // The follow mode is recorded during the signal because it is set for the switch alone:
    // SwitchToOwnArea within it, SelectCurrentArea again once the send is over.
    connect(tone, &ParameterEditorWidget::keyboardCurrentAreaChanged, this,
            [this, &modes] { modes.append(m_root->followMode()); });

    QVERIFY(tone->reloadPcToKeyboard());
    QCOMPARE(int(tone->memType()), int(PS::Preset));
    QCOMPARE(tone->number(), 0);
    QCOMPARE(selectText(tone), QStringLiteral("SOL:P:0-0"));
    QCOMPARE(modes, QList<int>{ParameterEditorRootWidget::SwitchToOwnArea});
    QCOMPARE(m_root->followMode(), int(ParameterEditorRootWidget::SelectCurrentArea));

    const QList<QByteArray> messages = heard();
    QCOMPARE(countKind(messages, MsgKind::SBS), 1); // both sets in one list
    QCOMPARE(areaValue(instrument(), PS::Synth, PS::User, 0, SynthPortamento), 55);
    // No level was set in this test; 127 is what the untouched tone editor holds, and it is sent
    // as well.
    QCOMPARE(areaValue(instrument(), PS::Tone, PS::User, 0, ToneLevel), 127);
    // Part 1 plays that tone already: no switch, only the values the bulk
    // data does not set on the instrument.
    const QList<QByteArray> writes = dataWrites(messages);
    // Compared as a whole list, so number and order of the writes count, not just their presence.
    // The {4} in the last one is the index of oscillator 5, counted from 0.
    QCOMPARE(writes, (QList<QByteArray>{qztest::parameterMessage(PS::Tone, 4, {}, 0, 0),
                                               qztest::parameterMessage(PS::Tone, 1, {}, 0, 40),
                                               qztest::parameterMessage(PS::Tone, 0, {}, 0, 0),
                                               qztest::parameterMessage(PS::Synth, 0, {4}, 0, 1)}));
    // The count of 1 above guarantees that the inner search finds an SBS message and so yields a
    // valid start. A parameter write must come after it.
    QVERIFY(indexOfKind(messages, MsgKind::IPS, indexOfKind(messages, MsgKind::SBS)) > 0);
    QCOMPARE(requestedMessages(), QList<int>());
    QVERIFY(noWaitingWindowLeft());
}

// Three editors of one category, each with its own value 30, 31 and 32, so that a set written to
// the wrong place would be noticed.
void TestParameterEditorTransfer::excludedEditorSendsItself()
{
    ParameterEditorPage *page = addDspPage(m_root->tabDsp(), 3);
    for (int i = 0; i < 3; ++i)
        editorOf(page, i)->number(0)->setValue(30 + i);
    QVERIFY(heard() != QList<QByteArray>{"marker missing"});
    QVERIFY(m_root->tabDsp()->reloadPcToKeyboard());
    // The first editor on its own, the other two in one list.
    QCOMPARE(countKind(heard(), MsgKind::SBS), 2);
    // Editor i must land in current area i, whichever of the two sessions carried it.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(areaValue(instrument(), PS::Dsp, PS::User, i, DspReverbSend), 30 + i);
    QCOMPARE(requestedMessages(), QList<int>());
}

// Sending a performance makes the DSP tab send its own data, which changes the DSP setup number on
// the instrument. The number in the performance has to win in the end, and the DSP tab has to
// follow it.
void TestParameterEditorTransfer::performanceSendKeepsDspSetupNumber()
{
    ParameterEditorPage *performance = addPerformancePage();
    addDspPage();
    setCurrentDspData(25);
    ParameterEditorWidget *dsp = m_root->tabDsp();
    // Selecting row 8 writes 9, since the parameter counts these presets from 1 and the rows count
    // from 0.
    QVERIFY(dsp->onSelectData(PS::Dsp, PS::Preset, 8));
    QCOMPARE(int(instrument().parameter(PS::Patch, PatchDspSetup.id)), 9);
    editorOf(performance, 0)->number(0)->setValue(5); // preset DSP 5, row 4

    // Before the send the instrument holds 9 and the performance editor 5. Afterwards the
    // parameter, the editor's stored value and the current area all hold 5, and the DSP tab has
    // moved from row 8 to row 4.
    QVERIFY(m_root->tabPatch()->reloadPcToKeyboard());
    // The DSP tab switched the instrument to its own DSP; the performance's comes back.
    QCOMPARE(int(instrument().parameter(PS::Patch, PatchDspSetup.id)), 5);
    QCOMPARE(editorOf(performance, 0)->storedValue(0), 5);
    QCOMPARE(areaValue(instrument(), PS::Patch, PS::User, 0, PatchDspSetup), 5);
    QCOMPARE(int(dsp->memType()), int(PS::Preset));
    QCOMPARE(dsp->number(), 4);
    QCOMPARE(m_root->followMode(), int(ParameterEditorRootWidget::SelectCurrentArea));
    QCOMPARE(requestedMessages(), QList<int>());
    QVERIFY(noWaitingWindowLeft());
}

// A DSP set may go out when its list was made for the timbre part 1 plays now and its algorithm
// belongs to that list. The rows break either condition in both directions.
void TestParameterEditorTransfer::dspSendNeedsFittingList_data()
{
    QTest::addColumn<int>("listTimbre"); // the timbre the DSP editor's list was made for
    QTest::addColumn<int>("partTimbre");
    QTest::addColumn<QString>("algorithm"); // the set's algorithm; empty: the one the list chose
    QTest::addColumn<bool>("sent");

    QTest::newRow("solo-synth list, solo synth") << kSoloSynth << kSoloSynth << QString() << true;
    QTest::newRow("solo-synth list, melody") << kSoloSynth << 0 << QString() << false;
    QTest::newRow("normal list, solo synth") << 0 << kSoloSynth << QString() << false;
    QTest::newRow("normal list, melody") << 0 << 0 << QString() << true;
    // Kept edits or loaded data may hold an algorithm the list does not offer.
    QTest::newRow("solo-synth list holding Rotary, solo synth") << kSoloSynth << kSoloSynth << "Rotary" << false;
    QTest::newRow("normal list holding a solo-synth algorithm, melody")
        << 0 << 0 << "Solo-Synth Delay" << false;
}

void TestParameterEditorTransfer::dspSendNeedsFittingList()
{
    QFETCH(int, listTimbre);
    QFETCH(int, partTimbre);
    QFETCH(QString, algorithm);
    QFETCH(bool, sent);
    // Uses the real DSP editor in place of a test editor, because its algorithm list is what
    // decides about the send.
    auto *editor = new kez::ted::gui::DspEditorWidget;
    editor->setDspListPath(QStringLiteral(":/dsp/dsp.lst"));
    addTestPage(m_root->tabDsp(), PS::Dsp, new kez::dman::data::DspAreaSwitchInfo, {editor});
    // The list is made while part 1 plays its timbre; then part 1 changes.
    setTimbreType(listTimbre);
    // The list is made for one timbre here and not remade when part 1 changes below; that is how
    // list and timbre come to differ.
    editor->reloadAlgorithmList(uint(listTimbre));
    QCOMPARE(editor->algorithmListMode() == kez::ted::gui::DspEditorWidget::SoloSynthAlgorithms,
             listTimbre == kSoloSynth);
    // Written straight into the data container, not chosen in the list, because the list does not
    // offer this algorithm.
    if (!algorithm.isEmpty())
        editor->psDataContainer()->setValueText(algorithm, int(editor->algorithmItemId()), {}, 0, false);
    setTimbreType(partTimbre);
    QVERIFY(heard() != QList<QByteArray>{"marker missing"});

    QCOMPARE(m_root->tabDsp()->reloadPcToKeyboard(), sent);
    const QList<QByteArray> messages = heard();
    // A send held back is silent: no session, no parameter write, and further below no message
    // box.
    QCOMPARE(countKind(messages, MsgKind::SBS), sent ? 1 : 0);
    QCOMPARE(countKind(messages, MsgKind::IPS) > 0, sent);
    QCOMPARE(requestedMessages(), QList<int>());
    QVERIFY(noWaitingWindowLeft());
}

// A performance sent while the Tone and DSP tabs hold nothing read from the
// instrument: they read what the instrument holds after it, and send nothing.
void TestParameterEditorTransfer::relatedTabsHoldingNothingRead()
{
    // Gives the instrument data that differs from the untouched pages: synth preset 2 with
    // portamento 12, and DSP number 9 with reverb send 25. These values in the tabs afterwards
    // prove that they were read.
    ParameterEditorPage *performance = addPerformancePage();
    ParameterEditorPage *synth = addSynthPage();
    ParameterEditorPage *dsp = addDspPage();
    setPart1Synth(2);
    setCurrentSynthData(12, 99);
    setCurrentDspData(25);
    instrument().setParameter(PS::Patch, PatchDspSetup.id, 0, 9);
    // Set to the number the instrument already has, so the DSP that belongs to the performance is
    // row 8.
    editorOf(performance, 0)->number(0)->setValue(9);
    QVERIFY(heard() != QList<QByteArray>{"marker missing"});

    QVERIFY(m_root->tabPatch()->reloadPcToKeyboard());
    // Of the page's sets only the performance went out as bulk data.
    QSet<int> sent;
    for (const QByteArray &msg : heard()) {
        // HBS messages carry the category in their first body byte; a set gathers the categories
        // sent, however many packets each one took.
        if (kindOf(msg) == MsgKind::HBS)
            sent.insert(quint8(msg.at(kez::dman::sysex::BodyOffset)));
    }
    QVERIFY(sent.contains(PS::Patch));
    for (const int category : {PS::Synth, PS::Tone, PS::Dsp})
        QVERIFY2(!sent.contains(category), qPrintable(QString::number(category)));
    ParameterEditorWidget *tone = m_root->tabTone();
    QCOMPARE(int(tone->category()), int(PS::Synth));
    QCOMPARE(int(tone->memType()), int(PS::Preset));
    QCOMPARE(tone->number(), 2);
    // storedValue() is compared, not the number shown: the value read must have reached the
    // editor's data.
    QCOMPARE(editorOf(synth, 0)->storedValue(0), 12);
    QCOMPARE(m_root->tabDsp()->number(), 8);
    QCOMPARE(editorOf(dsp, 0)->storedValue(0), 25);
    QCOMPARE(requestedMessages(), QList<int>());
    QVERIFY(noWaitingWindowLeft());
}

// Two ways of naming no area: a number below 0, and one far beyond the user areas.
void TestParameterEditorTransfer::switchNeedsAnArea_data()
{
    QTest::addColumn<int>("memType");
    QTest::addColumn<int>("number");
    QTest::newRow("nothing selected") << int(PS::Preset) << -1;
    QTest::newRow("a user tone the model has not") << int(PS::Store) << 100000;
}

// A switch to no area writes nothing: no value that names no area reaches the instrument.
void TestParameterEditorTransfer::switchNeedsAnArea()
{
    QFETCH(int, memType);
    QFETCH(int, number);
    addSynthPage();
    QVERIFY(heard() != QList<QByteArray>{"marker missing"});
    // Besides keeping the expected warning out of the log, ignoreMessage() fails the test if that
    // warning does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no switch to .* names no area")));
    QVERIFY(!m_root->tabTone()->changeKeyboardCurrentArea(PS::Synth, PS::MemType(memType), number));
    QCOMPARE(heard(), QList<QByteArray>());
}

// Part 1 plays either the preset already selected, 3, or another one, 7. Without tone data half of
// the synth is missing and receiving has to fail.
void TestParameterEditorTransfer::receive_data()
{
    QTest::addColumn<int>("current"); // the preset synth part 1 plays
    QTest::addColumn<bool>("toneData");
    QTest::addColumn<bool>("result");

    QTest::newRow("the selected area") << 3 << true << true;
    QTest::newRow("another area") << 7 << true << true;
    QTest::newRow("incomplete") << 7 << false << false;
}

// Receiving goes from the instrument to the tab and overwrites edits, but not until all the data
// is there. The incomplete row shows this: portamento was still readable, yet neither 20 nor
// preset 7 appears.
void TestParameterEditorTransfer::receive()
{
    QFETCH(int, current);
    QFETCH(bool, toneData);
    QFETCH(bool, result);
    ParameterEditorPage *page = selectEditedSynth();
    QVERIFY(page);
    ParameterEditorWidget *tone = m_root->tabTone();
    if (!toneData)
        instrument().removeArea(PS::Tone, PS::User, 0);
    setPart1Synth(current);
    // Connected after selectEditedSynth(), whose own selection would otherwise be counted as a
    // switch.
    QSignalSpy switched(tone, &ParameterEditorWidget::keyboardCurrentAreaChanged);
    QList<int> modes;
    connect(tone, &ParameterEditorWidget::keyboardCurrentAreaChanged, this,
            [this, &modes] { modes.append(m_root->followMode()); });

    QCOMPARE(tone->reloadKeyboardToPc(), result);
    // A failed receive leaves preset 3 selected, so the name expected is "!SOL:P:0-3"; a
    // successful one with 7 gives "SOL:P:0-7".
    const int selected = result ? current : 3;
    QCOMPARE(tone->number(), selected);
    // Received, the data shows what the instrument holds, unmarked; not
    // received, the edits stay marked.
    QCOMPARE(selectText(tone), QStringLiteral("%1SOL:P:0-%2").arg(result ? "" : "!").arg(selected));
    QCOMPARE(editorOf(page, 0)->number(0)->value(), result ? 20 : 44);
    QCOMPARE(editorOf(page, 1)->number(0)->value(), result ? 90 : 100);
    // The signal comes when the area really changes: receiving the selected preset 3 again gives
    // none, receiving 7 gives one.
    QCOMPARE(switched.size(), result && current != 3 ? 1 : 0);
    if (!switched.isEmpty()) {
        QCOMPARE(switched.at(0).at(2).toInt(), current);
        // The mode during the signal tells followers that the data was received from the
        // instrument, not chosen on a tab.
        QCOMPARE(modes, QList<int>{ParameterEditorRootWidget::ReceiveCurrentData});
    }
    QCOMPARE(m_root->followMode(), int(ParameterEditorRootWidget::SelectCurrentArea));
    QCOMPARE(requestedMessages(), result ? QList<int>() : QList<int>{1});
    QVERIFY(noWaitingWindowLeft());
}

// Every row must fail and leave the old selection as it was. Category and number count for
// "select" rows only; "send" rows carry 0 for both.
void TestParameterEditorTransfer::failures_data()
{
    QTest::addColumn<QString>("operation"); // "select" a number of a category, or "send"
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("message");
    // Whether any parameter write is heard, system parameters included. A switch that is refused
    // must fail before the first one.
    QTest::addColumn<bool>("switchWritten");

    QTest::newRow("switch refused") << "select" << int(PS::Synth) << 5 << "no bulk sessions" << true << false;
    // The kept edits were shown before the switch: the old page comes back.
    QTest::newRow("kept edits, switch refused")
        << "select" << int(PS::Synth) << 5 << "kept edits, no bulk sessions" << true << false;
    QTest::newRow("receive incomplete") << "select" << int(PS::Synth) << 5 << "no tone data" << true << true;
    QTest::newRow("nothing received") << "select" << int(PS::Synth) << 5 << "no data" << true << true;
    // No page for sampling was added and -1 names no area: both are turned down before the
    // instrument is asked, so there is no box either.
    QTest::newRow("no page") << "select" << int(PS::Sampling) << 0 << "" << false << false;
    QTest::newRow("number below 0") << "select" << int(PS::Synth) << -1 << "" << false << false;
    QTest::newRow("send: switch refused") << "send" << 0 << 0 << "no bulk sessions" << true << false;
    QTest::newRow("send refused") << "send" << 0 << 0 << "session rejected" << true << true;
}

void TestParameterEditorTransfer::failures()
{
    QFETCH(QString, operation);
    QFETCH(int, category);
    QFETCH(int, number);
    QFETCH(QString, fault);
    QFETCH(bool, message);
    QFETCH(bool, switchWritten);
    ParameterEditorPage *page = selectEditedSynth();
    QVERIFY(page);
    ParameterEditorWidget *tone = m_root->tabTone();
    // Puts edits under the name of preset 5, the target of the selection. 77 is shown just long
    // enough to be kept; then 44 returns as the edit of preset 3. If the switch fails, 44 must be
    // back on the page, not 77.
    if (fault.startsWith(QLatin1String("kept edits"))) {
        editorOf(page, 0)->number(0)->setValue(77);
        tone->cacheEdits(page, QStringLiteral("SOL:P:0-5"));
        editorOf(page, 0)->number(0)->setValue(44);
    }
    // Matched by its end, so that the row with kept edits gets this fault as well.
    if (fault.endsWith(QLatin1String("no bulk sessions")))
        instrument().setBulkSessionState(0);
    if (fault == QLatin1String("no tone data") || fault == QLatin1String("no data"))
        instrument().removeArea(PS::Tone, PS::User, 0);
    // "no data" removes the synth set in addition to the tone set removed above; "no tone data"
    // leaves the synth set readable.
    if (fault == QLatin1String("no data"))
        instrument().removeArea(PS::Synth, PS::User, 0);
    qztest::InstrumentFaults rejecting;
    rejecting.rjcOnKind = MsgKind::SBS;
    // The instrument then rejects the message that opens a bulk session, so a send fails after the
    // switch has gone through.
    if (fault == QLatin1String("session rejected"))
        instrument().setFaults(rejecting);
    QVERIFY(heard() != QList<QByteArray>{"marker missing"});

    const bool done = operation == QLatin1String("send")
                          ? tone->reloadPcToKeyboard()
                          : tone->onSelectData(PS::Category(category), PS::Preset, number);
    QVERIFY(!done);
    // The old selection with its edits and mark.
    QCOMPARE(int(tone->category()), int(PS::Synth));
    // Whatever went wrong, preset 3 is selected again with its mark, its edit of 44 and the level
    // of 100 loaded with it.
    QCOMPARE(tone->number(), 3);
    QCOMPARE(selectText(tone), QStringLiteral("!SOL:P:0-3"));
    QCOMPARE(editorOf(page, 0)->number(0)->value(), 44);
    QCOMPARE(editorOf(page, 1)->number(0)->value(), 100);
    QCOMPARE(requestedMessages(), message ? QList<int>{1} : QList<int>());
    const QList<QByteArray> messages = heard();
    QCOMPARE(countKind(messages, MsgKind::IPS) > 0, switchWritten);
    // Without a switch no session may be opened either.
    if (!switchWritten)
        QCOMPARE(countKind(messages, MsgKind::SBS), 0);
    QVERIFY(noWaitingWindowLeft());
}

// The box names what failed below the system's text.
void TestParameterEditorTransfer::failuresSayWhatFailed_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("detail");

    QTest::newRow("switch refused") << "select" << "no bulk sessions"
                                    << "The instrument takes no data now, so it was not switched to Solo Synth SOL:P:0-5.\n"
                                       "Nothing on the instrument was changed.";
    QTest::newRow("nothing received") << "select" << "no data"
                                      << "The instrument was switched to Solo Synth SOL:P:0-5.\n"
                                         "Reading Solo Synth SOL:P:0-5 from the instrument failed.\n"
                                         "The tabs may not show what the instrument holds.";
    // Refused at the session's start: none of the data went out.
    QTest::newRow("send refused") << "send" << "session rejected"
                                  << "Writing Solo Synth SOL:P:0-3 to the instrument failed.\n"
                                     "Nothing on the instrument was changed.";
}

// Brings about one fault at a time and compares the whole text of the box. The details name the
// data by kind and area, and state what the failure left behind on the instrument.
void TestParameterEditorTransfer::failuresSayWhatFailed()
{
    QFETCH(QString, operation);
    QFETCH(QString, fault);
    QFETCH(QString, detail);
    QVERIFY(selectEditedSynth());
    ParameterEditorWidget *tone = m_root->tabTone();
    if (fault == QLatin1String("no bulk sessions"))
        instrument().setBulkSessionState(0);
    if (fault == QLatin1String("no data")) {
        instrument().removeArea(PS::Tone, PS::User, 0);
        instrument().removeArea(PS::Synth, PS::User, 0);
    }
    qztest::InstrumentFaults rejecting;
    rejecting.rjcOnKind = MsgKind::SBS;
    if (fault == QLatin1String("session rejected"))
        instrument().setFaults(rejecting);

    // The target is preset 5 for a selection and the selected preset 3 for a send, which is why
    // the expected texts name different areas.
    QVERIFY(operation == QLatin1String("send") ? !tone->reloadPcToKeyboard()
                                               : !tone->onSelectData(PS::Synth, PS::Preset, 5));
    QCOMPARE(m_messages->ids(), QList<int>{1});
    QCOMPARE(m_messages->details(), QStringList{detail});
    // Waits for the box to be gone before looking at what the watcher saw: exactly one box, its
    // first line followed by the detail.
    QVERIFY(pedtest::modalWidgetsClosed());
    QCOMPARE(m_messages->boxes.seen.size(), 1);
    QCOMPARE(m_messages->boxes.seen.first().text, QStringLiteral("Communication Error\n") + detail);
}

// Whatever a tab tries while the instrument is not connected, its box says so.
void TestParameterEditorTransfer::disconnectedSaysNotConnected_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("select") << "select";
    QTest::newRow("send") << "send";
    QTest::newRow("receive") << "receive";
}

// Runs one of three operations with the connection closed. All three must fail with the same
// single box, without mentioning the data they were about to move.
void TestParameterEditorTransfer::disconnectedSaysNotConnected()
{
    QFETCH(QString, operation);
    QVERIFY(selectEditedSynth());
    ParameterEditorWidget *tone = m_root->tabTone();
    m_rig.communicator->close();
    bool done = true;
    if (operation == QLatin1String("send"))
        done = tone->reloadPcToKeyboard();
    else if (operation == QLatin1String("receive"))
        done = tone->reloadKeyboardToPc();
    else
        done = tone->onSelectData(PS::Synth, PS::Preset, 5);
    // Reopened before the first check, because a failing QVERIFY returns at once and the next test
    // would find the connection closed.
    const bool reopened = m_rig.communicator->open();
    QVERIFY(!done);
    QCOMPARE(m_messages->ids(), QList<int>{1});
    QCOMPARE(m_messages->details(), QStringList{QStringLiteral("The instrument is not connected.")});
    QVERIFY(pedtest::modalWidgetsClosed());
    QCOMPARE(m_messages->boxes.seen.size(), 1);
    QCOMPARE(m_messages->boxes.seen.first().text,
             QStringLiteral("Communication Error\nThe instrument is not connected."));
    QVERIFY(reopened);
}

// The user areas' names cannot be read: the rows show none, and one box says why.
void TestParameterEditorTransfer::selectorWithoutInstrument()
{
    // Closed before the dialog is built, so that its very first attempt to read names already
    // fails.
    m_rig.communicator->close();
    QStringList names;
    {
        QWidget owner;
        // Declared after its parent and therefore destroyed first, so the parent does not delete
        // an object that lives on the stack.
        EditDataSelector selector(&owner);
        const EditDataSelector::Selection wanted{PS::Store, PS::Synth, 0, QString()};
        selector.setSelection(&wanted);
        selector.show();
        auto *list = selector.findChild<QTreeWidget *>(QStringLiteral("dataList"));
        QVERIFY(list);
        // show() does not block as a modal call would, so the test has to let events run until the
        // message has been asked for.
        QVERIFY(QTest::qWaitFor([this] { return !m_messages->ids().isEmpty(); }));
        // Preset and back: still one box.
        selector.findChild<QRadioButton *>(QStringLiteral("preset"))->click();
        // Returning to the user areas fills the list anew, which would be the occasion for a
        // second box.
        selector.findChild<QRadioButton *>(QStringLiteral("user"))->click();
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            names.append(list->topLevelItem(row)->text(2));
        QVERIFY(pedtest::modalWidgetsClosed());
    }
    const bool reopened = m_rig.communicator->open();
    QCOMPARE(names.size(), 100);
    // A set folds equal names together: one empty string left over means that all 100 rows show no
    // name.
    QCOMPARE(QSet<QString>(names.cbegin(), names.cend()), QSet<QString>{QString()});
    QCOMPARE(m_messages->ids(), QList<int>{1});
    QCOMPARE(m_messages->details(), QStringList{QStringLiteral("The instrument is not connected.")});
    QVERIFY(reopened);
}

// Stores the edits of preset 2 into user area 5, which has kept edits of its own. The stored data
// must replace those, and the tab must move to the area it was stored in.
void TestParameterEditorTransfer::storeSynthPage()
{
    ParameterEditorPage *page = addSynthPage();
    ParameterEditorWidget *tone = m_root->tabTone();
    ParamTestEditor *synth = editorOf(page, 0);
    constexpr int kUserArea = 5;
    // Edits of preset 2 and of user area 5 are kept; preset 2's are shown.
    setCurrentSynthData(10, 100);
    // The order makes the two sets distinguishable: preset 2 gets 61 with level 100, user area 5
    // gets 62 with level 80. The last selection brings preset 2 back from its kept edits, so 61
    // and 100 are what must be stored.
    QVERIFY(tone->onSelectData(PS::Synth, PS::Preset, 2));
    synth->number(0)->setValue(61);
    setCurrentSynthData(30, 80);
    QVERIFY(tone->onSelectData(PS::Synth, PS::Store, kUserArea));
    synth->number(0)->setValue(62);
    QVERIFY(tone->onSelectData(PS::Synth, PS::Preset, 2));
    QCOMPARE(tone->cachedDataNames().size(), 2);
    QVERIFY(heard() != QList<QByteArray>{"marker missing"});

    SelectorView seen;
    ModalAnswerer<EditDataSelector> answerer({[&seen](EditDataSelector *dialog) {
        // The view is taken before the choice, since choosing a row changes the current row and
        // closes the dialog.
        seen = viewOf(dialog);
        chooseRow(kUserArea)(dialog);
    }});
    transferToolButton(tone, "saveToMemory")->click();
    QCOMPARE(answerer.answered(), 1);
    QCOMPARE(seen.currentRow, 0); // proposed: area 0, the selection being a preset

    // Two items at memory 2, the synth and its tone, numbered for user area 5.
    const kez::dman::data::DataCategory *synths = kez::dman::data::DataCategory::fromCategoryNumber(PS::Synth);
    // One user area covers two items with separate numbers on the instrument: the first entry is
    // the synth's, the second its tone's.
    const QList<int> numbers = synths->psNumbers(synths->areaPosition(), kUserArea);
    QCOMPARE(numbers.size(), 2);
    QCOMPARE(areaValue(instrument(), PS::Synth, PS::Store, numbers.at(0), SynthPortamento), 61);
    QCOMPARE(areaValue(instrument(), PS::Tone, PS::Store, numbers.at(1), ToneLevel), 100);
    const QList<QByteArray> messages = heard();
    int lastPacket = -1;
    // Walks on from each hit to the last data packet; the loop ends when indexOfKind() gives -1.
    for (int i = indexOfKind(messages, MsgKind::HBS); i >= 0; i = indexOfKind(messages, MsgKind::HBS, i + 1))
        lastPacket = i;
    QVERIFY(lastPacket >= 0);
    QVERIFY(indexOfKind(messages, MsgKind::HBR, lastPacket) > lastPacket); // read back after the send

    QCOMPARE(int(tone->memType()), int(PS::Store));
    QCOMPARE(tone->number(), kUserArea);
    QCOMPARE(selectText(tone), QStringLiteral("SOL:U:0-5"));
    QVERIFY(!tone->isParameterEdited());
    // Both sets of kept edits are gone: those of preset 2 because they are stored now, those of
    // user area 5 because they were overwritten.
    QCOMPARE(tone->cachedDataNames(), QStringList());
    QCOMPARE(requestedMessages(), QList<int>());
    QVERIFY(noWaitingWindowLeft());
}

void TestParameterEditorTransfer::storeNotDone_data()
{
    QTest::addColumn<bool>("refused"); // else the dialog is cancelled

    QTest::newRow("send refused") << true;
    QTest::newRow("cancelled") << false;
}

// A store that is refused or cancelled must change nothing: user area 2 stays selected with its
// edit of 61 and its mark.
void TestParameterEditorTransfer::storeNotDone()
{
    QFETCH(bool, refused);
    ParameterEditorPage *page = addSynthPage();
    ParameterEditorWidget *tone = m_root->tabTone();
    setCurrentSynthData(10, 100);
    QVERIFY(tone->onSelectData(PS::Synth, PS::Store, 2));
    editorOf(page, 0)->number(0)->setValue(61);
    qztest::InstrumentFaults rejecting;
    rejecting.rjcOnKind = MsgKind::SBS;
    if (refused)
        instrument().setFaults(rejecting);
    QVERIFY(heard() != QList<QByteArray>{"marker missing"});

    SelectorView seen;
    ModalAnswerer<EditDataSelector> answerer;
    // Just the refused case chooses a target, row 4. The other one cancels the dialog, so nothing
    // may be sent at all.
    if (refused) {
        answerer.add([&seen](EditDataSelector *dialog) {
            seen = viewOf(dialog);
            chooseRow(4)(dialog);
        });
    } else {
        answerer.add([](EditDataSelector *dialog) { dialog->reject(); });
    }
    transferToolButton(tone, "saveToMemory")->click();
    QCOMPARE(answerer.answered(), 1);
    if (refused)
        QCOMPARE(seen.currentRow, 2); // proposed: the selected user area
    QCOMPARE(int(tone->memType()), int(PS::Store));
    QCOMPARE(tone->number(), 2);
    QCOMPARE(selectText(tone), QStringLiteral("!SOL:U:0-2"));
    QCOMPARE(editorOf(page, 0)->number(0)->value(), 61);
    // Row 4 was the target chosen, so an area there would mean that data was written in spite of
    // the refusal.
    QVERIFY(!instrument().hasArea(PS::Synth, PS::Store, 4));
    // The current area holds data: a read-back would have requested it.
    QCOMPARE(countKind(heard(), MsgKind::HBR), 0);
    // Cancelling is the user's own decision and raises no box; a refusal raises one.
    QCOMPARE(requestedMessages(), refused ? QList<int>{1} : QList<int>());
    QVERIFY(noWaitingWindowLeft());
}

// The filter has to be read before it can be turned off and put back. If reading it fails, the
// reset stops there; if reading the performance fails, the filter has been written and must still
// be restored.
void TestParameterEditorTransfer::performanceReset_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("reread");      // the performance is read again
    QTest::addColumn<bool>("filterWritten");

    QTest::newRow("read again") << "" << true << true;
    QTest::newRow("re-read fails") << "no data" << false << true;
    QTest::newRow("filter unreadable") << "filter silent" << false << false;
}

// Resets an edited performance and checks the order of the messages around the re-read. Volume
// tells the outcome: 90 was loaded first, 70 is the edit, 95 is what the instrument holds at the
// reset.
void TestParameterEditorTransfer::performanceReset()
{
    QFETCH(QString, fault);
    QFETCH(bool, reread);
    QFETCH(bool, filterWritten);
    // Must not be 0, or turning the filter off and putting it back would be the same message.
    constexpr int kFilter = 48;
    ParameterEditorPage *page = addPerformancePage();
    addDspPage();
    setCurrentDspData(25);
    ParameterEditorWidget *performance = m_root->tabPatch();
    instrument().setParameter(PS::Spec, kSpecPatchFilterId, 0, kFilter);
    instrument().setArea(PS::Patch, PS::User, 0, blobOf(PS::Patch, {{keyOf(PS::Patch, PatchVolume), 90}}));
    QVERIFY(performance->onSelectData(PS::Patch, PS::Preset, 3));
    editorOf(page, 0)->number(1)->setValue(70);
    const QString name = performance->dataName();
    // Keeps the edits under the performance's name as well, so the test can see whether the reset
    // drops them. They may go only if the re-read succeeds.
    performance->cacheEdits(page, name);
    instrument().setArea(PS::Patch, PS::User, 0, blobOf(PS::Patch, {{keyOf(PS::Patch, PatchVolume), 95}}));
    if (fault == QLatin1String("no data"))
        instrument().removeArea(PS::Patch, PS::User, 0);
    // The instrument gives no reply for this one parameter, so the read runs into its timeout;
    // that is shortened to keep the test quick.
    if (fault == QLatin1String("filter silent")) {
        kez::dman::comm::AbstractCommand::setDefaultParameterReplyTimeout(kTransferFailingReplyMs);
        qztest::InstrumentFaults silent;
        silent.silentKeys.insert({PS::Spec, kSpecPatchFilterId});
        instrument().setFaults(silent);
    }
    QVERIFY(heard() != QList<QByteArray>{"marker missing"});

    performance->resetCurrentData();
    const QList<QByteArray> messages = heard();
    // The position of the exact message that sets the filter to 0, or -1 if it was not heard; the
    // next one is the same for the old value.
    const int filterOff = int(messages.indexOf(qztest::parameterMessage(PS::Spec, kSpecPatchFilterId, {}, 0, 0)));
    const int filterBack =
        int(messages.indexOf(qztest::parameterMessage(PS::Spec, kSpecPatchFilterId, {}, 0, kFilter)));
    const int firstSessionEnd = indexOfKind(messages, MsgKind::EBS);
    int lastSessionEnd = firstSessionEnd;
    // Finds the last session end. Without any the loop does not run and both positions stay -1.
    for (int i = firstSessionEnd; i >= 0; i = indexOfKind(messages, MsgKind::EBS, i + 1))
        lastSessionEnd = i;
    if (filterWritten) {
        // Off before the performance is switched to and read, back after the reading ended.
        QVERIFY(filterOff >= 0);
        // The positions must satisfy filterOff < firstSessionEnd <= lastSessionEnd < filterBack.
        // This holds for the failing re-read too.
        QVERIFY(firstSessionEnd > filterOff);
        QVERIFY(filterBack > lastSessionEnd);
    } else {
        // An old value that could not be read could not be restored, so the filter is not touched
        // and no session is opened.
        QCOMPARE(filterOff, -1);
        QCOMPARE(filterBack, -1);
        QCOMPARE(firstSessionEnd, -1);
    }
    // Read again, the page shows 95 without a mark and the kept edits are gone. Otherwise 70, the
    // mark and the kept edits all remain, and one box reports the failure.
    QCOMPARE(editorOf(page, 0)->number(1)->value(), reread ? 95 : 70);
    QCOMPARE(performance->isParameterEdited(), !reread);
    QCOMPARE(selectText(performance), QStringLiteral("%1P:0-3").arg(reread ? "" : "!"));
    QCOMPARE(performance->cachedDataNames(), reread ? QStringList() : QStringList{name});
    QCOMPARE(requestedMessages(), reread ? QList<int>() : QList<int>{1});
    QVERIFY(noWaitingWindowLeft());
}

QTEST_MAIN(TestParameterEditorTransfer)
#include "tst_parametereditortransfer.moc"
