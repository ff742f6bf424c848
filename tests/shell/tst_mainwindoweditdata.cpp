#include "boxwatcher.h"
#include "datacategory.h"
#include "dataselectoranswer.h"
#include "detachabletabwidget.h"
#include "dspalgorithmlistcache.h"
#include "dspeditorwidget.h"
#include "dspstoreddefault.h"
#include "editdataselector.h"
#include "editorpartsmixin.h"
#include "editorwidgetbase.h"
#include "filedialoganswer.h"
#include "fileresult.h"
#include "heardmessages.h"
#include "illuminatedswitchbutton.h"
#include "instrumentdefaults.h"
#include "ipsdecoder.h"
#include "keyboardcommunicatorted.h"
#include "keyboardinfo.h"
#include "loopbackwindow.h"
#include "mainwindow.h"
#include "messagedialog.h"
#include "mixereditorwidget.h"
#include "mixerpartunitwidget.h"
#include "messagetable.h"
#include "modalanswerer.h"
#include "parametereditorpage.h"
#include "parametereditorrootwidget.h"
#include "parametereditorwidget.h"
#include "parametertabactions.h"
#include "psbitplacement.h"
#include "psblobtransfer.h"
#include "psdatacontainer.h"
#include "psparameterattrib.h"
#include "psparameterid.h"
#include "psparametername.h"
#include "psparameterpath.h"
#include "pstypes.h"
#include "qzfile.h"
#include "requestedmessages.h"
#include "shardedtestmain.h"
#include "sysexmessage.h"
#include "systemparametercommand.h"

#include <QAbstractSlider>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <optional>

using kez::ped::gui::EditDataSelector;
using kez::ped::gui::ParameterEditorRootWidget;
using kez::ped::gui::ParameterEditorWidget;
using kez::ted::data::PsDataContainer;
using kez::ted::data::PsValueMap;
namespace PS = kez::dman::sysex::PS;
using kez::dman::sysex::BlockNumber;
using parametertabs::shownNotice;

namespace {

// The timbre type of a solo synth, beside which the DSP selector chooses nothing.
constexpr uint kSoloSynthTimbreType = 5;

// The DSP tab's tools to choose, name, open, save and store a DSP, which only
// the normal algorithms go with.
const char *const kDspEntryTools[] = {"dataSelect", "dataNameBaseWidget", "loadFromFile", "saveToFile",
                                      "saveToMemory"};

// The model's tone number of a tone kind's preset.
int presetToneNumber(PS::Category category, int number)
{
    const kez::dman::data::KeyboardInfo *model = kez::dman::data::keyboardInfoInUse();
    return model ? model->toneNumber(category, number) : -1;
}

// The tone kind of a timbre of the data selector.
PS::Category toneKind(const QString &timbre)
{
    static const QHash<QString, PS::Category> kinds{{"soloSynth", PS::Synth},   {"zevLayer", PS::LayerTone},
                                                    {"drawbarOrgan", PS::Drawbar}, {"pcm", PS::Melody},
                                                    {"pcmDrum", PS::Drum}};
    return kinds.value(timbre, PS::None);
}

// The id of the synth oscillators' wave UI number.
int synthUiNumberId()
{
    return PsGetParameterIdByName(PS::Synth, QStringLiteral("SYNTH_OSC_SPLIT_UI_NUMBER"));
}

// The paths of the synth oscillators' wave UI numbers, which the synth's
// wave selectors write from the waves the tone names (the default sets leave
// them at 0).
QStringList synthUiNumberKeys()
{
    QStringList keys;
    for (int block = 0; block < 6; ++block)
        keys.append(kez::ted::data::makeKey(PS::Synth, synthUiNumberId(), {ushort(block)}, 0));
    return keys;
}

// The paths whose values differ between two sets, each with both values.
QStringList differences(const PsValueMap &expected, const PsValueMap &actual, const QStringList &ignored = {})
{
    QStringList found;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (ignored.contains(it.key()))
            continue;
        const uint other = actual.value(it.key(), 0xFFFFFFFF);
        if (other != it.value())
            found.append(QStringLiteral("%1 %2 (not %3)").arg(it.key()).arg(other).arg(it.value()));
    }
    return found;
}

// A value of the parameter other than `other`, within its range.
int otherValue(PS::Category category, int id, int other)
{
    const PsParameterAttrib &attrib = PsGetParameterAttrib(category, id);
    const int span = int(attrib.max - attrib.min) + 1;
    return int(attrib.min) + (other - int(attrib.min) + 1 + span / 2) % span;
}


// A 14-bit field of a parameter message, low seven bits first.
int messageField(const QByteArray &message, int offset)
{
    return int(uchar(message.at(offset))) | int(uchar(message.at(offset + 1))) << 7;
}

// A parameter write as "NAME=value"; block numbers other than 0 follow the
// name as " b:b", an element other than the first as "#i".
QString describedParameterWrite(const QByteArray &message)
{
    kez::dman::sysex::IPSDecoder decoder;
    try {
        decoder.decode(message);
    } catch (...) {
        return QStringLiteral("malformed ") + QString::fromLatin1(message.toHex());
    }
    const auto category = PS::Category(uchar(message.at(kez::dman::sysex::BodyOffset)));
    QString text = PsGetParameterName(category, messageField(message, 18));
    QStringList blocks;
    for (const int offset : {16, 14, 12, 10})
        blocks.append(QString::number(messageField(message, offset)));
    while (!blocks.isEmpty() && blocks.last() == QLatin1String("0"))
        blocks.removeLast();
    if (!blocks.isEmpty())
        text += QLatin1Char(' ') + blocks.join(QLatin1Char(':'));
    if (const int index = messageField(message, 20))
        text += QStringLiteral("#%1").arg(index);
    return text + QStringLiteral("=%1").arg(decoder.values().value(0));
}

// What the program wrote into the instrument's data: each parameter write
// described, and each set sent whole as "bulk <category>". The system
// parameters that choose what a read asks about, and the instrument's
// display, hold no data.
QStringList describedWrites(const QList<QByteArray> &messages)
{
    namespace MsgKind = kez::dman::sysex::MsgKind;
    constexpr int categoryOffset = kez::dman::sysex::BodyOffset;
    QStringList writes;
    for (const QByteArray &message : messages) {
        if (message.size() <= categoryOffset)
            continue;
        const int kind = uchar(message.at(kez::dman::sysex::KindOffset));
        const int category = uchar(message.at(categoryOffset));
        if (category == PS::System || category == PS::LcdController)
            continue;
        if (kind == MsgKind::IPS)
            writes.append(describedParameterWrite(message));
        else if (kind == MsgKind::ESS)
            writes.append(QStringLiteral("bulk %1").arg(category));
    }
    return writes;
}

// The writes that carry data or switch part 1's tone or the DSP setting,
// in order: what a transfer's switches are checked against.
QStringList switchesAndSets(const QStringList &writes)
{
    QStringList kept;
    for (const QString &write : writes) {
        if (write.startsWith(QLatin1String("bulk ")) || write.startsWith(QLatin1String("PATCH_SG_PART_TONE_NUM="))
            || write.startsWith(QLatin1String("PATCH_SG_DSP_SETUP_NUMBER=")))
            kept.append(write);
    }
    return kept;
}

// Whether the instrument heard a write of the performance's DSP setting number.
bool writesDspSetting(const qztest::TranscriptEntry &heard)
{
    constexpr int kDspSetupNumberId = 131;
    return heard.kind == kez::dman::sysex::MsgKind::IPS && heard.msg.size() > 20 && quint8(heard.msg.at(6)) == PS::Patch
        && kez::dman::sysex::parameterIdOf(heard.msg) == kDspSetupNumberId;
}

// Whether it heard a packet of DSP bulk data.
bool carriesDspData(const qztest::TranscriptEntry &heard)
{
    return heard.kind == kez::dman::sysex::MsgKind::HBS && heard.msg.size() > 6 && quint8(heard.msg.at(6)) == PS::Dsp;
}

// The Mixer's value the notice test reads: part 2's level
// (PATCH_SG_PART_VOLUME), on the instrument first connected and on the one
// connected next (and a part's level in the Mixer's other tests).
constexpr int kPartVolumeId = 108;
constexpr int kFirstInstrumentLevel = 77;
constexpr int kNextInstrumentLevel = 64;

// The Setting tab's values the notice test reads: each parameter's name and
// the dial that shows it.
struct ShownSetting
{
    const char *parameter;
    const char *dial;
};
constexpr ShownSetting kShownSettings[] = {{"SPEC_TRANSPOSE", "transpose"}, {"SPEC_LCD_CONTRAST", "lcdContrast"}};
// Their values on the instrument first connected, and on the one connected next.
const QList<int> kFirstInstrumentSettings{67, 5};
const QList<int> kNextInstrumentSettings{60, 12};

int specParameterId(const char *name)
{
    return PsGetParameterIdByName(PS::Spec, QLatin1String(name));
}

// The instrument's values of the shown settings from now on.
void setShownSettings(qztest::VirtualInstrument &instrument, const QList<int> &values)
{
    for (int i = 0; i < values.size(); ++i)
        instrument.setParameter(PS::Spec, specParameterId(kShownSettings[i].parameter), 0, quint32(values.at(i)));
}

// The values the Setting tab's dials show.
QList<int> shownSettings(const ParameterEditorWidget *tab)
{
    QList<int> values;
    for (const ShownSetting &setting : kShownSettings) {
        const auto *dial = tab->visiblePage()->findChild<QAbstractSlider *>(QLatin1String(setting.dial));
        values.append(dial ? dial->value() : -1);
    }
    return values;
}

// Whether the tab's notice shows its whole text once the layouts settled.
bool noticeShowsWhole(const ParameterEditorWidget *tab)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const auto *notice = tab->findChild<QLabel *>(QStringLiteral("noDataNotice"));
    return notice && notice->width() >= notice->sizeHint().width();
}

// The writes of DSP data among described writes: single values and whole sets.
QStringList dspWrites(const QStringList &writes)
{
    return writes.filter(QRegularExpression(QStringLiteral("^(DSP_|bulk 19$)")));
}

// How many lines the tab's notice `name` takes in the room the tool row
// gives it, once the layouts settled.
int noticeLines(const ParameterEditorWidget *tab, const char *name)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const auto *notice = tab->findChild<QLabel *>(QLatin1String(name));
    if (!notice)
        return 0;
    const int lineSpacing = notice->fontMetrics().lineSpacing();
    return (notice->heightForWidth(notice->width()) + lineSpacing - 1) / lineSpacing;
}

// Whether the instrument was asked whether it takes bulk sessions, as every
// read of a set begins.
bool askedForBulkSessions(const qztest::VirtualInstrument &instrument)
{
    for (const QByteArray &request : instrument.received(kez::dman::sysex::MsgKind::IPR)) {
        if (request.size() > 20 && quint8(request.at(kez::dman::sysex::BodyOffset)) == PS::System
            && kez::dman::sysex::parameterIdOf(request) == kez::dman::comm::SystemParameterCommand::BulkSessionEnabled)
            return true;
    }
    return false;
}

} // namespace

// Each tab of the parameter-edit page in the built window against an
// instrument whose memory is full: choose an area, edit, store, receive.
class TestMainWindowEditData : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    // Declared about longest first, so that dealing them out to the CTest
    // shares of this file (see tests/shell/CMakeLists.txt) gives the shares
    // about equal running times.
    void unsavedEditOutlivesTransfers_data();
    void unsavedEditOutlivesTransfers();
    void readingWritesNothing_data();
    void readingWritesNothing();
    void instrumentHoldsWhatWasChosen_data();
    void instrumentHoldsWhatWasChosen();
    void currentDataNoticeSaysWhatShows_data();
    void currentDataNoticeSaysWhatShows();
    void keptPerformanceBringsBackItsPart1Tone_data();
    void keptPerformanceBringsBackItsPart1Tone();
    void keptPerformanceBringsBackItsDsp_data();
    void keptPerformanceBringsBackItsDsp();
    void performancePickSendsItsDspOnce_data();
    void performancePickSendsItsDspOnce();
    void freshTabActions_data();
    void freshTabActions();
    void mixerLevelsFollowAnotherPerformance_data();
    void mixerLevelsFollowAnotherPerformance();
    void selectEditStoreReceive_data();
    void selectEditStoreReceive();
    void keptEditPickSwitchesOnlyWhereNeeded_data();
    void keptEditPickSwitchesOnlyWhereNeeded();
    void transfersWriteNoHeldSwitch_data();
    void transfersWriteNoHeldSwitch();
    void dspToolRowFollowsPart1_data();
    void dspToolRowFollowsPart1();
    void keptDspEditComesBackBesidePart1sNewTone_data();
    void keptDspEditComesBackBesidePart1sNewTone();
    void dspFileOpensByItsAlgorithm_data();
    void dspFileOpensByItsAlgorithm();
    void keptPerformancePickMovesItsDspOnce_data();
    void keptPerformancePickMovesItsDspOnce();
    void dspSaveRefusedWherePart1CannotPlay();
    void openWithNothingSelectedSwitchesNothing_data();
    void openWithNothingSelectedSwitchesNothing();
    void dspListFollowsPart1();
    void startingWritesNothing_data();
    void startingWritesNothing();
    void readDataIsNoEdit();
    void part1ToneNoPageShowsIsSaid_data();
    void part1ToneNoPageShowsIsSaid();
    void resetAndStoreEndOnTheAreasData_data();
    void resetAndStoreEndOnTheAreasData();
    void editOfASetShownUnsent_data();
    void editOfASetShownUnsent();

private:
    ParameterEditorRootWidget *page() const { return m_rig.parameterEditorPage(); }
    ParameterEditorWidget *tabNamed(const QString &name) const;
    // Makes the tab the page's current one.
    void showTab(QWidget *tab) const;
    // The instrument's value of the parameter in a set, through the codec.
    int instrumentValue(PS::Category category, int memoryType, int number, const QString &key) const;
    // Receives the tab's data from the instrument through its reload button.
    void receive(ParameterEditorWidget *tab);
    // Makes the tab current, then receives its data.
    void receiveOn(ParameterEditorWidget *tab);
    // The reload menu's send entry of the tab.
    void send(ParameterEditorWidget *tab);
    // Chooses an area in the tab's data selector.
    void select(ParameterEditorWidget *tab, const QString &timbre, const QString &memory, int row);
    // Chooses an algorithm in the DSP tab's list, as the user does.
    void chooseAlgorithm(const QString &algorithm);
    // A performance file that names `tone` for part 1 and DSP setting `dsp`,
    // opened on the Performance tab; its performance.
    PsValueMap openPerformanceFile(int tone, int dsp);
    // A file of the instrument's preset performance 7 with `tone` on part 1,
    // written into the data folder; its path, empty when it could not be written.
    QString performanceFileOf(int tone, const QString &name);
    // The instrument's current data of the category, and of an area.
    PsValueMap currentSet(PS::Category category) const;
    // A stored set of the instrument's with the DSP algorithm and its
    // parameters' defaults; empty when the algorithm is unknown.
    PsValueMap dspSetOf(const QString &algorithm) const;
    PsValueMap areaSet(PS::Category category, int memoryType, int number) const;
    kez::ted::gui::DspEditorWidget *dspEditor() const;
    // What the program wrote to the instrument since the last call, once
    // everything it queued has arrived.
    QStringList heardWrites();
    // A user's edit of the timbre the Tone tab shows, sent at once.
    void editShownTone(const QString &parameter);
    // The instrument's current data of every category the page edits.
    QHash<int, PsValueMap> currentSets() const;
    // Part 1 plays `tone`, in the current performance and in user performance 2.
    void playOnPart1(int tone);
    // The user performance names `tone` for part 1 (and DSP setting `dsp`).
    void setPart1ToneOf(int userPerformance, int tone);
    void setPart1ToneAndDspOf(int userPerformance, int tone, uint dsp);
    // The user performance holds these values from now on.
    void setUserPerformanceValues(int userPerformance, const PsValueMap &values);
    // Which algorithms the DSP tab's list offers ("solo" or "normal"),
    // which of its entry tools show within the tab, and whether the list's
    // field names the set's algorithm (said only when it does not).
    QString dspToolRowState() const;
    // The window connects to the instrument again.
    void reconnect();
    // Leaves user performance 2 for user performance 0 and picks it again;
    // the window connects again where `reconnection` says: not at all (""),
    // before user performance 0 is picked ("between") or right before user
    // performance 2 is picked again ("before"). What the last pick wrote.
    QStringList pickPerformanceAgain(const QString &reconnection);
    // The values the notice test looks at in the tab's current data: the
    // instrument's from now on, and those the tab shows.
    void setCurrentDataValues(const QString &tab, const QList<int> &values);
    QList<int> shownCurrentDataValues(const QString &tab) const;
    // The level of a part (counted from 0) in the instrument's current
    // performance from now on, and the level the Mixer's fader of it shows.
    void setCurrentPartLevel(int part, int level);
    int shownMixerLevel(int part) const;
    // The area labels the DSP tab's data selector marks "!" in its special,
    // preset and user lists (the dialog is then cancelled); none while part 1
    // plays a solo synth, beside which the selector does not open.
    std::optional<QStringList> dspSelectorMarks();
    // Part 1 plays a melody tone, and the DSP entries the tests choose differ
    // from the default sets (and from each other), so that a set copied into
    // another's place shows.
    void stageInstrument();
    // Runs a step "dsp <memory> <row>", "tone <timbre> <memory> <row>",
    // "performance <memory> <row>", "algorithm <name>", "edit <parameter>"
    // (of the tone shown), "receive <tab>" or "on <tab> <action>" (an action
    // parametertabs::act() takes, on the tab shown); false for any other step.
    bool pickOrEdit(const QString &step);
    void actOn(ParameterEditorWidget *tab, const QString &action);
    // Stages the instrument, builds the window with its parameter-edit page
    // and runs the steps in turn.
    void buildStagedAndRun(const QStringList &steps);
    // A data file of the category made from the instrument's sets of a
    // preset, written into the data folder; its path.
    QString writeDataFile(PS::Category category, const QString &name);
    // A data file of the category holding the entries, written into the data
    // folder; its path, empty when it could not be written.
    QString saveDataFile(PS::Category category, const QList<kez::dman::file::QzFile::Entry> &entries,
                         const QString &name);
    // The sets of the tab's shown page, as they would be sent.
    QHash<int, PsValueMap> shownSets(ParameterEditorWidget *tab) const;
    // The differences between the tab's shown sets and the instrument's
    // current data, besides the marks of a DSP set's change.
    QStringList shownOffCurrent(ParameterEditorWidget *tab) const;
    // Clicks the tab's Open File ("loadFromFile") or Save File ("saveToFile")
    // button and chooses the path in its file dialog.
    void chooseFileThrough(ParameterEditorWidget *tab, const char *button, const QString &path);
    // Opens the data file in the tab through its Open File button.
    void openFile(ParameterEditorWidget *tab, const QString &path) { chooseFileThrough(tab, "loadFromFile", path); }

    loopbackwindow::WindowRig m_rig;
};

void TestMainWindowEditData::initTestCase()
{
    m_rig.withParameterEditor = true;
    QVERIFY(m_rig.start());
}

void TestMainWindowEditData::cleanupTestCase()
{
    m_rig.stop();
}

void TestMainWindowEditData::init()
{
    m_rig.prepare();
    m_rig.instrument().fillMemory();
}

void TestMainWindowEditData::cleanup()
{
    m_rig.tearDown();
}

ParameterEditorWidget *TestMainWindowEditData::tabNamed(const QString &name) const
{
    for (ParameterEditorWidget *tab :
         {page()->tabPatch(), page()->tabTone(), page()->tabDsp(), page()->tabMixer(), page()->tabSpec()}) {
        if (tab->objectName() == name)
            return tab;
    }
    return nullptr;
}

void TestMainWindowEditData::showTab(QWidget *tab) const
{
    parametertabs::showTab(page(), tab);
}

int TestMainWindowEditData::instrumentValue(PS::Category category, int memoryType, int number,
                                            const QString &key) const
{
    const QByteArray data = m_rig.loopback->instrument().area(category, memoryType, number).data;
    return int(kez::ted::data::decodePsBlob(category, data).value(key, 0xFFFFFFFF));
}

void TestMainWindowEditData::receive(ParameterEditorWidget *tab)
{
    auto *reload = tab->findChild<QToolButton *>(QStringLiteral("reloadData"));
    QVERIFY(reload && reload->isVisible());
    QVERIFY(parametertabs::receiveOn(tab));
}

void TestMainWindowEditData::receiveOn(ParameterEditorWidget *tab)
{
    QVERIFY(tab);
    showTab(tab);
    QTRY_VERIFY(tab->isVisible());
    receive(tab);
}

void TestMainWindowEditData::send(ParameterEditorWidget *tab)
{
    auto *reload = tab->findChild<QToolButton *>(QStringLiteral("reloadData"));
    QVERIFY(reload && reload->isVisible());
    QVERIFY(parametertabs::triggerReloadEntry(tab, QStringLiteral("Send to ")));
}

void TestMainWindowEditData::select(ParameterEditorWidget *tab, const QString &timbre, const QString &memory,
                                    int row)
{
    showTab(tab);
    QTRY_VERIFY(tab->isVisible());
    QVERIFY(parametertabs::pickArea(tab, timbre, memory, row));
}

kez::ted::gui::DspEditorWidget *TestMainWindowEditData::dspEditor() const
{
    return qobject_cast<kez::ted::gui::DspEditorWidget *>(page()->tabDsp()->editorOfCategory(PS::Dsp));
}

void TestMainWindowEditData::chooseAlgorithm(const QString &algorithm)
{
    showTab(page()->tabDsp());
    auto *list = dspEditor()->findChild<QComboBox *>(QStringLiteral("algorithm"));
    QVERIFY(list);
    const int index = list->findText(algorithm);
    QVERIFY2(index >= 0, qPrintable(algorithm));
    list->setCurrentIndex(index);
    QCOMPARE(dspEditor()->currentAlgorithm()->name, algorithm);
    // What the choice left to the window's event loop runs, and the
    // instrument has heard it all.
    QCoreApplication::sendPostedEvents();
    QVERIFY(m_rig.loopback->settle(5000));
}

void TestMainWindowEditData::stageInstrument()
{
    qztest::VirtualInstrument &instrument = m_rig.instrument();
    const int melody = presetToneNumber(PS::Melody, 0);
    instrument.setParameter(PS::Patch, 105, 0, uint(melody));
    const QList<std::tuple<int, int, uint>> dspEntries{
        {PS::User, 0, 40}, {PS::Preset, 5, 25}, {PS::Preset, 6, 26}, {PS::Store, 1, 99}};
    for (const auto &[memoryType, number, delayTime] : dspEntries) {
        PsValueMap dsp = areaSet(PS::Dsp, memoryType, number);
        // The delay's time of its own; its wet level and type as the values
        // their list entries send.
        const QList<uint> parameters{delayTime, 0x68, 0x30, 0x56, 76, 127};
        for (int i = 0; i < parameters.size(); ++i)
            dsp.insert(kez::ted::data::makeKey(PS::Dsp, 3, {}, uint(i)), parameters.at(i));
        instrument.setArea(PS::Dsp, memoryType, number, kez::ted::data::encodePsBlob(PS::Dsp, dsp, 2),
                           QStringLiteral("Stage %1").arg(delayTime));
    }
}

bool TestMainWindowEditData::pickOrEdit(const QString &step)
{
    const QStringList words = step.split(QLatin1Char(' '));
    if (words.first() == QLatin1String("dsp"))
        select(page()->tabDsp(), QString(), words.at(1), words.at(2).toInt());
    else if (words.first() == QLatin1String("tone"))
        select(page()->tabTone(), words.at(1), words.at(2), words.at(3).toInt());
    else if (words.first() == QLatin1String("performance"))
        select(page()->tabPatch(), QString(), words.at(1), words.at(2).toInt());
    else if (words.first() == QLatin1String("receive"))
        receiveOn(tabNamed(words.at(1)));
    else if (words.first() == QLatin1String("algorithm"))
        chooseAlgorithm(step.section(QLatin1Char(' '), 1));
    else if (words.first() == QLatin1String("edit"))
        editShownTone(words.at(1));
    else if (words.first() == QLatin1String("on") && words.size() > 2)
        actOn(tabNamed(words.at(1)), step.section(QLatin1Char(' '), 2));
    else
        return false;
    return true;
}

void TestMainWindowEditData::actOn(ParameterEditorWidget *tab, const QString &action)
{
    QVERIFY(tab);
    showTab(tab);
    QTRY_VERIFY(tab->isVisible());
    QVERIFY2(parametertabs::act(tab, action), qPrintable(action));
    // What the action left to the window's event loop runs, and the
    // instrument has heard it all.
    QCoreApplication::sendPostedEvents();
    QVERIFY(m_rig.loopback->settle(5000));
}

void TestMainWindowEditData::buildStagedAndRun(const QStringList &steps)
{
    stageInstrument();
    m_rig.build();
    m_rig.openParameterEditor();
    for (const QString &step : steps) {
        QVERIFY2(pickOrEdit(step), qPrintable(step));
        QVERIFY2(!QTest::currentTestFailed(), qPrintable(step));
    }
}

void TestMainWindowEditData::editShownTone(const QString &parameter)
{
    const PS::Category timbre = page()->tabTone()->category();
    const int id = PsGetParameterIdByName(timbre, parameter);
    PsDataContainer *data = page()->tabTone()->editorOfCategory(timbre)->psDataContainer();
    data->setValue(otherValue(timbre, id, data->value(id, {}, 0)), id, {}, 0, true);
    QVERIFY(m_rig.loopback->settle(5000));
    QVERIFY(page()->tabTone()->isParameterEdited());
}

std::optional<QStringList> TestMainWindowEditData::dspSelectorMarks()
{
    ParameterEditorWidget *tab = page()->tabDsp();
    showTab(tab);
    const QString timbreTypeKey = kez::ted::data::makeKey(PS::Tone, 6, {}, 0);
    if (currentSet(PS::Tone).value(timbreTypeKey) == kSoloSynthTimbreType)
        return std::nullopt;
    auto *button = tab->findChild<QToolButton *>(QStringLiteral("dataSelect"));
    if (!button->isVisible())
        QTest::qFail("the DSP tab shows no data selector", __FILE__, __LINE__);
    QStringList marked;
    ModalAnswerer<EditDataSelector> selector({[&marked](EditDataSelector *dialog) {
        for (const char *memory : {"special", "preset", "user"}) {
            dialog->findChild<QRadioButton *>(QLatin1String(memory))->click();
            const auto *list = dialog->findChild<QTreeWidget *>(QStringLiteral("dataList"));
            for (int row = 0; row < list->topLevelItemCount(); ++row) {
                const QTreeWidgetItem *item = list->topLevelItem(row);
                if (item->text(0) == QLatin1String("!"))
                    marked.append(item->text(1));
            }
        }
        dialog->findChild<QPushButton *>(QStringLiteral("cancel"))->click();
    }});
    button->click();
    if (selector.answered() != 1)
        QTest::qFail("the DSP selector did not open", __FILE__, __LINE__);
    return marked;
}

PsValueMap TestMainWindowEditData::openPerformanceFile(int tone, int dsp)
{
    PsValueMap performance =
        kez::ted::data::decodePsBlob(PS::Patch, m_rig.instrument().area(PS::Patch, PS::Store, 3).data);
    performance.insert(kez::ted::data::makeKey(PS::Patch, 105, {0}, 0), uint(tone));
    performance.insert(kez::ted::data::makeKey(PS::Patch, 131, {}, 0), uint(dsp));
    performance.insert(kez::ted::data::makeKey(PS::Patch, 108, {0}, 0), 33u);
    const QString path = saveDataFile(
        PS::Patch, {{PS::Patch, kez::ted::data::encodePsBlob(PS::Patch, performance, 4)}}, QStringLiteral("stage.ZPF"));
    if (path.isEmpty())
        QTest::qFail("the performance file was not written", __FILE__, __LINE__);
    showTab(page()->tabPatch());
    ModalAnswerer<QFileDialog> dialogs({fileChosen(path)});
    page()->tabPatch()->findChild<QToolButton *>(QStringLiteral("loadFromFile"))->click();
    if (dialogs.answered() != 1)
        QTest::qFail("no file dialog", __FILE__, __LINE__);
    return performance;
}

PsValueMap TestMainWindowEditData::dspSetOf(const QString &algorithm) const
{
    const QString algorithmKey = kez::ted::data::makeKey(PS::Dsp, 2, {}, 0);
    PsValueMap set = areaSet(PS::Dsp, PS::Preset, 3);
    const int algorithmValue = dspEditor()->psDataContainer()->textToValue(algorithm, algorithmKey);
    const kez::ted::data::DspAlgorithmList algorithms =
        kez::ted::data::DspAlgorithmListCache::load(QStringLiteral(":/dsp/dsp.lst"));
    const kez::ted::data::DspAlgorithm *chosen = algorithms.findByName(algorithm);
    if (algorithmValue < 0 || !chosen)
        return {};
    set.insert(algorithmKey, uint(algorithmValue));
    for (int i = 0; i < chosen->parameters.params7.size(); ++i)
        set.insert(kez::ted::data::makeKey(PS::Dsp, 3, {}, uint(i)),
                   uint(kez::ted::gui::dspStoredDefault(chosen->parameters.params7.at(i))));
    return set;
}

PsValueMap TestMainWindowEditData::currentSet(PS::Category category) const
{
    return kez::ted::data::decodePsBlob(category, m_rig.loopback->instrument().currentData(category));
}

PsValueMap TestMainWindowEditData::areaSet(PS::Category category, int memoryType, int number) const
{
    return kez::ted::data::decodePsBlob(category,
                                        m_rig.loopback->instrument().area(category, memoryType, number).data);
}

QString TestMainWindowEditData::performanceFileOf(int tone, const QString &name)
{
    PsValueMap performance = areaSet(PS::Patch, PS::Preset, 6);
    performance.insert(kez::ted::data::makeKey(PS::Patch, 105, {0}, 0), uint(tone));
    return saveDataFile(PS::Patch, {{PS::Patch, kez::ted::data::encodePsBlob(PS::Patch, performance, 4)}}, name);
}

QString TestMainWindowEditData::writeDataFile(PS::Category category, const QString &name)
{
    QList<kez::dman::file::QzFile::Entry> entries;
    if (category == PS::Melody) {
        const std::optional<qztest::defaults::ToneSets> sets =
            qztest::defaults::toneSets(uint(presetToneNumber(PS::Melody, 4)));
        if (!sets)
            return QString();
        PsValueMap melody = areaSet(PS::Melody, sets->memoryType, sets->number);
        // A value of the file's own, so that the sent melody shows.
        const int volumeId = PsGetParameterIdByName(PS::Melody, QStringLiteral("MELODY_VOLUME"));
        melody.insert(kez::ted::data::makeKey(PS::Melody, volumeId, {}, 0), 77u);
        entries = {{PS::Tone, m_rig.instrument().area(PS::Tone, sets->memoryType, sets->toneNumber).data},
                   {PS::Melody, kez::ted::data::encodePsBlob(PS::Melody, melody, 4)}};
    } else {
        entries = {{category, m_rig.instrument().area(category, PS::Preset, 6).data}};
    }
    return saveDataFile(category, entries, name);
}

QString TestMainWindowEditData::saveDataFile(PS::Category category,
                                             const QList<kez::dman::file::QzFile::Entry> &entries,
                                             const QString &name)
{
    auto file = kez::dman::data::DataCategory::fromCategoryNumber(uint(category))
                    ->newFile()
                    .dynamicCast<kez::dman::file::QzFile>();
    file->setEntries(entries);
    const QString path = QDir(m_rig.data->path()).filePath(name);
    return file->save(path) == kez::dman::file::FileResult::Success ? path : QString();
}

QHash<int, PsValueMap> TestMainWindowEditData::shownSets(ParameterEditorWidget *tab) const
{
    QHash<int, PsValueMap> sets;
    for (kez::ted::gui::EditorWidgetBase *editor : tab->visiblePage()->editors()) {
        const PsDataContainer *container = editor->psDataContainer();
        sets.insert(container->category(), kez::ted::data::decodePsBlob(
                                                container->category(),
                                                kez::ted::data::encodePsDataContainer(*container)));
    }
    return sets;
}

void TestMainWindowEditData::selectEditStoreReceive_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("timbre");   // the data selector's timbre, for tones
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<BlockNumber>("blocks");
    QTest::addColumn<int>("area");         // area chosen; -1: the tab has no data selector
    QTest::addColumn<bool>("preset");      // the area chosen is a preset, not a user area
    QTest::addColumn<int>("storeArea");    // user area stored into; -1: the tab stores nothing
    QTest::newRow("performance") << "tabPatch" << int(PS::Patch) << QString() << "PATCH_SG_PART_VOLUME"
                                 << BlockNumber{0} << 2 << false << 5;
    QTest::newRow("tone") << "tabTone" << int(PS::Synth) << "soloSynth" << "SYNTH_EXT_OSC_ORIGINAL_KEY"
                          << BlockNumber{} << 3 << false << 7;
    QTest::newRow("drum preset") << "tabTone" << int(PS::Drum) << "pcmDrum" << "DRUM_LFO_VIB_RATE"
                                 << BlockNumber{} << 3 << true << 2;
    QTest::newRow("dsp") << "tabDsp" << int(PS::Dsp) << QString() << "DSP_DSP_REV_SEND" << BlockNumber{} << 1
                         << false << 4;
    QTest::newRow("mixer") << "tabMixer" << int(PS::Patch) << QString() << "PATCH_SG_PART_VOLUME"
                           << BlockNumber{1} << -1 << false << -1;
    QTest::newRow("setting") << "tabSpec" << int(PS::Spec) << QString() << "SPEC_SONG_VOLUME" << BlockNumber{}
                             << -1 << false << -1;
}

void TestMainWindowEditData::selectEditStoreReceive()
{
    QFETCH(QString, tab);
    QFETCH(int, category);
    QFETCH(QString, timbre);
    QFETCH(QString, parameter);
    QFETCH(BlockNumber, blocks);
    QFETCH(int, area);
    QFETCH(bool, preset);
    QFETCH(int, storeArea);
    const auto psCategory = PS::Category(category);
    const int id = PsGetParameterIdByName(psCategory, parameter);
    QVERIFY(id > 0);
    const QString key = kez::ted::data::makeKey(psCategory, id, blocks, 0);
    qztest::VirtualInstrument &instrument = m_rig.instrument();

    // The chosen area holds a value of its own, unlike the current data.
    const int chosen = otherValue(psCategory, id, int(PsGetParameterAttrib(psCategory, id).defaultValue));
    // (Tabs without a data selector edit the current data.)
    const int memoryType = area < 0 ? PS::User : preset ? PS::Preset : PS::Store;
    const int number = qMax(area, 0);
    kez::ted::data::PsValueMap values =
        kez::ted::data::decodePsBlob(psCategory, instrument.area(category, memoryType, number).data);
    values.insert(key, uint(chosen));
    instrument.setArea(category, memoryType, number, kez::ted::data::encodePsBlob(psCategory, values, 4));
    if (psCategory == PS::Dsp)
        instrument.setParameter(PS::Patch, 105, 0, 200); // part 1 plays a melody tone: its DSP is editable

    RequestedMessages requested;
    BoxWatcher boxes(QMessageBox::Ok);
    m_rig.build();
    m_rig.openParameterEditor();
    ParameterEditorWidget *frame = tabNamed(tab);
    QVERIFY(frame);
    showTab(frame);
    QTRY_VERIFY(frame->isVisible());

    // Select: the editors show the area's value.
    if (area >= 0) {
        const QString memory = preset ? QStringLiteral("preset") : QStringLiteral("user");
        ModalAnswerer<EditDataSelector> selector({chooseArea(timbre, area, memory)});
        auto *select = frame->findChild<QToolButton *>(QStringLiteral("dataSelect"));
        QVERIFY(select && select->isVisible());
        select->click();
        QCOMPARE(selector.answered(), 1);
    } else {
        receive(frame);
    }
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(requested.ids, QList<int>());
    QCOMPARE(boxes.seen.size(), 0);
    PsDataContainer *data = frame->editorOfCategory(psCategory)->psDataContainer();
    QVERIFY(data);
    QCOMPARE(data->value(id, blocks, 0), chosen);

    // Edit: the instrument's current data holds the new value.
    const int edited = otherValue(psCategory, id, chosen);
    data->setValue(edited, id, blocks, 0, true);
    QVERIFY(instrument.waitIdle(5000));
    QTRY_COMPARE(instrumentValue(psCategory, PS::User, 0, key), edited);

    // Store: the user area holds it.
    if (storeArea >= 0) {
        ModalAnswerer<EditDataSelector> selector({chooseArea(QString(), storeArea)});
        frame->findChild<QToolButton *>(QStringLiteral("saveToMemory"))->click();
        QCOMPARE(selector.answered(), 1);
        QVERIFY(instrument.waitIdle(5000));
        QCOMPARE(instrumentValue(psCategory, PS::Store, storeArea, key), edited);
        QCOMPARE(data->value(id, blocks, 0), edited);
    }

    // Receive: the editors show the instrument's value again.
    data->setValue(chosen, id, blocks, 0, false);
    receive(frame);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(data->value(id, blocks, 0), edited);
    QCOMPARE(requested.ids, QList<int>());
    QCOMPARE(boxes.seen.size(), 0);
}

void TestMainWindowEditData::instrumentHoldsWhatWasChosen_data()
{
    // Steps: "dsp <memory> <row>", "tone <timbre> <memory> <row>",
    // "algorithm <name>", "open" (a performance file on the Performance tab),
    // "send" (the Performance tab's send).
    QTest::addColumn<QStringList>("steps");
    // What the instrument's current DSP holds afterwards: the set of the
    // entry, with the algorithm (empty: the entry's own).
    QTest::addColumn<QString>("dspEntry");
    QTest::addColumn<QString>("dspAlgorithm");
    // Whether the DSP tab marks what it shows edited; the entries whose edits
    // are kept beside the other tones (which the selector marks) and beside
    // a solo synth.
    QTest::addColumn<bool>("marked");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QStringList>("keptBesideSynth");

    const QStringList none;
    const QStringList preset6{"P:0-6"};
    QTest::newRow("dsp preset, drawbar pick, melody pick")
        << QStringList{"dsp preset 6", "tone drawbarOrgan preset 6", "tone pcm preset 4"} << "preset 6" << ""
        << false << none << none;
    QTest::newRow("dsp edit, drawbar pick, melody pick")
        << QStringList{"dsp preset 5", "algorithm Chorus", "tone drawbarOrgan preset 6", "tone pcm preset 4"}
        << "preset 5" << "Chorus" << true << QStringList{"P:0-5"} << none;
    // Beside the synth the kept edit, which the synth cannot play, shows,
    // marked, and is not sent again; the instrument holds it still, as it
    // stays at the DSP entry across the tone switch.
    QTest::newRow("dsp edit the synth cannot use, synth pick")
        << QStringList{"dsp preset 6", "algorithm Rotary", "tone soloSynth preset 8"} << "preset 6" << "Rotary"
        << true << preset6 << none;
    QTest::newRow("dsp edit the synth cannot use, synth pick, melody pick")
        << QStringList{"dsp preset 6", "algorithm Rotary", "tone soloSynth preset 8", "tone pcm preset 4"}
        << "preset 6" << "Rotary" << true << preset6 << none;
    // The edit made beside the synth is kept apart: the melody gets the
    // kept edit it can play back, and the synth its own.
    QTest::newRow("dsp edit the synth cannot use, synth pick, edit there, melody pick")
        << QStringList{"dsp preset 6", "algorithm Rotary", "tone soloSynth preset 8", "algorithm Solo-Synth Chorus",
                       "tone pcm preset 4"}
        << "preset 6" << "Rotary" << true << preset6 << preset6;
    QTest::newRow("dsp edit the synth cannot use, synth pick, edit there, melody pick, synth pick")
        << QStringList{"dsp preset 6", "algorithm Rotary", "tone soloSynth preset 8", "algorithm Solo-Synth Chorus",
                       "tone pcm preset 4", "tone soloSynth preset 8"}
        << "preset 6" << "Solo-Synth Chorus" << true << preset6 << preset6;
    QTest::newRow("fresh window, open file") << QStringList{"open"} << "user 1" << "" << false << none << none;
    QTest::newRow("fresh window, send") << QStringList{"send"} << "" << "" << false << none << none;
    // The file's tone, not the one the Tone tab read before, plays on part 1.
    QTest::newRow("synth pick, open file")
        << QStringList{"tone soloSynth preset 8", "open"} << "user 1" << "" << false << none << none;
    // The melody page holds another melody than the file's: it is not sent in its place.
    QTest::newRow("melody pick, synth pick, open file")
        << QStringList{"tone pcm preset 0", "tone soloSynth preset 8", "open"} << "user 1" << "" << false << none
        << none;
}

void TestMainWindowEditData::instrumentHoldsWhatWasChosen()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, dspEntry);
    QFETCH(QString, dspAlgorithm);
    QFETCH(bool, marked);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, keptBesideSynth);
    qztest::VirtualInstrument &instrument = m_rig.instrument();
    stageInstrument();

    RequestedMessages requested;
    BoxWatcher boxes(QMessageBox::Ok);
    m_rig.build();
    m_rig.openParameterEditor();

    // The tone and performance the steps choose, as the instrument numbers them.
    std::optional<int> chosenTone;
    std::optional<PsValueMap> chosenPerformance;
    for (const QString &step : steps) {
        const QStringList words = step.split(QLatin1Char(' '));
        if (pickOrEdit(step)) {
            if (words.first() == QLatin1String("tone"))
                chosenTone = presetToneNumber(toneKind(words.at(1)), words.at(3).toInt());
        } else if (words.first() == QLatin1String("open")) {
            chosenTone = presetToneNumber(PS::Melody, 4);
            chosenPerformance = openPerformanceFile(*chosenTone, 102);
        } else if (words.first() == QLatin1String("send")) {
            showTab(page()->tabPatch());
            chosenPerformance = kez::ted::data::decodePsBlob(
                PS::Patch, kez::ted::data::encodePsDataContainer(
                               *page()->tabPatch()->editorOfCategory(PS::Patch)->psDataContainer()));
            chosenTone = int(chosenPerformance->value(kez::ted::data::makeKey(PS::Patch, 105, {0}, 0)));
            send(page()->tabPatch());
        }
        QVERIFY2(!QTest::currentTestFailed(), qPrintable(step));
        QVERIFY(instrument.waitIdle(5000));
        QCOMPARE(requested.ids, QList<int>());
        QCOMPARE(boxes.seen.size(), 0);
    }

    // The performance: the one opened or sent.
    if (chosenPerformance) {
        const QStringList off = differences(*chosenPerformance, currentSet(PS::Patch));
        QVERIFY2(off.isEmpty(), qPrintable(off.join(QLatin1String("; "))));
    }
    // The tone: the chosen tone's sets, as the instrument holds them.
    if (chosenTone) {
        const std::optional<qztest::defaults::ToneSets> sets = qztest::defaults::toneSets(uint(*chosenTone));
        QVERIFY(sets);
        const auto kind = PS::Category(sets->category);
        QStringList off =
            differences(areaSet(kind, sets->memoryType, sets->number), currentSet(kind), synthUiNumberKeys());
        // The switch writes the timbre type; the page keeps the sends and the
        // line select the instrument had across a tone switch.
        const QStringList kept{kez::ted::data::makeKey(PS::Tone, 6, {}, 0), kez::ted::data::makeKey(PS::Tone, 0, {}, 0),
                               kez::ted::data::makeKey(PS::Tone, 1, {}, 0), kez::ted::data::makeKey(PS::Tone, 4, {}, 0)};
        off += differences(areaSet(PS::Tone, sets->memoryType, sets->toneNumber), currentSet(PS::Tone), kept);
        QVERIFY2(off.isEmpty(), qPrintable(off.join(QLatin1String("; "))));
    }
    // The DSP: the chosen entry's set, with the sent edit; the DSP tab shows
    // just what the instrument holds.
    const PsValueMap currentDsp = currentSet(PS::Dsp);
    const QString algorithmKey = kez::ted::data::makeKey(PS::Dsp, 2, {}, 0);
    const QString changedMarkKey = kez::ted::data::makeKey(PS::Dsp, 8, {}, 0);
    ParameterEditorWidget *dspTab = page()->tabDsp();
    if (!dspEntry.isEmpty()) {
        const QStringList entry = dspEntry.split(QLatin1Char(' '));
        const int memoryType = entry.at(0) == QLatin1String("preset") ? PS::Preset : PS::Store;
        QCOMPARE(dspTab->dataName(), QStringLiteral("%1:0-%2").arg(memoryType == PS::Preset ? "P" : "U", entry.at(1)));
        const PsValueMap stored = areaSet(PS::Dsp, memoryType, entry.at(1).toInt());
        if (dspAlgorithm.isEmpty()) {
            // A set the DSP tab sends carries the changed mark its editor gives it.
            const QStringList off = differences(stored, currentDsp, {changedMarkKey});
            QVERIFY2(off.isEmpty(), qPrintable(off.join(QLatin1String("; "))));
        } else {
            QCOMPARE(dspEditor()->psDataContainer()->valueText(algorithmKey), dspAlgorithm);
        }
    }
    PsValueMap shownDsp;
    for (auto it = currentDsp.cbegin(); it != currentDsp.cend(); ++it)
        shownDsp.insert(it.key(), uint(dspEditor()->psDataContainer()->value(it.key())));
    QStringList notCompared{changedMarkKey};
    // A tone's own DSP shows its algorithm's name, which a read does not write.
    if (dspTab->memType() == ParameterEditorWidget::SpecialMemType) {
        for (uint index = 0; index < 16; ++index)
            notCompared.append(kez::ted::data::makeKey(PS::Dsp, 0, {}, index));
    }
    const QStringList disagree = differences(currentDsp, shownDsp, notCompared);
    QVERIFY2(disagree.isEmpty(), qPrintable(disagree.join(QLatin1String("; "))));
    // Edits stay kept under their entry, apart by the tone that can play
    // them; the tab's mark and the selector's agree.
    QCOMPARE(dspTab->isParameterEdited(), marked);
    const QString selectText = dspTab->findChild<QToolButton *>(QStringLiteral("dataSelect"))->text();
    QCOMPARE(selectText.startsWith(QLatin1Char('!')), marked);
    QCOMPARE(dspTab->cachedDataNames(), kept);
    QCOMPARE(dspTab->cachedDataNames(true), keptBesideSynth);
    if (const std::optional<QStringList> marks = dspSelectorMarks()) {
        QStringList edited = kept;
        if (marked && !edited.contains(dspTab->dataName()))
            edited.append(dspTab->dataName());
        QCOMPARE(*marks, edited);
    }
    QCOMPARE(requested.ids, QList<int>());
    QCOMPARE(boxes.seen.size(), 0);
}

QStringList TestMainWindowEditData::heardWrites()
{
    return describedWrites(
        qztest::heardBeforeMarker(*kez::ted::comm::KeyboardCommunicatorTed::instance(), m_rig.instrument()));
}

QHash<int, PsValueMap> TestMainWindowEditData::currentSets() const
{
    QHash<int, PsValueMap> sets;
    for (const PS::Category category :
         {PS::Patch, PS::Tone, PS::Synth, PS::LayerTone, PS::Drawbar, PS::Melody, PS::Drum, PS::Dsp})
        sets.insert(category, currentSet(category));
    return sets;
}

void TestMainWindowEditData::playOnPart1(int tone)
{
    m_rig.instrument().setParameter(PS::Patch, 105, 0, uint(tone));
    setPart1ToneOf(2, tone);
}

void TestMainWindowEditData::setPart1ToneOf(int userPerformance, int tone)
{
    setUserPerformanceValues(userPerformance, {{kez::ted::data::makeKey(PS::Patch, 105, {0}, 0), uint(tone)}});
}

void TestMainWindowEditData::setPart1ToneAndDspOf(int userPerformance, int tone, uint dsp)
{
    setUserPerformanceValues(userPerformance, {{kez::ted::data::makeKey(PS::Patch, 105, {0}, 0), uint(tone)},
                                               {kez::ted::data::makeKey(PS::Patch, 131, {}, 0), dsp}});
}

void TestMainWindowEditData::setUserPerformanceValues(int userPerformance, const PsValueMap &values)
{
    PsValueMap performance = areaSet(PS::Patch, PS::Store, userPerformance);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        performance.insert(it.key(), it.value());
    m_rig.instrument().setArea(PS::Patch, PS::Store, userPerformance,
                               kez::ted::data::encodePsBlob(PS::Patch, performance, 4));
}

void TestMainWindowEditData::startingWritesNothing_data()
{
    QTest::addColumn<int>("part1Tone");
    QTest::newRow("melody on part 1") << presetToneNumber(PS::Melody, 0);
    QTest::newRow("solo synth on part 1") << presetToneNumber(PS::Synth, 8);
    QTest::newRow("layer tone on part 1") << presetToneNumber(PS::LayerTone, 2);
}

// A window whose editors settle after the instrument answered writes
// nothing: the wave lists and the relays between the tabs correct only what
// they show.
void TestMainWindowEditData::startingWritesNothing()
{
    QFETCH(int, part1Tone);
    playOnPart1(part1Tone);
    const QHash<int, PsValueMap> before = currentSets();
    m_rig.instrument().clearTranscript();
    m_rig.build();
    m_rig.openParameterEditor();
    QCOMPARE(heardWrites().join(QLatin1String("; ")), QString());
    QCOMPARE(currentSets(), before);
}

void TestMainWindowEditData::readingWritesNothing_data()
{
    // "receive <tab>" (the tab's receive), "performance user <row>" or
    // "tone <timbre> preset <row>" (a pick in the tab's data selector).
    QTest::addColumn<int>("part1Tone");
    QTest::addColumn<QString>("step");
    // The parameters written, sorted, each once: a tone pick's switch, the
    // UI numbers of the waves a synth's split numbers name, and part 1's DSP
    // line when a solo synth keeps its lamp lit. What the tabs keep across a
    // switch is written only where the instrument lost it, and a switch to
    // the area the instrument is at is not written.
    QTest::addColumn<QStringList>("written");
    const QStringList toneSwitch{"PATCH_SG_PART_TONE_NUM"};
    const QStringList synthWaves{"SYNTH_OSC_SPLIT_UI_NUMBER", "SYNTH_OSC_SPLIT_UI_NUMBER 1"};
    const QStringList soloSynthLine{"PATCH_SG_PART_LINE_SELECT"};
    const int melody = presetToneNumber(PS::Melody, 0);
    const int synth = presetToneNumber(PS::Synth, 8);
    const auto row = [](const char *part1, const char *step, int tone, QStringList written) {
        written.sort();
        QTest::addRow("%s on part 1, %s", part1, step) << tone << QString::fromLatin1(step) << written;
    };
    for (const char *step : {"receive tabMixer", "receive tabPatch", "performance user 2"}) {
        row("melody", step, melody, {});
        row("solo synth", step, synth, synthWaves + soloSynthLine);
    }
    row("melody", "tone soloSynth preset 3", melody, toneSwitch + synthWaves + soloSynthLine);
    for (const char *step : {"tone zevLayer preset 2", "tone drawbarOrgan preset 6", "tone pcm preset 4",
                             "tone pcmDrum preset 1"})
        row("melody", step, melody, toneSwitch);
    // Part 1's lamp lit for the solo synth goes out with the melody.
    row("solo synth", "tone soloSynth preset 3", synth, toneSwitch + synthWaves + soloSynthLine);
    row("solo synth", "tone pcm preset 4", synth, toneSwitch);
}

// A receive or a pick writes only the switch it chose and what a read must
// correct on the instrument, each once; a value passed between the tabs is
// not written again. Afterwards the instrument
// holds what it held, the DSP lamps agree with it, and no tab is marked.
void TestMainWindowEditData::readingWritesNothing()
{
    QFETCH(int, part1Tone);
    QFETCH(QString, step);
    QFETCH(QStringList, written);
    playOnPart1(part1Tone);
    m_rig.build();
    m_rig.openParameterEditor();
    heardWrites();
    const QHash<int, PsValueMap> before = currentSets();

    const QStringList words = step.split(QLatin1Char(' '));
    QVERIFY(pickOrEdit(step));
    QVERIFY(!QTest::currentTestFailed());
    std::optional<qztest::defaults::ToneSets> picked;
    if (words.first() == QLatin1String("tone")) {
        picked = qztest::defaults::toneSets(uint(presetToneNumber(toneKind(words.at(1)), words.at(3).toInt())));
        QVERIFY(picked);
    }

    // Each parameter written once at most.
    QStringList heard;
    for (const QString &write : heardWrites())
        heard.append(write.section(QLatin1Char('='), 0, 0));
    heard.sort();
    QCOMPARE(heard, written);

    const QHash<int, PsValueMap> after = currentSets();
    const QString part1Line = kez::ted::data::makeKey(PS::Patch, 114, {0}, 0);
    const QStringList uiNumbers = synthUiNumberKeys();
    if (!picked && words.first() == QLatin1String("receive")) {
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const QStringList off = differences(it.value(), after.value(it.key()), uiNumbers + QStringList{part1Line});
            QVERIFY2(off.isEmpty(), qPrintable(off.join(QLatin1String("; "))));
        }
    }
    if (picked) {
        // The tone chosen, with the sends and the line select the instrument had.
        const auto kind = PS::Category(picked->category);
        QStringList off = differences(areaSet(kind, picked->memoryType, picked->number), after.value(kind), uiNumbers);
        for (const int id : {0, 1, 4}) {
            const QString key = kez::ted::data::makeKey(PS::Tone, id, {}, 0);
            if (after.value(PS::Tone).value(key) != before.value(PS::Tone).value(key))
                off.append(key);
        }
        QVERIFY2(off.isEmpty(), qPrintable(off.join(QLatin1String("; "))));
    }

    // Part 1's DSP lamps show what the instrument holds.
    const bool part1LineOn = after.value(PS::Patch).value(part1Line) != 0;
    auto *mixerLamp = page()->mixerEditor()->partUnits().at(0)->partOfPsId(114);
    QCOMPARE(dynamic_cast<kez::IlluminatedSwitchButton *>(mixerLamp)->state(), part1LineOn);

    for (ParameterEditorWidget *tab : {page()->tabPatch(), page()->tabTone(), page()->tabMixer()}) {
        QVERIFY2(!tab->isParameterEdited(), qPrintable(tab->objectName()));
        QCOMPARE(tab->cachedDataNames(), QStringList());
    }
}

// A performance with a solo synth on part 1, picked and received: the Tone
// and Performance tabs show what they read, unmarked; returning to the tone
// later reads it again instead of sending the older data over it.
void TestMainWindowEditData::readDataIsNoEdit()
{
    const int synth = presetToneNumber(PS::Synth, 8);
    playOnPart1(synth);
    m_rig.build();
    m_rig.openParameterEditor();
    select(page()->tabPatch(), QString(), QStringLiteral("user"), 2);
    QVERIFY(!QTest::currentTestFailed());
    showTab(page()->tabPatch());
    receive(page()->tabPatch());
    QVERIFY(!QTest::currentTestFailed());
    for (ParameterEditorWidget *tab : {page()->tabPatch(), page()->tabTone()}) {
        const QString shown = tab->findChild<QToolButton *>(QStringLiteral("dataSelect"))->text();
        QVERIFY2(!shown.startsWith(QLatin1Char('!')), qPrintable(shown));
        QCOMPARE(shown, tab->dataName());
        QVERIFY(!tab->isParameterEdited());
    }
    QCOMPARE(page()->tabTone()->category(), PS::Synth);

    select(page()->tabTone(), QStringLiteral("pcm"), QStringLiteral("preset"), 4);
    QCOMPARE(page()->tabTone()->cachedDataNames(), QStringList());
    heardWrites();
    select(page()->tabTone(), QStringLiteral("soloSynth"), QStringLiteral("preset"), 8);
    QVERIFY(!QTest::currentTestFailed());
    const QStringList bulk = heardWrites().filter(QRegularExpression(QStringLiteral("^bulk ")));
    QCOMPARE(bulk, QStringList());
    QVERIFY(!page()->tabTone()->isParameterEdited());
}

void TestMainWindowEditData::keptEditPickSwitchesOnlyWhereNeeded_data()
{
    // Steps as instrumentHoldsWhatWasChosen's, then the pick whose messages
    // count.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("pick");
    // The writes of the DSP setting number the pick makes.
    QTest::addColumn<int>("settingWrites");
    // The algorithm of the DSP set sent after the switch; empty: none is sent.
    QTest::addColumn<QString>("dspSent");

    // The DSP tab reads the entry the instrument is at.
    QTest::newRow("no kept edit") << QStringList{"dsp preset 5"} << "tone drawbarOrgan preset 6" << 0 << QString();
    // The instrument stays at the DSP entry across the tone switch: its
    // current set holds the edit still, and no switch reloads the stored set
    // over it before the kept edit is sent again.
    QTest::newRow("kept DSP edit") << QStringList{"dsp preset 5", "algorithm Chorus"} << "tone drawbarOrgan preset 6"
                                   << 0 << "Chorus";
    QTest::newRow("kept DSP edit, melody pick")
        << QStringList{"dsp preset 5", "algorithm Chorus"} << "tone pcm preset 2" << 0 << "Chorus";
    // The DSP tab follows the kept tone edit, whose tone the instrument
    // switches to, and sends its set after the tone.
    QTest::newRow("kept tone edit") << QStringList{"dsp preset 5", "tone pcmDrum preset 3", "edit DRUM_LFO_VIB_RATE",
                                                   "tone pcmDrum preset 1"}
                                    << "tone pcmDrum preset 3" << 0 << "Delay";
    // An entry the instrument is not at is switched to once, before its
    // kept edit is sent.
    QTest::newRow("kept DSP edit of another entry")
        << QStringList{"dsp preset 5", "algorithm Chorus", "dsp preset 6"} << "dsp preset 5" << 1 << "Chorus";
}

// A pick of an area with kept edits writes no switch the instrument holds
// already: such a switch would reload the stored set and play it until the
// kept edit is sent again.
void TestMainWindowEditData::keptEditPickSwitchesOnlyWhereNeeded()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, pick);
    QFETCH(int, settingWrites);
    QFETCH(QString, dspSent);
    qztest::VirtualInstrument &instrument = m_rig.instrument();
    BoxWatcher boxes(QMessageBox::Ok);
    buildStagedAndRun(steps);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(m_rig.loopback->settle(5000));
    instrument.clearTranscript();

    QVERIFY(pickOrEdit(pick));
    QVERIFY(m_rig.loopback->settle(5000));
    int heardSettingWrites = 0;
    int lastSettingWrite = -1;
    int firstDspData = -1;
    const QList<qztest::TranscriptEntry> heard = instrument.transcript();
    for (int i = 0; i < heard.size(); ++i) {
        if (writesDspSetting(heard.at(i))) {
            ++heardSettingWrites;
            lastSettingWrite = i;
        } else if (firstDspData < 0 && carriesDspData(heard.at(i))) {
            firstDspData = i;
        }
    }
    QCOMPARE(heardSettingWrites, settingWrites);
    QCOMPARE(firstDspData >= 0, !dspSent.isEmpty());
    if (!dspSent.isEmpty()) {
        // The tab's set, not the stored one, is what the instrument holds at last.
        QVERIFY(firstDspData > lastSettingWrite);
        const QString algorithmKey = kez::ted::data::makeKey(PS::Dsp, 2, {}, 0);
        QCOMPARE(int(currentSet(PS::Dsp).value(algorithmKey)),
                 dspEditor()->psDataContainer()->value(algorithmKey));
        QCOMPARE(dspEditor()->psDataContainer()->valueText(algorithmKey), dspSent);
    }
    QCOMPARE(boxes.seen.size(), 0);
}

void TestMainWindowEditData::performancePickSendsItsDspOnce_data()
{
    // Whether the Performance tab's own entry is edited too (else only the
    // Tone, Mixer and DSP tabs keep edits beside it).
    QTest::addColumn<bool>("performanceEdited");
    // Part 1's tone in the performance picked again, and the Tone tab's edit
    // of it; its DSP setting, and the DSP value edited.
    QTest::addColumn<int>("part1Tone");
    QTest::addColumn<QString>("toneEdit");
    QTest::addColumn<uint>("dspSetting");
    QTest::addColumn<QString>("dspEdit");
    // Whether part 1's tone can play the DSP, so that its kept edit is sent
    // with it (else it stays kept and marked, and nothing of it is sent).
    QTest::addColumn<bool>("dspPlayable");
    // Part 1's tone in the performance chosen in between.
    QTest::addColumn<int>("toneBetween");
    QTest::addColumn<bool>("reconnected");

    const int melody = presetToneNumber(PS::Melody, 4);
    const int drum = presetToneNumber(PS::Drum, 3);
    const QString melodyEdit = QStringLiteral("edit MELODY_VOLUME");
    // Preset DSP 3, the DSP tab's row 2.
    constexpr uint preset3 = 3;
    const QString revSend = QStringLiteral("DSP_DSP_REV_SEND");
    QTest::newRow("kept performance") << true << melody << melodyEdit << preset3 << revSend << true << drum << false;
    // The Tone tab stays on its melody page and writes its own tone.
    QTest::newRow("kept performance, a melody in between")
        << true << melody << melodyEdit << preset3 << revSend << true << presetToneNumber(PS::Melody, 0) << false;
    QTest::newRow("kept performance, after a reconnection")
        << true << melody << melodyEdit << preset3 << revSend << true << drum << true;
    // The pick reads the performance; the Tone and DSP tabs bring back
    // their kept edits.
    QTest::newRow("kept tone and DSP beside the performance")
        << false << melody << melodyEdit << preset3 << revSend << true << drum << false;
    // Part 1 plays a solo synth beside the performance's preset DSP 5, a
    // delay, whose time was edited beside it: the edit comes back beside
    // the synth, marked, though the synth cannot play a delay.
    const int synth = presetToneNumber(PS::Synth, 0);
    const QString synthEdit = QStringLiteral("turn SYNTH_OSC_PORTAMENTO_TIME 0");
    const QString delayTime = QStringLiteral("DSP_DSP_PARAMETER7");
    QTest::newRow("kept performance, a solo synth beside a delay")
        << true << synth << synthEdit << 5u << delayTime << false << drum << false;
    QTest::newRow("kept performance, a solo synth beside a delay, after a reconnection")
        << true << synth << synthEdit << 5u << delayTime << false << drum << true;
}

// A performance picked again, whose DSP tab entry has a kept edit, puts that
// DSP on the instrument once: no other DSP setting is written first (the
// tone's own DSP would sound), the DSP data goes out once and after any
// setting write, and the instrument holds what the tabs show. An edit that
// part 1's tone cannot play is not sent, but still shows, marked.
void TestMainWindowEditData::performancePickSendsItsDspOnce()
{
    QFETCH(bool, performanceEdited);
    QFETCH(int, part1Tone);
    QFETCH(QString, toneEdit);
    QFETCH(uint, dspSetting);
    QFETCH(QString, dspEdit);
    QFETCH(bool, dspPlayable);
    QFETCH(int, toneBetween);
    QFETCH(bool, reconnected);
    // The DSP setting's preset, as the DSP tab names it.
    const QString dspName = QStringLiteral("P:0-%1").arg(dspSetting - 1);
    const QString settingKey = kez::ted::data::makeKey(PS::Patch, 131, {}, 0);
    setPart1ToneAndDspOf(2, part1Tone, dspSetting);
    setPart1ToneAndDspOf(4, toneBetween, 0);
    BoxWatcher boxes(QMessageBox::Ok);
    buildStagedAndRun({"performance user 2"});
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(parametertabs::act(page()->tabTone(), toneEdit));
    ParameterEditorWidget *dspTab = page()->tabDsp();
    QCOMPARE(dspTab->dataName(), dspName);
    // A part's level on the Performance tab and another on the Mixer, and a
    // value of the DSP.
    const BlockNumber part2{1};
    const BlockNumber part3{2};
    if (performanceEdited)
        QVERIFY(parametertabs::act(page()->tabPatch(), QStringLiteral("turn PATCH_SG_PART_VOLUME 2")));
    QVERIFY(parametertabs::act(page()->tabMixer(), QStringLiteral("turn PATCH_SG_PART_VOLUME 1")));
    // The Mixer's own read of the instrument, as it first shows, is over
    // before the DSP's edit.
    QVERIFY(m_rig.loopback->settle(5000));
    QVERIFY(parametertabs::act(dspTab, QStringLiteral("edit ") + dspEdit));
    QVERIFY(m_rig.loopback->settle(5000));
    const PsDataContainer *performance = page()->tabPatch()->editorOfCategory(PS::Patch)->psDataContainer();
    const int volumeId = PsGetParameterIdByName(PS::Patch, QStringLiteral("PATCH_SG_PART_VOLUME"));
    const QString part2Volume = kez::ted::data::makeKey(PS::Patch, volumeId, part2, 0);
    const QString part3Volume = kez::ted::data::makeKey(PS::Patch, volumeId, part3, 0);
    const int mixerLevel = performance->value(part2Volume);
    const int performanceLevel = performance->value(part3Volume);
    const QString dspKey = kez::ted::data::makeKey(PS::Dsp, PsGetParameterIdByName(PS::Dsp, dspEdit), {}, 0);
    const int dspValue = dspEditor()->psDataContainer()->value(dspKey);
    QVERIFY(dspValue != int(areaSet(PS::Dsp, PS::Preset, int(dspSetting) - 1).value(dspKey)));
    // The edit's write may still be on its way on a busy machine.
    QTRY_COMPARE(int(currentSet(PS::Dsp).value(dspKey)), dspValue);
    QCOMPARE(page()->tabPatch()->isParameterEdited(), performanceEdited);
    QVERIFY(page()->tabTone()->isParameterEdited());
    QVERIFY(dspTab->isParameterEdited());

    QVERIFY(pickOrEdit(QStringLiteral("performance user 4")));
    if (reconnected)
        reconnect();
    QCOMPARE(page()->tabPatch()->cachedDataNames().contains(QStringLiteral("U:0-2")), performanceEdited);
    // The DSP edit is kept beside the tones that can play its set, whichever
    // tone it was made beside: no set edited here is a solo synth's.
    QVERIFY(dspTab->cachedDataNames().contains(dspName));
    heardWrites();
    QVERIFY(pickOrEdit(QStringLiteral("performance user 2")));
    const QStringList writes = heardWrites();

    const QString story = writes.join(QLatin1String(", "));
    const QStringList settings = writes.filter(QStringLiteral("PATCH_SG_DSP_SETUP_NUMBER="));
    const QString ownSetting = QStringLiteral("PATCH_SG_DSP_SETUP_NUMBER=%1").arg(dspSetting);
    QVERIFY2(settings.isEmpty() || settings == QStringList{ownSetting}, qPrintable(story));
    QVERIFY2(writes.count(QStringLiteral("bulk 19")) == (dspPlayable ? 1 : 0), qPrintable(story));
    QVERIFY2(settings.isEmpty() || !dspPlayable
                 || writes.indexOf(ownSetting) < writes.indexOf(QStringLiteral("bulk 19")),
             qPrintable(story));
    QCOMPARE(boxes.seen.size(), 0);
    // The performance's DSP setting and its DSP with the kept edit (which
    // the tab shows, marked, where it is not sent), the tone the Tone tab
    // shows, and the performance's levels with their edits.
    QCOMPARE(currentSet(PS::Patch).value(settingKey), dspSetting);
    QCOMPARE(dspTab->dataName(), dspName);
    QVERIFY(dspTab->isParameterEdited());
    QCOMPARE(dspEditor()->psDataContainer()->value(dspKey), dspValue);
    if (dspPlayable) {
        QCOMPARE(int(currentSet(PS::Dsp).value(dspKey)), dspValue);
        QCOMPARE(shownOffCurrent(dspTab), QStringList());
    } else {
        const PsValueMap stored = areaSet(PS::Dsp, PS::Preset, int(dspSetting) - 1);
        QCOMPARE(currentSet(PS::Dsp).value(dspKey), stored.value(dspKey));
    }
    // Words on the DSP tab say why an edit it shows was not sent.
    QCOMPARE(shownNotice(dspTab, "keptEditsNotice").isEmpty(), dspPlayable);
    QCOMPARE(shownOffCurrent(page()->tabTone()), QStringList());
    // Beside the solo synth's kept tone edit too, the Performance tab shows
    // the master line select the instrument holds.
    const QStringList performanceOff = shownOffCurrent(page()->tabPatch());
    QVERIFY2(performanceOff.isEmpty(), qPrintable(performanceOff.join(QLatin1String("; "))));
    if (performanceEdited) {
        QCOMPARE(int(currentSet(PS::Patch).value(part2Volume)), mixerLevel);
        QCOMPARE(int(currentSet(PS::Patch).value(part3Volume)), performanceLevel);
    }
}

void TestMainWindowEditData::keptPerformanceBringsBackItsPart1Tone_data()
{
    // Part 1's tone in user performance 2, which is left with edits, and in
    // user performance 0, chosen in between: both of one kind.
    QTest::addColumn<int>("keptTone");
    QTest::addColumn<int>("toneBetween");
    // pickOrEdit() steps on user performance 2 before it is left, besides
    // an edit of its own: a Tone-tab edit, or another tone for part 1.
    QTest::addColumn<QStringList>("steps");
    // Part 1's tone once user performance 2 is chosen again, and whether
    // the Tone tab keeps an edit of it.
    QTest::addColumn<int>("part1Tone");
    QTest::addColumn<bool>("toneEdited");
    // Where the window connects again: not at all (""), before the
    // performance in between is chosen ("between") or right before user
    // performance 2 is chosen again ("before").
    QTest::addColumn<QString>("reconnection");
    // Whether user performance 2 gets an edit of its own (a zone's pan)
    // besides the steps: a tone chosen for part 1 is an edit of it too.
    QTest::addColumn<bool>("performanceEdit");

    const int melody1 = presetToneNumber(PS::Melody, 1);
    const int melody3 = presetToneNumber(PS::Melody, 3);
    const int melody5 = presetToneNumber(PS::Melody, 5);
    const QString attackEdit = QStringLiteral("edit MELODY_EDIT_ATTACK_TIME");
    QTest::newRow("its own tone, edited")
        << melody1 << melody5 << QStringList{attackEdit} << melody1 << true << "" << true;
    QTest::newRow("its own tone, edited, reconnected in between")
        << melody1 << melody5 << QStringList{attackEdit} << melody1 << true << "between" << true;
    QTest::newRow("its own tone, edited, reconnected before")
        << melody1 << melody5 << QStringList{attackEdit} << melody1 << true << "before" << true;
    QTest::newRow("another tone picked for part 1")
        << melody1 << melody5 << QStringList{"tone pcm preset 3"} << melody3 << false << "" << true;
    QTest::newRow("another tone picked for part 1, no other edit")
        << melody1 << melody5 << QStringList{"tone pcm preset 3"} << melody3 << false << "" << false;
    QTest::newRow("another tone picked for part 1 and edited")
        << melody1 << melody5 << QStringList{"tone pcm preset 3", attackEdit} << melody3 << true << "" << true;
    const int synth0 = presetToneNumber(PS::Synth, 0);
    const int synth1 = presetToneNumber(PS::Synth, 1);
    const int synth3 = presetToneNumber(PS::Synth, 3);
    QTest::newRow("another solo synth picked for part 1")
        << synth1 << synth0 << QStringList{"tone soloSynth preset 3"} << synth3 << false << "" << true;
    QTest::newRow("another solo synth picked for part 1, reconnected in between")
        << synth1 << synth0 << QStringList{"tone soloSynth preset 3"} << synth3 << false << "between" << true;
    QTest::newRow("another solo synth picked for part 1, no other edit, reconnected in between")
        << synth1 << synth0 << QStringList{"tone soloSynth preset 3"} << synth3 << false << "between" << false;
}

// A performance chosen again whose edits were kept comes back as it was
// left: part 1 plays the tone it was left with (its own, or the one chosen
// for it meanwhile), with that tone's kept edit, on the instrument and on
// the tabs; no other tone is written to part 1 first.
void TestMainWindowEditData::keptPerformanceBringsBackItsPart1Tone()
{
    QFETCH(int, keptTone);
    QFETCH(int, toneBetween);
    QFETCH(QStringList, steps);
    QFETCH(int, part1Tone);
    QFETCH(bool, toneEdited);
    QFETCH(QString, reconnection);
    QFETCH(bool, performanceEdit);
    setPart1ToneOf(2, keptTone);
    setPart1ToneOf(0, toneBetween);
    BoxWatcher boxes(QMessageBox::Ok);
    buildStagedAndRun(QStringList{"performance user 2"} + steps);
    QVERIFY(!QTest::currentTestFailed());
    if (performanceEdit)
        QVERIFY(parametertabs::act(page()->tabPatch(), QStringLiteral("turn PATCH_SG_PART_PAN 1")));
    QVERIFY(m_rig.loopback->settle(5000));
    QVERIFY(page()->tabPatch()->isParameterEdited());
    QCOMPARE(page()->tabTone()->isParameterEdited(), toneEdited);
    const QStringList writes = pickPerformanceAgain(reconnection);
    QVERIFY(!QTest::currentTestFailed());
    const QString story = writes.join(QLatin1String(", "));
    const QString toneWrite = QStringLiteral("PATCH_SG_PART_TONE_NUM=");
    for (const QString &write : writes.filter(toneWrite))
        QVERIFY2(write == toneWrite + QString::number(part1Tone), qPrintable(story));
    const QString toneKey = kez::ted::data::makeKey(PS::Patch, 105, {0}, 0);
    QCOMPARE(int(currentSet(PS::Patch).value(toneKey)), part1Tone);
    QCOMPARE(page()->tabPatch()->editorOfCategory(PS::Patch)->psDataContainer()->value(toneKey), part1Tone);
    const std::optional<qztest::defaults::ToneSets> part1Sets = qztest::defaults::toneSets(uint(part1Tone));
    QVERIFY(part1Sets);
    ParameterEditorWidget *tone = page()->tabTone();
    QCOMPARE(int(tone->category()), part1Sets->category);
    QCOMPARE(int(tone->memType()), part1Sets->memoryType);
    QCOMPARE(tone->number(), part1Sets->number);
    QCOMPARE(tone->isParameterEdited(), toneEdited);
    // The timbre's data with its kept edit, as the Tone tab shows it.
    const auto kind = PS::Category(part1Sets->category);
    const QStringList toneOff = differences(shownSets(tone).value(kind), currentSet(kind), synthUiNumberKeys());
    QVERIFY2(toneOff.isEmpty(), qPrintable(toneOff.join(QLatin1String("; "))));
    QVERIFY(page()->tabPatch()->isParameterEdited());
    const QStringList performanceOff = shownOffCurrent(page()->tabPatch());
    QVERIFY2(performanceOff.isEmpty(), qPrintable(performanceOff.join(QLatin1String("; "))));
    QCOMPARE(boxes.seen.size(), 0);
}

QStringList TestMainWindowEditData::pickPerformanceAgain(const QString &reconnection)
{
    if (reconnection == QLatin1String("between"))
        reconnect();
    if (!pickOrEdit(QStringLiteral("performance user 0")))
        return {};
    if (reconnection == QLatin1String("before"))
        reconnect();
    heardWrites();
    if (!pickOrEdit(QStringLiteral("performance user 2")))
        return {};
    return heardWrites();
}

void TestMainWindowEditData::keptPerformanceBringsBackItsDsp_data()
{
    // pickOrEdit() steps on user performance 2, unedited, before it is
    // left: a DSP pick on the DSP tab, and any edit of that DSP.
    QTest::addColumn<QStringList>("steps");
    // The DSP entry the performance comes back with, as the DSP tab names
    // it, and the performance's DSP setting that names it.
    QTest::addColumn<QString>("dspName");
    QTest::addColumn<uint>("dspSetting");
    // The DSP parameter whose edit is kept with the entry; empty for none.
    QTest::addColumn<QString>("dspEdit");
    // Where the window connects again (see pickPerformanceAgain()).
    QTest::addColumn<QString>("reconnection");

    const QStringList preset5{"dsp preset 5"};
    QTest::newRow("a preset DSP") << preset5 << "P:0-5" << 6u << "" << "";
    QTest::newRow("a preset DSP, reconnected in between") << preset5 << "P:0-5" << 6u << "" << "between";
    QTest::newRow("a preset DSP, reconnected before") << preset5 << "P:0-5" << 6u << "" << "before";
    QTest::newRow("a user DSP") << QStringList{"dsp user 1"} << "U:0-1" << 102u << "" << "";
    QTest::newRow("the tone's own DSP") << QStringList{"dsp special 0"} << "ton" << 0u << "" << "";
    const QString delayTime = QStringLiteral("DSP_DSP_PARAMETER7");
    const QStringList preset5Edited{"dsp preset 5", "on tabDsp edit " + delayTime};
    QTest::newRow("a preset DSP, edited") << preset5Edited << "P:0-5" << 6u << delayTime << "";
    QTest::newRow("a preset DSP, edited, reconnected in between")
        << preset5Edited << "P:0-5" << 6u << delayTime << "between";
}

// A DSP chosen on the DSP tab is the performance's DSP setting: the
// performance is edited, kept when it is left, and when it is picked again
// the instrument and every tab come back with that DSP, with the DSP's own
// kept edit; no other DSP setting is written, and its data moves once.
void TestMainWindowEditData::keptPerformanceBringsBackItsDsp()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, dspName);
    QFETCH(uint, dspSetting);
    QFETCH(QString, dspEdit);
    QFETCH(QString, reconnection);
    // Its own DSP and the one in between are preset 6, whose set the tone's
    // own DSP then keeps on the instrument; part 1 plays melodies, beside
    // which every DSP entry can be chosen.
    setPart1ToneAndDspOf(2, presetToneNumber(PS::Melody, 1), 7);
    setPart1ToneAndDspOf(0, presetToneNumber(PS::Melody, 5), 7);
    BoxWatcher boxes(QMessageBox::Ok);
    buildStagedAndRun(QStringList{"performance user 2"} + steps);
    QVERIFY(!QTest::currentTestFailed());
    ParameterEditorWidget *performanceTab = page()->tabPatch();
    ParameterEditorWidget *dspTab = page()->tabDsp();
    QCOMPARE(dspTab->dataName(), dspName);
    QVERIFY(performanceTab->isParameterEdited());
    QCOMPARE(performanceTab->findChild<QToolButton *>(QStringLiteral("dataSelect"))->text(), QStringLiteral("!U:0-2"));
    const QString dspKey =
        dspEdit.isEmpty() ? QString() : kez::ted::data::makeKey(PS::Dsp, PsGetParameterIdByName(PS::Dsp, dspEdit), {}, 0);
    const int editedValue = dspKey.isEmpty() ? -1 : dspEditor()->psDataContainer()->value(dspKey);

    const QStringList writes = pickPerformanceAgain(reconnection);
    QVERIFY(!QTest::currentTestFailed());
    const QString story = writes.join(QLatin1String(", "));
    const QString settingWrite = QStringLiteral("PATCH_SG_DSP_SETUP_NUMBER=");
    for (const QString &write : writes.filter(settingWrite))
        QVERIFY2(write == settingWrite + QString::number(dspSetting), qPrintable(story));
    QVERIFY2(writes.count(QStringLiteral("bulk 19")) == (dspKey.isEmpty() ? 0 : 1), qPrintable(story));
    QCOMPARE(boxes.seen.size(), 0);
    // The instrument's performance uses the DSP, and the Performance tab and
    // the Mixer name it.
    const QString settingKey = kez::ted::data::makeKey(PS::Patch, 131, {}, 0);
    QCOMPARE(currentSet(PS::Patch).value(settingKey), dspSetting);
    QVERIFY(performanceTab->isParameterEdited());
    const QStringList performanceOff = shownOffCurrent(performanceTab);
    QVERIFY2(performanceOff.isEmpty(), qPrintable(performanceOff.join(QLatin1String("; "))));
    QCOMPARE(page()->mixerEditor()->psDataContainer()->value(settingKey), int(dspSetting));
    // The DSP tab shows the entry as the instrument holds it, with its kept
    // edit, marked.
    QCOMPARE(dspTab->dataName(), dspName);
    QCOMPARE(dspTab->isParameterEdited(), !dspKey.isEmpty());
    const QStringList dspOff = shownOffCurrent(dspTab);
    QVERIFY2(dspOff.isEmpty(), qPrintable(dspOff.join(QLatin1String("; "))));
    if (!dspKey.isEmpty())
        QCOMPARE(int(currentSet(PS::Dsp).value(dspKey)), editedValue);
}

void TestMainWindowEditData::keptDspEditComesBackBesidePart1sNewTone_data()
{
    // Part 1's tone in user performance 0 as it is first chosen, and the
    // tone the Tone tab then gives part 1 in it.
    QTest::addColumn<int>("firstTone");
    QTest::addColumn<QString>("tonePick");
    // Whether part 1's tone then can play the kept DSP edit, a delay's.
    QTest::addColumn<bool>("playable");
    QTest::addColumn<bool>("reconnected");
    const int melody = presetToneNumber(PS::Melody, 0);
    const int synth = presetToneNumber(PS::Synth, 1);
    QTest::newRow("a solo synth given part 1") << melody << "tone soloSynth preset 3" << false << false;
    QTest::newRow("a solo synth given part 1, after a reconnection")
        << melody << "tone soloSynth preset 3" << false << true;
    QTest::newRow("a melody given part 1") << synth << "tone pcm preset 3" << true << false;
}

// A DSP edit kept in a performance left with edits, whose part 1 the Tone
// tab gave a tone of another kind meanwhile: when the performance is chosen
// again the DSP tab shows the edit, marked; it goes to the instrument where
// part 1's tone can play it, else words on the tab say why it was not sent
// and the instrument keeps the stored set.
void TestMainWindowEditData::keptDspEditComesBackBesidePart1sNewTone()
{
    QFETCH(int, firstTone);
    QFETCH(QString, tonePick);
    QFETCH(bool, playable);
    QFETCH(bool, reconnected);
    // Preset DSP 5, a delay, is the performance's.
    setPart1ToneAndDspOf(0, firstTone, 5);
    const QString dspName = QStringLiteral("P:0-4");
    BoxWatcher boxes(QMessageBox::Ok);
    buildStagedAndRun({"performance user 0"});
    QVERIFY(!QTest::currentTestFailed());
    ParameterEditorWidget *dspTab = page()->tabDsp();
    QCOMPARE(dspTab->dataName(), dspName);
    QVERIFY(parametertabs::act(dspTab, QStringLiteral("edit DSP_DSP_PARAMETER7")));
    QVERIFY(parametertabs::act(page()->tabPatch(), QStringLiteral("turn PATCH_SG_PART_PAN 1")));
    QVERIFY(m_rig.loopback->settle(5000));
    const QString delayTime =
        kez::ted::data::makeKey(PS::Dsp, PsGetParameterIdByName(PS::Dsp, "DSP_DSP_PARAMETER7"), {}, 0);
    const int edited = dspEditor()->psDataContainer()->value(delayTime);
    QTRY_COMPARE(int(currentSet(PS::Dsp).value(delayTime)), edited);
    QVERIFY(dspTab->isParameterEdited());
    QVERIFY(pickOrEdit(tonePick));
    QVERIFY(pickOrEdit(QStringLiteral("performance preset 0")));
    if (reconnected)
        reconnect();
    heardWrites();

    QVERIFY(pickOrEdit(QStringLiteral("performance user 0")));
    const QStringList writes = heardWrites();
    const QString story = writes.join(QLatin1String(", "));
    QCOMPARE(dspTab->dataName(), dspName);
    QVERIFY(dspTab->isParameterEdited());
    QCOMPARE(dspEditor()->psDataContainer()->value(delayTime), edited);
    QVERIFY2(writes.count(QStringLiteral("bulk 19")) == (playable ? 1 : 0), qPrintable(story));
    const uint held = currentSet(PS::Dsp).value(delayTime);
    QCOMPARE(held, playable ? uint(edited) : areaSet(PS::Dsp, PS::Preset, 4).value(delayTime));
    const QString notice = shownNotice(dspTab, "keptEditsNotice");
    if (playable) {
        QCOMPARE(notice, QString());
    } else {
        QVERIFY2(notice.contains(QLatin1Char('!') + dspName) && notice.contains(QLatin1String("\"Delay\""))
                     && notice.contains(QLatin1String("solo synth")),
                 qPrintable(notice));
    }
    QCOMPARE(boxes.seen.size(), 0);
}

void TestMainWindowEditData::keptPerformancePickMovesItsDspOnce_data()
{
    // Part 1's tone in the performance chosen in between, whose page the
    // Tone tab then shows; whether the performance's DSP entry keeps an
    // edit; whether the window connects again before the performance is
    // chosen again (the Tone tab then holds nothing).
    QTest::addColumn<int>("toneBetween");
    QTest::addColumn<bool>("dspEdited");
    QTest::addColumn<bool>("reconnected");
    const int drum = presetToneNumber(PS::Drum, 3);
    const int melody = presetToneNumber(PS::Melody, 0);
    QTest::newRow("a drum in between") << drum << false << false;
    QTest::newRow("a drum in between, kept DSP edit") << drum << true << false;
    QTest::newRow("after a reconnection") << melody << false << true;
    QTest::newRow("after a reconnection, kept DSP edit") << melody << true << true;
}

// A performance chosen again with kept edits but none of its tone, while
// the Tone tab holds no data of part 1's kind: the DSP tab follows the
// performance's DSP with one transfer, a read or the send of its kept edit,
// and shows what the instrument holds.
void TestMainWindowEditData::keptPerformancePickMovesItsDspOnce()
{
    QFETCH(int, toneBetween);
    QFETCH(bool, dspEdited);
    QFETCH(bool, reconnected);
    // Preset DSP 6, which the instrument is staged with.
    setPart1ToneAndDspOf(2, presetToneNumber(PS::Melody, 4), 6);
    setPart1ToneAndDspOf(4, toneBetween, 0);
    BoxWatcher boxes(QMessageBox::Ok);
    buildStagedAndRun({"performance user 2"});
    QVERIFY(!QTest::currentTestFailed());
    ParameterEditorWidget *dspTab = page()->tabDsp();
    if (dspEdited)
        QVERIFY(parametertabs::act(dspTab, QStringLiteral("edit DSP_DSP_REV_SEND")));
    QVERIFY(parametertabs::act(page()->tabPatch(), QStringLiteral("turn PATCH_SG_PART_PAN 1")));
    QVERIFY(m_rig.loopback->settle(5000));
    QVERIFY(!page()->tabTone()->isParameterEdited());
    QVERIFY(pickOrEdit(QStringLiteral("performance user 4")));
    if (reconnected)
        reconnect();
    QVERIFY(m_rig.loopback->settle(5000));
    m_rig.instrument().clearTranscript();

    QVERIFY(pickOrEdit(QStringLiteral("performance user 2")));
    QVERIFY(m_rig.loopback->settle(5000));
    const QList<qztest::TranscriptEntry> heard = m_rig.instrument().transcript();
    const auto count = [&heard](int kind) {
        return std::count_if(heard.cbegin(), heard.cend(), [kind](const qztest::TranscriptEntry &entry) {
            return entry.kind == kind && entry.msg.size() > kez::dman::sysex::BodyOffset
                && quint8(entry.msg.at(kez::dman::sysex::BodyOffset)) == PS::Dsp;
        });
    };
    namespace MsgKind = kez::dman::sysex::MsgKind;
    QCOMPARE(count(MsgKind::HBR), dspEdited ? 0 : 1);
    QCOMPARE(count(MsgKind::ESS), dspEdited ? 1 : 0);
    QCOMPARE(dspTab->dataName(), QStringLiteral("P:0-5"));
    QCOMPARE(dspTab->isParameterEdited(), dspEdited);
    const QStringList off = shownOffCurrent(dspTab);
    QVERIFY2(off.isEmpty(), qPrintable(off.join(QLatin1String("; "))));
    QCOMPARE(boxes.seen.size(), 0);
}

void TestMainWindowEditData::transfersWriteNoHeldSwitch_data()
{
    // Steps as instrumentHoldsWhatWasChosen's, then the action whose writes count.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("action");
    // The bulk sets and the switches of part 1's tone and of the DSP setting
    // it writes, in order ("bulk <category>" as in describedWrites).
    QTest::addColumn<QStringList>("writes");

    const QStringList melodyAndDsp{"dsp preset 5", "tone pcm preset 2", "edit MELODY_VOLUME"};
    // The instrument is at the tab's areas: the sets go out, with no switch
    // that would sound the stored data first.
    QTest::newRow("tone send") << melodyAndDsp << "send tabTone" << QStringList{"bulk 5", "bulk 3", "bulk 19"};
    QTest::newRow("tone save file") << melodyAndDsp << "save tabTone" << QStringList{"bulk 5", "bulk 3", "bulk 19"};
    QTest::newRow("tone open file") << melodyAndDsp << "open tabTone" << QStringList{"bulk 5", "bulk 3", "bulk 19"};
    QTest::newRow("dsp send") << QStringList{"dsp preset 5", "algorithm Chorus"} << "send tabDsp"
                              << QStringList{"bulk 19"};
    // A store switches part 1 to the stored tone only once it is stored,
    // and then reads it.
    QTest::newRow("tone store") << melodyAndDsp << "store tabTone"
                                << QStringList{"bulk 5", "bulk 3", "PATCH_SG_PART_TONE_NUM=830"};
    QTest::newRow("dsp store") << QStringList{"dsp preset 5", "algorithm Chorus"} << "store tabDsp"
                               << QStringList{"bulk 19", "PATCH_SG_DSP_SETUP_NUMBER=102"};
}

// A send, a file saved or opened and a store write no switch to where the
// instrument is already, and a store's switch comes after the store.
void TestMainWindowEditData::transfersWriteNoHeldSwitch()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, action);
    QFETCH(QStringList, writes);
    BoxWatcher boxes(QMessageBox::Ok);
    buildStagedAndRun(steps);
    QVERIFY(!QTest::currentTestFailed());
    const QString path = writeDataFile(PS::Melody, QStringLiteral("tone_p206.ZTN"));
    QVERIFY(!path.isEmpty());
    heardWrites();

    const QString verb = action.section(QLatin1Char(' '), 0, 0);
    ParameterEditorWidget *tab = tabNamed(action.section(QLatin1Char(' '), 1));
    QVERIFY(tab);
    showTab(tab);
    QTRY_VERIFY(tab->isVisible());
    if (verb == QLatin1String("send")) {
        send(tab);
    } else if (verb == QLatin1String("store")) {
        ModalAnswerer<EditDataSelector> selector({chooseArea(QString(), 1)});
        tab->findChild<QToolButton *>(QStringLiteral("saveToMemory"))->click();
        QCOMPARE(selector.answered(), 1);
    } else {
        const bool save = verb == QLatin1String("save");
        chooseFileThrough(tab, save ? "saveToFile" : "loadFromFile",
                          save ? QDir(m_rig.data->path()).filePath("saved.ZTN") : path);
    }
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(switchesAndSets(heardWrites()), writes);
    QCOMPARE(boxes.seen.size(), 0);
}

void TestMainWindowEditData::dspFileOpensByItsAlgorithm_data()
{
    // A DSP file of the algorithm, opened beside part 1's tone kind.
    QTest::addColumn<QString>("algorithm");
    QTest::addColumn<bool>("besideSynth");
    QTest::addColumn<bool>("fits");

    QTest::newRow("Delay beside a melody") << "Delay" << false << true;
    QTest::newRow("Rotary beside a melody") << "Rotary" << false << true;
    QTest::newRow("Solo-Synth Chorus beside a melody") << "Solo-Synth Chorus" << false << false;
    QTest::newRow("Solo-Synth Chorus beside a solo synth") << "Solo-Synth Chorus" << true << true;
    QTest::newRow("Rotary beside a solo synth") << "Rotary" << true << false;
    QTest::newRow("Delay beside a solo synth") << "Delay" << true << false;
}

// Open File on the DSP tab judges the file by the algorithm it holds: a set
// part 1 can play loads and reaches the instrument; another is refused with
// a box naming its algorithm, and the tab and the instrument stay as they were.
void TestMainWindowEditData::dspFileOpensByItsAlgorithm()
{
    QFETCH(QString, algorithm);
    QFETCH(bool, besideSynth);
    QFETCH(bool, fits);
    stageInstrument();
    RequestedMessages requested;
    BoxWatcher boxes(QMessageBox::Ok);
    m_rig.build();
    m_rig.openParameterEditor();
    // Beside a melody the tab edits an entry first. The fresh tab, built
    // beside a melody with its whole tool row, meets a synth the instrument
    // switched part 1 to itself.
    if (besideSynth) {
        m_rig.instrument().setParameter(PS::Patch, 105, 0, uint(presetToneNumber(PS::Synth, 8)));
        m_rig.instrument().setParameter(PS::Tone, 6, 0, kSoloSynthTimbreType);
    } else {
        QVERIFY(pickOrEdit(QStringLiteral("dsp preset 6")));
    }
    ParameterEditorWidget *tab = page()->tabDsp();
    showTab(tab);
    QTRY_VERIFY(tab->isVisible());
    QVERIFY(m_rig.instrument().waitIdle(5000));

    // The file: a stored set of the instrument's with the algorithm.
    const QString algorithmKey = kez::ted::data::makeKey(PS::Dsp, 2, {}, 0);
    const PsValueMap set = dspSetOf(algorithm);
    QVERIFY(!set.isEmpty());
    const QString path =
        saveDataFile(PS::Dsp, {{PS::Dsp, kez::ted::data::encodePsBlob(PS::Dsp, set, 2)}}, QStringLiteral("effect.DS7"));
    QVERIFY(!path.isEmpty());

    auto *selectButton = tab->findChild<QToolButton *>(QStringLiteral("dataSelect"));
    const QString selectBefore = selectButton->text();
    const QString algorithmBefore = dspEditor()->psDataContainer()->valueText(algorithmKey);
    const PsValueMap currentBefore = currentSet(PS::Dsp);
    openFile(tab, path);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(m_rig.instrument().waitIdle(5000));

    const QString changedMarkKey = kez::ted::data::makeKey(PS::Dsp, 8, {}, 0);
    if (!fits) {
        QCOMPARE(requested.ids, QList<int>{int(kez::dman::gui::MessageId::NotDone)});
        QTRY_COMPARE(boxes.seen.size(), 1);
        QVERIFY2(boxes.seen.first().text.contains(QLatin1Char('"') + algorithm + QLatin1Char('"')),
                 qPrintable(boxes.seen.first().text));
        QCOMPARE(selectButton->text(), selectBefore);
        QCOMPARE(dspEditor()->psDataContainer()->valueText(algorithmKey), algorithmBefore);
        QCOMPARE(currentSet(PS::Dsp), currentBefore);
        return;
    }
    QCOMPARE(requested.ids, QList<int>());
    QCOMPARE(boxes.seen.size(), 0);
    QCOMPARE(dspEditor()->psDataContainer()->valueText(algorithmKey), algorithm);
    const QStringList off = differences(set, currentSet(PS::Dsp), {changedMarkKey});
    QVERIFY2(off.isEmpty(), qPrintable(off.join(QLatin1String("; "))));
}

// Save File sends the tab's set first: a DSP part 1's tone cannot play is
// refused with a box that names its algorithm, and no file is written.
void TestMainWindowEditData::dspSaveRefusedWherePart1CannotPlay()
{
    RequestedMessages requested;
    BoxWatcher boxes(QMessageBox::Ok);
    buildStagedAndRun({QStringLiteral("dsp preset 6")});
    QVERIFY(!QTest::currentTestFailed());
    // The instrument's current DSP, which the melody on part 1 cannot play, read into the tab.
    const PsValueMap solo = dspSetOf(QStringLiteral("Solo-Synth Chorus"));
    QVERIFY(!solo.isEmpty());
    m_rig.instrument().setArea(PS::Dsp, PS::User, 0, kez::ted::data::encodePsBlob(PS::Dsp, solo, 2));
    receive(page()->tabDsp());
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(dspEditor()->psDataContainer()->valueText(kez::ted::data::makeKey(PS::Dsp, 2, {}, 0)),
             QStringLiteral("Solo-Synth Chorus"));
    QVERIFY(m_rig.instrument().waitIdle(5000));
    heardWrites();

    const QString path = QDir(m_rig.data->path()).filePath(QStringLiteral("refused.DS7"));
    chooseFileThrough(page()->tabDsp(), "saveToFile", path);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(requested.ids, QList<int>{int(kez::dman::gui::MessageId::NotDone)});
    QTRY_COMPARE(boxes.seen.size(), 1);
    QVERIFY2(boxes.seen.first().text.contains(QLatin1String("\"Solo-Synth Chorus\"")),
             qPrintable(boxes.seen.first().text));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(heardWrites(), QStringList());
}

void TestMainWindowEditData::freshTabActions_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<int>("file");       // the category of the file opened; -1: the tab's send
    QTest::addColumn<int>("message");    // the message requested; 0: none
    QTest::addColumn<int>("sentKind");   // the kind whose sets the instrument holds as shown; -1: none
    QTest::addColumn<QList<int>>("unchanged"); // categories whose current data stays

    const QList<int> everything{PS::Patch, PS::Tone, PS::Synth, PS::Melody, PS::Dsp, PS::Spec};
    // The starting synth goes out with a tone set that names a synth.
    QTest::newRow("tone: send") << "tabTone" << -1 << 0 << int(PS::Synth) << QList<int>{PS::Spec};
    // The file's kind chooses the page.
    QTest::newRow("tone: open a melody file")
        << "tabTone" << int(PS::Melody) << 0 << int(PS::Melody) << QList<int>{PS::Spec};
    QTest::newRow("tone: open a performance file")
        << "tabTone" << int(PS::Patch) << int(kez::dman::gui::MessageId::FileFormatError) << -1 << everything;
    // Part 1 plays a solo synth, which cannot play the starting DSP.
    QTest::newRow("dsp: send") << "tabDsp" << -1 << int(kez::dman::gui::MessageId::NotDone) << -1 << everything;
    QTest::newRow("dsp: open a file part 1 cannot play")
        << "tabDsp" << int(PS::Dsp) << int(kez::dman::gui::MessageId::NotDone) << -1 << everything;
    // The tab shows the instrument's settings, and sends them as they are.
    QTest::newRow("setting: send") << "tabSpec" << -1 << 0 << int(PS::Spec) << everything;
}

void TestMainWindowEditData::freshTabActions()
{
    QFETCH(QString, tab);
    QFETCH(int, file);
    QFETCH(int, message);
    QFETCH(int, sentKind);
    QFETCH(QList<int>, unchanged);
    qztest::VirtualInstrument &instrument = m_rig.instrument();
    // Settings of the instrument's own, which the starting values are not.
    instrument.setParameter(PS::Spec, PsGetParameterIdByName(PS::Spec, QStringLiteral("SPEC_TRANSPOSE")), 0, 67);
    instrument.setParameter(PS::Spec, PsGetParameterIdByName(PS::Spec, QStringLiteral("SPEC_LCD_CONTRAST")), 0, 5);
    const QString timbreTypeKey = kez::ted::data::makeKey(PS::Tone, 6, {}, 0);
    // The DSP tab is built while part 1 plays a melody, so that its whole
    // tool row shows, as when the program starts before the instrument
    // connects; then the instrument switches part 1 to a solo synth itself.
    const bool dspTab = tab == QLatin1String("tabDsp");
    const auto playOnPart1 = [&instrument](PS::Category kind, uint timbreType) {
        instrument.setParameter(PS::Patch, 105, 0, uint(presetToneNumber(kind, 0)));
        instrument.setParameter(PS::Tone, 6, 0, timbreType);
    };
    if (dspTab)
        playOnPart1(PS::Melody, 0);

    RequestedMessages requested;
    BoxWatcher boxes(QMessageBox::Ok);
    m_rig.build();
    m_rig.openParameterEditor();
    if (dspTab)
        playOnPart1(PS::Synth, 5);
    QCOMPARE(currentSet(PS::Tone).value(timbreTypeKey), 5u); // part 1 plays a solo synth
    ParameterEditorWidget *frame = tabNamed(tab);
    QVERIFY(frame);
    showTab(frame);
    QTRY_VERIFY(frame->isVisible());
    if (tab == QLatin1String("tabSpec"))
        QTRY_VERIFY(frame->holdsData()); // the tab reads the instrument's settings when it shows
    QVERIFY(instrument.waitIdle(5000));

    // The tool row: what shows, and the selector's and name's texts.
    const auto toolRow = [frame] {
        const auto *row = frame->findChild<QWidget *>(QStringLiteral("widget"), Qt::FindDirectChildrenOnly);
        QStringList shown;
        for (const QWidget *widget : row->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (widget->isVisibleTo(frame))
                shown.append(widget->objectName());
        }
        return shown;
    };
    const auto texts = [frame] {
        const QLineEdit *name = frame->visiblePage()->nameEdit();
        return QStringList{frame->findChild<QToolButton *>(QStringLiteral("dataSelect"))->text(),
                           name ? name->text() : QString()};
    };
    const QStringList rowBefore = toolRow();
    const QStringList textsBefore = texts();
    QHash<int, PsValueMap> before;
    for (int category : unchanged)
        before.insert(category, currentSet(PS::Category(category)));

    if (file < 0) {
        send(frame);
    } else {
        const QHash<int, QString> names{{PS::Melody, "tone_p206.ZTN"}, {PS::Patch, "stage.ZPF"}, {PS::Dsp, "delay.DS7"}};
        const QString path = writeDataFile(PS::Category(file), names.value(file));
        QVERIFY(!path.isEmpty());
        openFile(frame, path);
    }
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(instrument.waitIdle(5000));

    QCOMPARE(requested.ids, message ? QList<int>{message} : QList<int>());
    QTRY_COMPARE(boxes.seen.size(), message ? 1 : 0);
    QCOMPARE(toolRow(), rowBefore);
    for (int category : unchanged) {
        const QStringList off = differences(before.value(category), currentSet(PS::Category(category)));
        QVERIFY2(off.isEmpty(), qPrintable(QString::number(category) + ": " + off.join(QLatin1String("; "))));
    }
    if (sentKind < 0) {
        // Refused: the tab is as it was.
        QCOMPARE(texts(), textsBefore);
        return;
    }
    // The instrument holds what the tab shows, as one consistent tone.
    QCOMPARE(frame->category(), PS::Category(sentKind));
    QVERIFY(frame->number() >= 0 || tab == QLatin1String("tabSpec"));
    const QHash<int, PsValueMap> shown = shownSets(frame);
    // A tone switch keeps the sends and the line select the instrument had.
    const QStringList kept{kez::ted::data::makeKey(PS::Tone, 0, {}, 0), kez::ted::data::makeKey(PS::Tone, 1, {}, 0),
                           kez::ted::data::makeKey(PS::Tone, 4, {}, 0)};
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        const QStringList off = differences(it.value(), currentSet(PS::Category(it.key())), kept);
        QVERIFY2(off.isEmpty(), qPrintable(QString::number(it.key()) + ": " + off.join(QLatin1String("; "))));
    }
    if (sentKind != PS::Spec) {
        const QHash<int, uint> timbreTypes{{PS::Melody, 0}, {PS::Synth, 5}};
        QCOMPARE(currentSet(PS::Tone).value(timbreTypeKey), timbreTypes.value(sentKind));
    }
    if (file == PS::Melody) {
        const int volumeId = PsGetParameterIdByName(PS::Melody, QStringLiteral("MELODY_VOLUME"));
        QCOMPARE(currentSet(PS::Melody).value(kez::ted::data::makeKey(PS::Melody, volumeId, {}, 0)), 77u);
    }
}

void TestMainWindowEditData::setCurrentDataValues(const QString &tab, const QList<int> &values)
{
    if (tab == QLatin1String("tabSpec")) {
        setShownSettings(m_rig.instrument(), values);
        return;
    }
    setCurrentPartLevel(1, values.value(0));
}

void TestMainWindowEditData::setCurrentPartLevel(int part, int level)
{
    PsValueMap performance = currentSet(PS::Patch);
    performance.insert(kez::ted::data::makeKey(PS::Patch, kPartVolumeId, {quint16(part)}, 0), uint(level));
    m_rig.instrument().setArea(PS::Patch, PS::User, 0, kez::ted::data::encodePsBlob(PS::Patch, performance, 4));
}

QList<int> TestMainWindowEditData::shownCurrentDataValues(const QString &tab) const
{
    if (tab == QLatin1String("tabSpec"))
        return shownSettings(page()->tabSpec());
    return {shownMixerLevel(1)};
}

int TestMainWindowEditData::shownMixerLevel(int part) const
{
    const kez::ted::gui::EditorPartsMixin *fader =
        page()->mixerEditor()->partUnits().at(part)->partOfPsId(kPartVolumeId);
    const auto *slider = fader ? qobject_cast<const QAbstractSlider *>(fader->widget()) : nullptr;
    return slider ? slider->value() : -1;
}

void TestMainWindowEditData::currentDataNoticeSaysWhatShows_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("notice");         // the tool row's notice while the tab holds no data
    QTest::addColumn<QList<int>>("firstValues"); // the values looked at, on the instrument first connected
    QTest::addColumn<QList<int>>("nextValues");  // and on the one connected next
    QTest::addColumn<int>("part1Tone");
    QTest::addColumn<bool>("firstReadAnswered"); // as the tab first shows
    QTest::addColumn<bool>("rereadAnswered");    // after another instrument connected

    const struct
    {
        const char *tab;
        const char *notice;
        QList<int> first;
        QList<int> next;
    } tabs[] = {
        {"tabSpec", "Not received: starting values, not the instrument's settings", kFirstInstrumentSettings,
         kNextInstrumentSettings},
        {"tabMixer", "Not received: starting values, not the instrument's levels", {kFirstInstrumentLevel},
         {kNextInstrumentLevel}},
    };
    const struct
    {
        const char *name;
        bool first;
        bool again;
    } reads[] = {{"read, then read again", true, true},
                 {"read, then refused", true, false},
                 {"refused, then read", false, true},
                 {"never read", false, false}};
    const int melody = presetToneNumber(PS::Melody, 0);
    for (const auto &tab : tabs) {
        const auto row = [&tab](const char *part1, const char *read) -> QTestData & {
            return QTest::addRow("%s, %s on part 1, %s", tab.tab, part1, read)
                << QString::fromLatin1(tab.tab) << QString::fromLatin1(tab.notice) << tab.first << tab.next;
        };
        for (const auto &read : reads)
            row("melody", read.name) << melody << read.first << read.again;
        // A read of the instrument's data that the user asked for ends by
        // lighting part 1's DSP line on the instrument, where a solo synth
        // keeps the Mixer's lamp lit; a look must not.
        row("solo synth", "read, then read again") << presetToneNumber(PS::Synth, 8) << true << true;
    }
}

// A tab that selects no area (the Setting tab, the Mixer) shows the
// instrument's current data, or its starting values with a notice that says
// so, before any Receive: as it first shows, and after another instrument
// connected, where it could not read the instrument's (it refuses bulk
// sessions). Looking at it writes nothing to the instrument. Its Receive
// ends the notice.
void TestMainWindowEditData::currentDataNoticeSaysWhatShows()
{
    QFETCH(QString, tab);
    QFETCH(QString, notice);
    QFETCH(QList<int>, firstValues);
    QFETCH(QList<int>, nextValues);
    QFETCH(int, part1Tone);
    QFETCH(bool, firstReadAnswered);
    QFETCH(bool, rereadAnswered);
    qztest::VirtualInstrument &instrument = m_rig.instrument();
    playOnPart1(part1Tone);
    setCurrentDataValues(tab, firstValues);
    BoxWatcher boxes(QMessageBox::Ok);
    m_rig.build();
    m_rig.openParameterEditor();
    ParameterEditorWidget *frame = tabNamed(tab);
    const QList<int> starting = shownCurrentDataValues(tab);
    QVERIFY(starting != firstValues && starting != nextValues);

    // What the tab shows once it has tried to read: the instrument's values,
    // or the starting ones with the notice; the instrument heard no write.
    const auto showsInstrumentsOrSaysSo = [&](bool answered, const QList<int> &instruments) {
        QTRY_COMPARE(shownCurrentDataValues(tab), answered ? instruments : starting);
        QTRY_COMPARE(shownNotice(frame), answered ? QString() : notice);
        QTRY_VERIFY(askedForBulkSessions(instrument)); // a refused read was tried too
        QCOMPARE(frame->holdsData(), answered);
        QCOMPARE(heardWrites().join(QLatin1String("; ")), QString());
    };
    instrument.setBulkSessionState(firstReadAnswered ? 1 : 0);
    heardWrites();
    showTab(frame);
    QTRY_VERIFY(frame->isVisible());
    showsInstrumentsOrSaysSo(firstReadAnswered, firstValues);
    QVERIFY(!QTest::currentTestFailed());

    // Another instrument connects, with values of its own, and the tab reads them again.
    setCurrentDataValues(tab, nextValues);
    instrument.setBulkSessionState(rereadAnswered ? 1 : 0);
    heardWrites();
    reconnect();
    showsInstrumentsOrSaysSo(rereadAnswered, nextValues);
    QVERIFY(!QTest::currentTestFailed());
    // In the window at its default size the notice fits beside the tool row's buttons.
    QCOMPARE(m_rig.window->size(), QSize(800, 600));
    QVERIFY(rereadAnswered || noticeShowsWhole(frame));
    // Nobody asked for these reads: a refusal shows no box.
    QCOMPARE(boxes.seen.size(), 0);

    // The tab's Receive brings the instrument's data, and the notice goes.
    instrument.setBulkSessionState(1);
    receive(frame);
    QTRY_COMPARE(shownCurrentDataValues(tab), nextValues);
    QCOMPARE(shownNotice(frame), QString());
    QCOMPARE(boxes.seen.size(), 0);
}

void TestMainWindowEditData::mixerLevelsFollowAnotherPerformance_data()
{
    // What the Performance tab does, as parametertabs::act() takes it; the
    // path of a file opened is the word "file". "receive" receives the
    // performance it holds again, once the instrument gave part 6 another
    // level itself.
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("rereadAnswered"); // as the Mixer shows again
    // Whether the Mixer shows in a window of its own meanwhile.
    QTest::addColumn<bool>("detached");
    QTest::newRow("pick") << "pick - user 2" << true << false;
    QTest::newRow("file opened") << "open file" << true << false;
    QTest::newRow("pick, then refused") << "pick - user 2" << false << false;
    QTest::newRow("pick, the Mixer in its own window") << "pick - user 2" << true << true;
    QTest::newRow("receive") << "receive" << true << false;
    QTest::newRow("receive, the Mixer in its own window") << "receive" << true << true;
}

// The Mixer has read the instrument's levels; then the Performance tab gives
// the instrument another current performance, or reads its own again. Shown
// again, or at once where it shows in a window of its own, the Mixer shows
// the levels of that one, or says that it shows those of the performance
// before where it cannot read them; looking at it writes nothing.
void TestMainWindowEditData::mixerLevelsFollowAnotherPerformance()
{
    QFETCH(QString, action);
    QFETCH(bool, rereadAnswered);
    QFETCH(bool, detached);
    // Part 6's level: the Mixer follows the Performance tab's parts 1 to 4 value by value.
    constexpr int part = 5;
    constexpr int otherLevel = 55;
    const QString levelKey = kez::ted::data::makeKey(PS::Patch, kPartVolumeId, {part}, 0);
    const bool receive = action == QLatin1String("receive");
    setCurrentPartLevel(part, kFirstInstrumentLevel);
    // The Performance tab holds user performance 1, the instrument's current one.
    if (receive)
        setUserPerformanceValues(1, {{levelKey, uint(kFirstInstrumentLevel)}});
    PsValueMap other = areaSet(PS::Patch, PS::Store, 2);
    other.insert(levelKey, otherLevel);
    const QByteArray otherData = kez::ted::data::encodePsBlob(PS::Patch, other, 4);
    m_rig.instrument().setArea(PS::Patch, PS::Store, 2, otherData);
    const QString file = saveDataFile(PS::Patch, {{PS::Patch, otherData}}, QStringLiteral("other.ZPF"));
    QVERIFY(!file.isEmpty());
    BoxWatcher boxes(QMessageBox::Ok);
    m_rig.build();
    m_rig.openParameterEditor();
    if (receive)
        select(page()->tabPatch(), QString(), QStringLiteral("user"), 1);
    ParameterEditorWidget *mixer = page()->tabMixer();
    auto *tabs = page()->findChild<kez::dman::gui::DetachableTabWidget *>(QStringLiteral("tabWidget"));
    if (detached)
        tabs->detach(tabs->indexOf(mixer), true);
    else
        showTab(mixer);
    QTRY_COMPARE(shownMixerLevel(part), kFirstInstrumentLevel);
    QTRY_COMPARE(shownNotice(mixer), QString());

    showTab(page()->tabPatch());
    if (receive)
        setCurrentPartLevel(part, otherLevel);
    QVERIFY(parametertabs::act(page()->tabPatch(), QString(action).replace(QLatin1String("file"), file)));
    QTRY_COMPARE(currentSet(PS::Patch).value(levelKey), uint(otherLevel));
    m_rig.instrument().setBulkSessionState(rereadAnswered ? 1 : 0);
    heardWrites();
    if (!detached) {
        showTab(mixer);
        QTRY_VERIFY(askedForBulkSessions(m_rig.instrument()));
    }
    QTRY_COMPARE(shownMixerLevel(part), rereadAnswered ? otherLevel : kFirstInstrumentLevel);
    QCOMPARE(shownNotice(mixer),
             rereadAnswered ? QString()
                            : QStringLiteral("Not received since the performance changed: not the instrument's levels"));
    // In the window at its default size the longer notice fits too.
    QVERIFY(rereadAnswered || noticeShowsWhole(mixer));
    QCOMPARE(heardWrites().join(QLatin1String("; ")), QString());
    QCOMPARE(boxes.seen.size(), 0);
}

QStringList TestMainWindowEditData::shownOffCurrent(ParameterEditorWidget *tab) const
{
    QStringList ignored{kez::ted::data::makeKey(PS::Dsp, 8, {}, 0)};
    // The tab names a tone's own DSP after its algorithm.
    if (tab->memType() == ParameterEditorWidget::SpecialMemType) {
        for (uint i = 0; i < 16; ++i)
            ignored.append(kez::ted::data::makeKey(PS::Dsp, 0, {}, i));
    }
    QStringList off;
    const QHash<int, PsValueMap> shown = shownSets(tab);
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        for (const QString &difference : differences(it.value(), currentSet(PS::Category(it.key())), ignored))
            off.append(QString::number(it.key()) + QLatin1Char(' ') + difference);
    }
    return off;
}

void TestMainWindowEditData::chooseFileThrough(ParameterEditorWidget *tab, const char *button, const QString &path)
{
    ModalAnswerer<QFileDialog> dialogs({fileChosen(path)});
    auto *fileButton = tab->findChild<QToolButton *>(QLatin1String(button));
    QVERIFY(fileButton && fileButton->isVisible());
    fileButton->click();
    QCOMPARE(dialogs.answered(), 1);
}

void TestMainWindowEditData::unsavedEditOutlivesTransfers_data()
{
    QTest::addColumn<QString>("tab");
    // The entry edited, and the one chosen before choosing it again, as
    // pickOrEdit() steps; the Performance tab's as user rows.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<BlockNumber>("blocks");
    QTest::addColumn<int>("element");
    // "save", "receive" or "open", on the tab that acts (empty: the edited one).
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("actingTab");

    for (const char *action : {"save", "receive", "open"}) {
        QTest::addRow("tone: %s", action) << "tabTone" << "tone pcm preset 4" << "tone pcm preset 2"
                                          << "MELODY_VOLUME" << BlockNumber{} << 0 << action << QString();
        // The delay's time, as the DSP tab's dial shows it.
        QTest::addRow("dsp: %s", action) << "tabDsp" << "dsp preset 5" << "dsp preset 6" << "DSP_DSP_PARAMETER7"
                                         << BlockNumber{} << 0 << action << QString();
        QTest::addRow("performance: %s", action) << "tabPatch" << "2" << "3" << "PATCH_SG_PART_VOLUME"
                                                 << BlockNumber{0} << 0 << action << QString();
    }
    // The DSP tab reads the instrument's current DSP again as the Tone tab
    // receives the tone the instrument plays.
    for (const char *action : {"save", "receive"}) {
        QTest::addRow("dsp, the tone tab: %s", action) << "tabDsp" << "dsp preset 5" << "dsp preset 6"
                                                       << "DSP_DSP_PARAMETER7" << BlockNumber{} << 0 << action
                                                       << "tabTone";
    }
}

// An edit not yet stored stays the tab's through a Save File, a Receive and
// an Open File: the mark stays, and choosing another entry and this one
// again brings the edit back, on the screen and in the instrument.
void TestMainWindowEditData::unsavedEditOutlivesTransfers()
{
    QFETCH(QString, tab);
    QFETCH(QString, entry);
    QFETCH(QString, other);
    QFETCH(QString, parameter);
    QFETCH(BlockNumber, blocks);
    QFETCH(int, element);
    QFETCH(QString, action);
    QFETCH(QString, actingTab);
    RequestedMessages requested;
    BoxWatcher boxes(QMessageBox::Ok);
    buildStagedAndRun({});
    ParameterEditorWidget *frame = tabNamed(tab);
    ParameterEditorWidget *acting = actingTab.isEmpty() ? frame : tabNamed(actingTab);
    QVERIFY(frame && acting);
    const auto choose = [this, frame](const QString &step) {
        if (frame == page()->tabPatch())
            select(frame, QString(), QStringLiteral("user"), step.toInt());
        else
            QVERIFY(pickOrEdit(step));
    };
    choose(entry);
    QVERIFY(!QTest::currentTestFailed());

    // The edit, sent as the user's is.
    const PS::Category category = frame->category();
    PsDataContainer *data = frame->editorOfCategory(category)->psDataContainer();
    const int id = PsGetParameterIdByName(category, parameter);
    QVERIFY(id >= 0);
    data->setValue(otherValue(category, id, data->value(id, blocks, element)), id, blocks, element, true);
    QVERIFY(m_rig.instrument().waitIdle(5000));
    auto *selectButton = frame->findChild<QToolButton *>(QStringLiteral("dataSelect"));
    const QString marked = QLatin1Char('!') + frame->dataName();
    QCOMPARE(selectButton->text(), marked);

    showTab(acting);
    QTRY_VERIFY(acting->isVisible());
    const QHash<int, QString> suffixes{{PS::Melody, "ZTN"}, {PS::Dsp, "DS7"}, {PS::Patch, "ZPF"}};
    const QString fileName = action + QLatin1Char('.') + suffixes.value(acting->category());
    if (action == QLatin1String("save")) {
        chooseFileThrough(acting, "saveToFile", QDir(m_rig.data->path()).filePath(fileName));
    } else if (action == QLatin1String("receive")) {
        receive(acting);
    } else {
        // A performance whose part 1 plays a melody, as the staged one does:
        // beside a solo synth the instrument would take part 1's line on.
        const QString path = category == PS::Patch ? performanceFileOf(presetToneNumber(PS::Melody, 0), fileName)
                                                   : writeDataFile(category, fileName);
        QVERIFY(!path.isEmpty());
        openFile(frame, path);
    }
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(m_rig.instrument().waitIdle(5000));
    QCOMPARE(requested.ids, QList<int>());
    QCOMPARE(selectButton->text(), marked);
    QVERIFY(frame->isParameterEdited());
    const QHash<int, PsValueMap> edited = shownSets(frame);

    choose(other);
    choose(entry);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(m_rig.instrument().waitIdle(5000));
    QCOMPARE(selectButton->text(), marked);
    const QHash<int, PsValueMap> shown = shownSets(frame);
    QCOMPARE(shown.keys(), edited.keys());
    for (auto it = edited.cbegin(); it != edited.cend(); ++it) {
        const QStringList lost = differences(it.value(), shown.value(it.key()));
        QVERIFY2(lost.isEmpty(), qPrintable(QString::number(it.key()) + ": " + lost.join(QLatin1String("; "))));
    }
    const QStringList off = shownOffCurrent(frame);
    QVERIFY2(off.isEmpty(), qPrintable(off.join(QLatin1String("; "))));
    QCOMPARE(requested.ids, QList<int>());
    QCOMPARE(boxes.seen.size(), 0);
}

void TestMainWindowEditData::openWithNothingSelectedSwitchesNothing_data()
{
    // A DSP file part 1 can play, opened on the fresh DSP tab while the
    // instrument plays the tone's own DSP (setting 0).
    QTest::addColumn<QString>("algorithm");
    QTest::addColumn<bool>("besideSynth");

    QTest::newRow("beside a melody") << "Delay" << false;
    QTest::newRow("beside a solo synth") << "Solo-Synth Chorus" << true;
}

// Open File on a tab that has selected nothing loads into the entry the
// instrument is at and switches nothing; after a later pick the tab still
// names what the instrument holds.
void TestMainWindowEditData::openWithNothingSelectedSwitchesNothing()
{
    QFETCH(QString, algorithm);
    QFETCH(bool, besideSynth);
    qztest::VirtualInstrument &instrument = m_rig.instrument();
    const int dspSettingId = 131;
    instrument.setParameter(PS::Patch, dspSettingId, 0, 0);
    RequestedMessages requested;
    BoxWatcher boxes(QMessageBox::Ok);
    buildStagedAndRun({});
    // The fresh tab, built beside a melody with its whole tool row, meets a
    // solo synth the instrument switched part 1 to itself.
    if (besideSynth) {
        instrument.setParameter(PS::Patch, 105, 0, uint(presetToneNumber(PS::Synth, 8)));
        instrument.setParameter(PS::Tone, 6, 0, kSoloSynthTimbreType);
    }
    ParameterEditorWidget *tab = page()->tabDsp();
    showTab(tab);
    QTRY_VERIFY(tab->isVisible());
    QVERIFY(tab->number() < 0);
    const PsValueMap set = dspSetOf(algorithm);
    QVERIFY(!set.isEmpty());
    const QString path =
        saveDataFile(PS::Dsp, {{PS::Dsp, kez::ted::data::encodePsBlob(PS::Dsp, set, 2)}}, QStringLiteral("effect.DS7"));
    QVERIFY(!path.isEmpty());
    QVERIFY(instrument.waitIdle(5000));
    heardWrites();

    openFile(tab, path);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(instrument.waitIdle(5000));
    QCOMPARE(switchesAndSets(heardWrites()), QStringList{QStringLiteral("bulk 19")});
    const QString dspSettingKey = kez::ted::data::makeKey(PS::Patch, dspSettingId, {}, 0);
    QCOMPARE(currentSet(PS::Patch).value(dspSettingKey), 0u);
    // The tab names the tone's own DSP, which the instrument plays and now holds the file's set.
    QCOMPARE(tab->memType(), ParameterEditorWidget::SpecialMemType);
    QCOMPARE(tab->number(), 0);
    QCOMPARE(tab->findChild<QToolButton *>(QStringLiteral("dataSelect"))->text(), tab->dataName());
    const QString changedMarkKey = kez::ted::data::makeKey(PS::Dsp, 8, {}, 0);
    QStringList off = differences(set, currentSet(PS::Dsp), {changedMarkKey});
    QVERIFY2(off.isEmpty(), qPrintable(off.join(QLatin1String("; "))));

    // A melody pick: the instrument plays the piano's own DSP, and the tab
    // names and shows that.
    QVERIFY(pickOrEdit(QStringLiteral("tone pcm preset 4")));
    QVERIFY(instrument.waitIdle(5000));
    QCOMPARE(currentSet(PS::Patch).value(dspSettingKey), 0u);
    QCOMPARE(tab->memType(), ParameterEditorWidget::SpecialMemType);
    QVERIFY(!tab->isParameterEdited());
    off = shownOffCurrent(tab);
    QVERIFY2(off.isEmpty(), qPrintable(off.join(QLatin1String("; "))));
    QCOMPARE(requested.ids, QList<int>());
    QCOMPARE(boxes.seen.size(), 0);
}

// The DSP tab's algorithm list offers what part 1 can play when it opens,
// however the tab was built; a choice from a list that no longer fits is
// refused with a box, and nothing nobody chose is written.
void TestMainWindowEditData::dspListFollowsPart1()
{
    qztest::VirtualInstrument &instrument = m_rig.instrument();
    RequestedMessages requested;
    BoxWatcher boxes(QMessageBox::Ok);
    // Built beside a melody; then the instrument switches part 1 to a solo synth itself.
    buildStagedAndRun({});
    instrument.setParameter(PS::Patch, 105, 0, uint(presetToneNumber(PS::Synth, 8)));
    instrument.setParameter(PS::Tone, 6, 0, kSoloSynthTimbreType);
    showTab(page()->tabDsp());
    QTRY_VERIFY(page()->tabDsp()->isVisible());
    auto *list = dspEditor()->findChild<QComboBox *>(QStringLiteral("algorithm"));
    QVERIFY(list);
    const auto offered = [list] {
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names.append(list->itemText(i));
        return names;
    };
    const auto allSoloSynth = [](const QStringList &names, bool soloSynth) {
        return !names.isEmpty() && std::all_of(names.cbegin(), names.cend(), [soloSynth](const QString &name) {
            return kez::ted::gui::DspEditorWidget::isSoloSynthAlgorithm(name) == soloSynth;
        });
    };
    QVERIFY(instrument.waitIdle(5000));
    heardWrites();

    // Opening the list: the solo synth's algorithms, nothing written.
    list->showPopup();
    list->hidePopup();
    QVERIFY2(allSoloSynth(offered(), true), qPrintable(offered().join(QLatin1String(", "))));
    QVERIFY(instrument.waitIdle(5000));
    QCOMPARE(heardWrites(), QStringList());
    // A choice from it is written, and nothing else of the algorithm.
    const QString algorithmKey = kez::ted::data::makeKey(PS::Dsp, 2, {}, 0);
    chooseAlgorithm(QStringLiteral("Solo-Synth Chorus"));
    QVERIFY(instrument.waitIdle(5000));
    const QStringList algorithmWrites = heardWrites().filter(QStringLiteral("DSP_DSP_ALGORITHM="));
    QCOMPARE(algorithmWrites.size(), 1);
    QCOMPARE(currentSet(PS::Dsp).value(algorithmKey), dspEditor()->psDataContainer()->value(algorithmKey));
    QCOMPARE(requested.ids, QList<int>());

    // Part 1 meets a melody again; a choice from the list still filled for
    // the solo synth is refused with a box, writes nothing, and the list
    // then offers the melody's algorithms.
    instrument.setParameter(PS::Patch, 105, 0, uint(presetToneNumber(PS::Melody, 0)));
    instrument.setParameter(PS::Tone, 6, 0, 0);
    const PsValueMap currentBefore = currentSet(PS::Dsp);
    list->setCurrentIndex(list->findText(QStringLiteral("Solo-Synth Bypass")));
    QVERIFY(instrument.waitIdle(5000));
    QCOMPARE(requested.ids, QList<int>{int(kez::dman::gui::MessageId::NotDone)});
    QTRY_COMPARE(boxes.seen.size(), 1);
    QVERIFY2(boxes.seen.first().text.contains(QLatin1String("\"Solo-Synth Bypass\"")),
             qPrintable(boxes.seen.first().text));
    QCOMPARE(heardWrites().filter(QStringLiteral("DSP_DSP_ALGORITHM=")), QStringList());
    QCOMPARE(currentSet(PS::Dsp), currentBefore);
    QCOMPARE(dspEditor()->psDataContainer()->valueText(algorithmKey), QStringLiteral("Solo-Synth Chorus"));
    QVERIFY2(allSoloSynth(offered(), false), qPrintable(offered().join(QLatin1String(", "))));
}

QString TestMainWindowEditData::dspToolRowState() const
{
    const ParameterEditorWidget *tab = page()->tabDsp();
    QStringList state{dspEditor()->algorithmListMode() == kez::ted::gui::DspEditorWidget::SoloSynthAlgorithms
                          ? QStringLiteral("solo")
                          : QStringLiteral("normal")};
    for (const char *tool : kDspEntryTools) {
        const auto *widget = tab->findChild<QWidget *>(QLatin1String(tool));
        if (widget && widget->isVisibleTo(tab))
            state.append(QLatin1String(tool));
    }
    // The list's field names the set's algorithm, offered or not.
    const QString stored = dspEditor()->psDataContainer()->valueText(kez::ted::data::makeKey(PS::Dsp, 2, {}, 0));
    if (dspEditor()->findChild<QComboBox *>(QStringLiteral("algorithm"))->currentText() != stored)
        state.append(QStringLiteral("(the field does not name %1)").arg(stored));
    return state.join(QLatin1Char(' '));
}

void TestMainWindowEditData::reconnect()
{
    QSignalSpy connected(m_rig.window.get(), &kez::dman::gui::MainWindow::midiDeviceConnectionSucceeded);
    m_rig.window->challengeReconnect();
    QTRY_COMPARE(connected.size(), 1);
}

void TestMainWindowEditData::dspToolRowFollowsPart1_data()
{
    // Part 1's tone as the program starts; then the steps, each a
    // pickOrEdit() step, "start" (none), "instrument <timbre> preset <row>"
    // (the instrument gives part 1 that tone itself) or "reconnect". After a
    // step marked " => solo" or " => normal" the DSP tab, made current, offers
    // that list, with its entry tools only beside the normal one, and writes
    // nothing meanwhile.
    QTest::addColumn<int>("part1Tone");
    QTest::addColumn<QStringList>("steps");

    // User performance 2 has a solo synth on part 1, 3 a melody.
    QTest::newRow("picks") << presetToneNumber(PS::Melody, 0)
                           << QStringList{"start => normal",
                                          "tone soloSynth user 2 => solo",
                                          "tone pcm user 1 => normal",
                                          "edit MELODY_EDIT_CUTOFF_FREQ",
                                          "tone soloSynth user 2 => solo",
                                          "tone pcm user 1 => normal", // its kept edit comes back
                                          "performance user 2 => solo",
                                          "performance user 3 => normal"};
    QTest::newRow("instrument") << presetToneNumber(PS::Synth, 8)
                                << QStringList{"start => solo", "instrument pcm preset 0", "receive tabTone => normal",
                                               "instrument soloSynth preset 8", "reconnect => solo"};
}

// The DSP tab's algorithm list, and with it the tools to choose, open, save
// and store a DSP, follow part 1's tone on every path that gives part 1
// another one, from the start on; only the list beside a solo synth goes
// without them. The steps alternate, so that each must change what shows.
void TestMainWindowEditData::dspToolRowFollowsPart1()
{
    QFETCH(int, part1Tone);
    QFETCH(QStringList, steps);
    qztest::VirtualInstrument &instrument = m_rig.instrument();
    instrument.setParameter(PS::Patch, 105, 0, uint(part1Tone));
    setPart1ToneOf(2, presetToneNumber(PS::Synth, 8));
    setPart1ToneOf(3, presetToneNumber(PS::Melody, 4));
    BoxWatcher boxes(QMessageBox::Ok);
    m_rig.buildAsTheProgramStarts();
    m_rig.openParameterEditor();

    // Every step runs; what the DSP tab shows wrongly is said step by step.
    QStringList off;
    for (int i = 0; i < steps.size(); ++i) {
        const QString action = steps.at(i).section(QStringLiteral(" => "), 0, 0);
        const QString list = steps.at(i).section(QStringLiteral(" => "), 1);
        const QStringList words = action.split(QLatin1Char(' '));
        if (words.first() == QLatin1String("instrument"))
            instrument.setParameter(PS::Patch, 105, 0,
                                    uint(presetToneNumber(toneKind(words.at(1)), words.at(3).toInt())));
        else if (words.first() == QLatin1String("reconnect"))
            reconnect();
        else if (words.first() != QLatin1String("start"))
            QVERIFY2(pickOrEdit(action), qPrintable(action));
        QVERIFY2(!QTest::currentTestFailed(), qPrintable(action));
        if (list.isEmpty())
            continue;
        heardWrites();
        showTab(page()->tabDsp());
        QString expected = list;
        if (list == QLatin1String("normal")) {
            for (const char *tool : kDspEntryTools)
                expected += QLatin1Char(' ') + QLatin1String(tool);
        }
        if (!QTest::qWaitFor([&] { return dspToolRowState() == expected; }, 5000))
            off.append(QStringLiteral("step %1 (%2): %3").arg(i).arg(action, dspToolRowState()));
        QCOMPARE(heardWrites(), QStringList());
    }
    QVERIFY2(off.isEmpty(), qPrintable(off.join(QLatin1String("; "))));
    QCOMPARE(boxes.seen.size(), 0);
}

void TestMainWindowEditData::part1ToneNoPageShowsIsSaid_data()
{
    // How part 1 comes to play the tone no page shows: a pick of a
    // performance that names it, or the instrument's own switch that the
    // Tone tab receives. Then whether the Performance tab sends its data.
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("performanceSent");
    QTest::newRow("performance pick, then its send") << "performance user 2" << true;
    QTest::newRow("the Tone tab's receive") << "receive tabTone" << false;
}

// Part 1 plays a tone that no page of the Tone tab shows: the Tone tab lets
// go of the tone it showed, says why, and keeps its edits, which never go to
// part 1 from there; Zone 1 names the tone by its number.
void TestMainWindowEditData::part1ToneNoPageShowsIsSaid()
{
    QFETCH(QString, step);
    QFETCH(bool, performanceSent);
    constexpr int unknownTone = 16000;
    const QString toneKey = kez::ted::data::makeKey(PS::Patch, 105, {0}, 0);
    setPart1ToneOf(0, presetToneNumber(PS::Melody, 1));
    setPart1ToneOf(2, unknownTone);
    BoxWatcher boxes(QMessageBox::Ok);
    buildStagedAndRun({"performance user 0", "edit MELODY_VOLUME"});
    QVERIFY(!QTest::currentTestFailed());
    if (!performanceSent)
        m_rig.instrument().setParameter(PS::Patch, 105, 0, uint(unknownTone));
    heardWrites();

    QVERIFY(pickOrEdit(step));
    QStringList writes = heardWrites();
    QVERIFY2(writes.filter(QRegularExpression(QStringLiteral("^(bulk (3|5)|PATCH_SG_PART_TONE_NUM=)"))).isEmpty(),
             qPrintable(writes.join(QLatin1String(", "))));
    ParameterEditorWidget *tone = page()->tabTone();
    QVERIFY(!tone->holdsData());
    QVERIFY(!tone->isParameterEdited());
    QCOMPARE(tone->cachedDataNames(), QStringList{QStringLiteral("PNO:P:0-1")});
    showTab(tone);
    QTRY_VERIFY(tone->isVisible());
    const QString notice = shownNotice(tone, "unshownAreaNotice");
    QVERIFY2(notice.contains(QLatin1String("Part 1 plays a tone no page shows")), qPrintable(notice));
    QVERIFY2(noticeLines(tone, "unshownAreaNotice") <= 2, qPrintable(notice));
    if (performanceSent) {
        showTab(page()->tabPatch());
        QTRY_VERIFY(page()->tabPatch()->isVisible());
        const auto *part1 = page()->tabPatch()->findChild<QToolButton *>(QStringLiteral("toneSelect"));
        QVERIFY(part1);
        QVERIFY2(part1->text().contains(QString::number(unknownTone)), qPrintable(part1->text()));
        QVERIFY(parametertabs::act(page()->tabPatch(), QStringLiteral("turn PATCH_SG_PART_PAN 1")));
        send(page()->tabPatch());
        QVERIFY(m_rig.loopback->settle(5000));
        writes = heardWrites();
        const QString story = writes.join(QLatin1String(", "));
        QVERIFY2(writes.contains(QStringLiteral("bulk 2")), qPrintable(story));
        QVERIFY2(writes.filter(QRegularExpression(QStringLiteral("^(bulk (3|5)|PATCH_SG_PART_TONE_NUM=)"))).isEmpty(),
                 qPrintable(story));
        QCOMPARE(int(currentSet(PS::Patch).value(toneKey)), unknownTone);
        QVERIFY(!tone->holdsData());
        QVERIFY(!shownNotice(tone, "unshownAreaNotice").isEmpty());
        // The Mixer's part 1 strip, once it reads the instrument's levels,
        // names the tone by its number too.
        showTab(page()->tabMixer());
        QTRY_VERIFY(page()->tabMixer()->holdsData());
        const auto *strip1 =
            page()->mixerEditor()->partUnits().at(0)->findChild<QToolButton *>(QStringLiteral("toneSelect"));
        QVERIFY2(strip1->text().contains(QString::number(unknownTone)), qPrintable(strip1->text()));
    }
    QCOMPARE(boxes.seen.size(), 0);
}

void TestMainWindowEditData::resetAndStoreEndOnTheAreasData_data()
{
    // The steps that leave the DSP entry P:0-5 (a delay, user performance
    // 0's DSP beside a melody) with kept edits, and the DSP tab's action
    // then: "reset", or "store <row>" (Save as User Data).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("action");
    // The entry the tab then shows, and the sets and switches the
    // instrument hears meanwhile (switchesAndSets()), in order.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("heard");
    // Whether P:0-5 keeps a set only a solo synth plays afterwards: one that
    // the store did not take.
    QTest::addColumn<bool>("soloSetKept");

    // The delay's time edited (and sent) beside the melody.
    const QStringList delayKept{"performance user 0", "on tabDsp edit DSP_DSP_PARAMETER7"};
    // Then beside a solo synth, which shows the delay unsent, a solo-synth
    // algorithm chosen (and sent); the melody back brings the delay back.
    const QStringList bothKept =
        delayKept
        + QStringList{"tone soloSynth preset 3", "algorithm Solo-Synth Chorus", "tone pcm preset 0"};
    const QStringList switchBack{"PATCH_SG_DSP_SETUP_NUMBER=6"};
    QTest::newRow("delay kept, reset") << delayKept << "reset" << "P:0-5" << switchBack << false;
    QTest::newRow("both kinds kept, reset") << bothKept << "reset" << "P:0-5" << switchBack << false;
    // The store takes the delay shown; part 1 then switches to the stored entry.
    QTest::newRow("both kinds kept, store")
        << bothKept << "store 3" << "U:0-3" << QStringList{"bulk 19", "PATCH_SG_DSP_SETUP_NUMBER=104"} << true;
}

// Reset, and Save as User Data through it, end on the area's data on the DSP
// tab and on the instrument: no kept set of the entry, of either kind, comes
// back in its place, and the instrument keeps no edit the tab dropped.
void TestMainWindowEditData::resetAndStoreEndOnTheAreasData()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, action);
    QFETCH(QString, entry);
    QFETCH(QStringList, heard);
    QFETCH(bool, soloSetKept);
    setPart1ToneAndDspOf(0, presetToneNumber(PS::Melody, 0), 6);
    BoxWatcher boxes(QMessageBox::Ok);
    buildStagedAndRun(steps);
    QVERIFY(!QTest::currentTestFailed());
    ParameterEditorWidget *dspTab = page()->tabDsp();
    QVERIFY(dspTab->isParameterEdited());
    heardWrites();

    actOn(dspTab, action);
    QVERIFY(!QTest::currentTestFailed());
    const QStringList writes = heardWrites();
    QCOMPARE(switchesAndSets(writes), heard);
    QCOMPARE(dspTab->dataName(), entry);
    QVERIFY(!dspTab->isParameterEdited());
    QCOMPARE(shownNotice(dspTab, "keptEditsNotice"), QString());
    QVERIFY(!dspTab->cachedDataNames().contains(entry));
    QCOMPARE(dspTab->cachedDataNames(true).contains(QStringLiteral("P:0-5")), soloSetKept);
    // The area's data, on the instrument and on the tab.
    const bool stored = action.startsWith(QLatin1String("store"));
    const PsValueMap area = areaSet(PS::Dsp, stored ? PS::Store : PS::Preset, stored ? 3 : 5);
    const QStringList changedMark{kez::ted::data::makeKey(PS::Dsp, 8, {}, 0)};
    QStringList off = differences(area, currentSet(PS::Dsp), changedMark);
    QVERIFY2(off.isEmpty(), qPrintable(off.join(QLatin1String("; "))));
    off = shownOffCurrent(dspTab);
    QVERIFY2(off.isEmpty(), qPrintable(off.join(QLatin1String("; "))));
    QCOMPARE(boxes.seen.size(), 0);
}

void TestMainWindowEditData::editOfASetShownUnsent_data()
{
    // The steps that leave the DSP tab showing kept edits of user
    // performance 0's DSP entry (a delay) that part 1's tone cannot play,
    // unsent; the user's edit of them then.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("edit");
    // Whether the edit makes a set part 1's tone plays, which the instrument
    // then takes whole; else nothing of it is sent, and the words name the
    // algorithm of the set.
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("algorithm");

    // A delay edited beside the melody, shown beside a solo synth.
    const QStringList delayBesideSolo{"performance user 0", "on tabDsp edit DSP_DSP_PARAMETER7",
                                      "tone soloSynth preset 3"};
    // A solo-synth algorithm chosen beside a solo synth, shown beside the melody.
    const QStringList soloBesideMelody{"performance user 0", "tone soloSynth preset 3",
                                       "algorithm Solo-Synth Chorus", "tone pcm preset 0"};
    QTest::newRow("a solo-synth algorithm chosen for a delay beside a solo synth")
        << delayBesideSolo << "algorithm Solo-Synth Chorus" << true << QString();
    QTest::newRow("a delay's value turned beside a solo synth")
        << delayBesideSolo << "on tabDsp edit DSP_DSP_PARAMETER7" << false << "Delay";
    QTest::newRow("a solo-synth set's value turned beside a melody")
        << soloBesideMelody << "on tabDsp edit DSP_DSP_PARAMETER7" << false << "Solo-Synth Chorus";
    QTest::newRow("a delay chosen for a solo-synth set beside a melody")
        << soloBesideMelody << "algorithm Delay" << true << QString();
}

// A DSP set the tab shows with words that say it was not sent is never
// edited live: an edit that leaves a set part 1's tone cannot play is kept
// unsent, with words that name the set's algorithm; one that makes a set it
// plays puts the whole set on the instrument, and the words go. The words
// fit the tool row in two lines.
void TestMainWindowEditData::editOfASetShownUnsent()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, edit);
    QFETCH(bool, sent);
    QFETCH(QString, algorithm);
    setPart1ToneAndDspOf(0, presetToneNumber(PS::Melody, 0), 6);
    BoxWatcher boxes(QMessageBox::Ok);
    buildStagedAndRun(steps);
    QVERIFY(!QTest::currentTestFailed());
    ParameterEditorWidget *dspTab = page()->tabDsp();
    showTab(dspTab);
    QCOMPARE(m_rig.window->size(), QSize(800, 600));
    QVERIFY(!shownNotice(dspTab, "keptEditsNotice").isEmpty());
    QVERIFY2(noticeLines(dspTab, "keptEditsNotice") <= 2, qPrintable(shownNotice(dspTab, "keptEditsNotice")));
    QVERIFY(dspTab->isParameterEdited());
    const PsValueMap before = currentSet(PS::Dsp);
    heardWrites();

    QVERIFY(pickOrEdit(edit));
    QVERIFY(!QTest::currentTestFailed());
    const QStringList writes = dspWrites(heardWrites());
    const QString notice = shownNotice(dspTab, "keptEditsNotice");
    QVERIFY(dspTab->isParameterEdited());
    if (sent) {
        QCOMPARE(writes, QStringList{QStringLiteral("bulk 19")});
        QCOMPARE(notice, QString());
        const QStringList off = shownOffCurrent(dspTab);
        QVERIFY2(off.isEmpty(), qPrintable(off.join(QLatin1String("; "))));
    } else {
        QCOMPARE(writes, QStringList());
        QCOMPARE(currentSet(PS::Dsp), before);
        QVERIFY(!notice.isEmpty());
        QVERIFY2(noticeLines(dspTab, "keptEditsNotice") <= 2, qPrintable(notice));
        // The whole of the words, in the tool tip, names the set's algorithm.
        const QString words = dspTab->findChild<QLabel *>(QStringLiteral("keptEditsNotice"))->toolTip();
        QVERIFY2(words.contains(QLatin1Char('"') + algorithm + QLatin1Char('"')), qPrintable(words));
    }
    QCOMPARE(boxes.seen.size(), 0);
}

QZ_TEST_MAIN_SHARDED(TestMainWindowEditData)
#include "tst_mainwindoweditdata.moc"
