#include "parametereditorrootwidget.h"

#include "currentdatatabreader.h"
#include "dataresources.h"
#include "datacategories.h"
#include "datacategory.h"
#include "detachabletabwidget.h"
#include "detachedwindowdeferral.h"
#include "drawbareditorwidgetforpublish.h"
#include "drumeditorwidgetforpublish.h"
#include "dsplineselectbutton.h"
#include "dspareaswitchinfo.h"
#include "dspeditorwidgetforpublish.h"
#include "dsplistfollower.h"
#include "dsptimbrefit.h"
#include "editorpartslineedit.h"
#include "instrumentoperation.h"
#include "keyboardcommunicatorted.h"
#include "layertoneeditorwidgetforpublish.h"
#include "melodyeditorwidgetforpublish.h"
#include "mixereditorwidget.h"
#include "mixerpartunitwidget.h"
#include "parametereditorpage.h"
#include "parametereditorwidget.h"
#include "patcheditorwidgetforpublish.h"
#include "patchetceffectunitwidget.h"
#include "pedlogging.h"
#include "pedresources.h"
#include "performanceareaswitchinfo.h"
#include "psblobtransfer.h"
#include "psdatacontainer.h"
#include "qzfile.h"
#include "samplingfunctions.h"
#include "sendholdscope.h"
#include "settingareaswitchinfo.h"
#include "speceditorwidget.h"
#include "syntheditorwidgetforpublish.h"
#include "timbreeditorwidgetforpublishmixin.h"
#include "toneareaswitchinfo.h"
#include "tonedspeditorwidget.h"
#include "toneeditorwidget.h"
#include "ui_parametereditorrootwidget.h"
#include "undobuffer.h"

#include <QHBoxLayout>
#include <QHash>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include <iterator>
#include <memory>
#include <vector>

namespace kez::ped::gui {

namespace PS = dman::sysex::PS;
using ted::gui::EditorWidgetBase;

namespace {

const QString kRootDspListPath = QStringLiteral(":/dsp/dsp.lst");
const char *const kRootResizeAtDetach = "RESIZE_AT_DETACH";

// Tone parameters kept across an area switch: the sends and the line select
// at the top level of a tone set.
constexpr ushort kRootToneChorusSendId = 0;
constexpr ushort kRootToneReverbSendId = 1;
constexpr ushort kRootToneLineSelectId = 4;
// Performance parameters: part 1's sends, line select and tone number, the
// master line select and the DSP setup number.
constexpr ushort kRootPatchPartChorusSendId = 111;
constexpr ushort kRootPatchPartReverbSendId = 112;
constexpr ushort kRootPatchPartLineSelectId = 114;
constexpr ushort kRootPatchPartToneNumberId = 105;
constexpr ushort kRootPatchMasterLineSelectId = 4;
constexpr ushort kRootPatchDspSetupNumberId = 131;

// The Tone tab's pages, one per timbre, in the tab's order.
struct RootTimbrePage
{
    PS::Category category;
    EditorWidgetBase *(*make)(QWidget *page);
};
const RootTimbrePage kRootTimbrePages[] = {
    {PS::Synth, [](QWidget *page) -> EditorWidgetBase * { return new ted::gui::SynthEditorWidgetForPublish(page); }},
    {PS::LayerTone,
     [](QWidget *page) -> EditorWidgetBase * { return new ted::gui::LayerToneEditorWidgetForPublish(page); }},
    {PS::Drawbar, [](QWidget *page) -> EditorWidgetBase * { return new ted::gui::DrawbarEditorWidgetForPublish(page); }},
    {PS::Melody, [](QWidget *page) -> EditorWidgetBase * { return new ted::gui::MelodyEditorWidgetForPublish(page); }},
    {PS::Drum, [](QWidget *page) -> EditorWidgetBase * { return new ted::gui::DrumEditorWidgetForPublish(page); }},
};

// Every undo buffer suspended for the life of the scope.
class RootUndoSuspendAllScope
{
public:
    RootUndoSuspendAllScope() { ted::gui::UndoBuffer::suspendAll(); }
    ~RootUndoSuspendAllScope() { ted::gui::UndoBuffer::resumeAll(); }
    RootUndoSuspendAllScope(const RootUndoSuspendAllScope &) = delete;
    RootUndoSuspendAllScope &operator=(const RootUndoSuspendAllScope &) = delete;
};

// The communicator held busy for the life of the scope: editors being built
// ask the instrument nothing.
class RootCommunicatorBusyScope
{
public:
    RootCommunicatorBusyScope() { ted::comm::KeyboardCommunicatorTed::instance()->incrementBusy(); }
    ~RootCommunicatorBusyScope() { ted::comm::KeyboardCommunicatorTed::instance()->decrementBusy(); }
    RootCommunicatorBusyScope(const RootCommunicatorBusyScope &) = delete;
    RootCommunicatorBusyScope &operator=(const RootCommunicatorBusyScope &) = delete;
};

// One parameter read from the instrument's current area and written back
// after the switch.
struct RootKeptValue
{
    int category;
    ushort id;
    QVector<ushort> blocks;
    int value = 0;
    bool ok = false;
};

void readRootKeptValues(QList<RootKeptValue> &values)
{
    auto *communicator = ted::comm::KeyboardCommunicatorTed::instance();
    // Values not read are not written back: the work goes on without them.
    for (RootKeptValue &kept : values)
        kept.value = communicator->getParameterValue(kept.category, kept.id, 0, 0, kept.blocks, 0, &kept.ok);
}

// Writes the values back only when every read succeeded; the line selects as
// 0 or 1. A value the instrument holds still is not written again: one
// action writes each value once at most.
void writeRootKeptValues(const QList<RootKeptValue> &values)
{
    for (const RootKeptValue &kept : values) {
        if (!kept.ok)
            return;
    }
    auto *communicator = ted::comm::KeyboardCommunicatorTed::instance();
    // A value not known to be held is written.
    for (const RootKeptValue &kept : values) {
        const bool lineSelect = (kept.category == PS::Tone && kept.id == kRootToneLineSelectId)
                || (kept.category == PS::Patch
                    && (kept.id == kRootPatchPartLineSelectId || kept.id == kRootPatchMasterLineSelectId));
        const int value = lineSelect ? (kept.value != 0 ? 1 : 0) : kept.value;
        bool read = false;
        const int held = communicator->getParameterValue(kept.category, kept.id, 0, 0, kept.blocks, 0, &read);
        if (!read || held != value)
            communicator->sendParameterValue(kept.category, kept.id, value, 0, 0, kept.blocks, 0);
    }
}

// The page shows the one editor, edge to edge.
void placeRootPageEditor(ParameterEditorPage *page, QWidget *editor)
{
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(editor);
    layout->setContentsMargins(0, 0, 0, 0);
}

void zeroRootLayoutMargins(QWidget *widget)
{
    if (widget->layout())
        widget->layout()->setContentsMargins(0, 0, 0, 0);
}

} // namespace

ParameterEditorRootWidget::ParameterEditorRootWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::ParameterEditorRootWidget>())
{
    // The tab icons: the data categories' images and the mixer's own.
    dman::data::initDataResources();
    initPedResources();
    m_ui->setupUi(this);
    for (ParameterEditorWidget *tab : {tabPatch(), tabTone(), tabDsp(), tabMixer(), tabSpec()}) {
        tab->setRootWidget(this);
        connect(tab, &ParameterEditorWidget::keyboardCurrentAreaChanged, this,
                &ParameterEditorRootWidget::propagateKeyboardCurrentAreaChanging);
    }
    connect(tabTone(), &ParameterEditorWidget::pcCurrentAreaChanged, this,
            &ParameterEditorRootWidget::pcCurrentAreaChanged);
    // The Performance tab's switches, and its sends, which announce the area
    // they write over as a switch: the Mixer's levels are then the earlier
    // performance's.
    connect(tabPatch(), &ParameterEditorWidget::keyboardCurrentAreaChanged, this,
            &ParameterEditorRootWidget::forgetMixerLevels);
    // So do its receives of the performance it holds: the strips of parts 5
    // to 16 and the master and input strips follow its data only by a read.
    connect(tabPatch(), &ParameterEditorWidget::dataReceived, this, &ParameterEditorRootWidget::forgetMixerLevels);
    // What the tone pages are told, for a page made later.
    connect(this, &ParameterEditorRootWidget::mixerPart1234Changed, this,
            &ParameterEditorRootWidget::rememberPart1ToneValue);
    connect(this, &ParameterEditorRootWidget::zonePart1234Changed, this,
            &ParameterEditorRootWidget::rememberPart1ToneValue);
    connect(this, &ParameterEditorRootWidget::lineSelectStateChanged_PatchToTone, this,
            [this](bool dsp) { m_lineSelectToTone = dsp; });
    // First among the page's answers to a connection: the tabs that read the
    // new instrument then find nothing of the earlier one.
    connect(this, &ParameterEditorRootWidget::midiDeviceConnectionSucceeded, this,
            &ParameterEditorRootWidget::startAfresh);
}

void ParameterEditorRootWidget::startAfresh()
{
    // Part 1's timbre and the values passed on to the tones were the earlier instrument's.
    ted::gui::forgetPart1TimbreType();
    m_part1SendTexts.clear();
    m_lineSelectToTone.reset();
    const RootUndoSuspendAllScope suspended;
    const RootCommunicatorBusyScope quiet;
    const ReadingScope reading(this);
    // The Mixer's part names, levels and lamps and the Setting tab's
    // settings too: nothing of them is the new instrument's, and an undo
    // step made before would write them to it.
    for (ParameterEditorWidget *tab : {tabPatch(), tabTone(), tabDsp(), tabMixer(), tabSpec()}) {
        if (!tab->forgetInstrument())
            continue;
        qCDebug(lcPed) << tab->objectName() << "forgets the earlier connection's data";
        for (ParameterEditorPage *page : tab->madePages()) {
            const QSharedPointer<dman::file::QzFile> file = createFileFromTemplate(page->category());
            for (EditorWidgetBase *editor : page->editors())
                loadInitialData(editor, file.get());
            page->setShown(ParameterEditorPage::Shown::StartingValues);
        }
        tab->clearUndoBuffersOfEveryPage();
    }
}

ParameterEditorRootWidget::~ParameterEditorRootWidget() = default;

ParameterEditorWidget *ParameterEditorRootWidget::tabPatch() const
{
    return m_ui->tabPatch;
}

ParameterEditorWidget *ParameterEditorRootWidget::tabTone() const
{
    return m_ui->tabTone;
}

ParameterEditorWidget *ParameterEditorRootWidget::tabDsp() const
{
    return m_ui->tabDsp;
}

ParameterEditorWidget *ParameterEditorRootWidget::tabMixer() const
{
    return m_ui->tabMixer;
}

ParameterEditorWidget *ParameterEditorRootWidget::tabSpec() const
{
    return m_ui->tabSpec;
}

// --- building -----------------------------------------------------------------------

ParameterEditorRootWidget::ReadingScope::ReadingScope(ParameterEditorRootWidget *root, bool instrumentData)
    : m_root(root)
{
    if (!m_root)
        return;
    ++m_root->m_readingDepth;
    // A look settles no lamp: the lamp's write would be the look's.
    m_root->m_part1LampCheckDue = m_root->m_part1LampCheckDue || (instrumentData && m_root->m_lookingDepth == 0);
}

ParameterEditorRootWidget::ReadingScope::~ReadingScope()
{
    if (!m_root || --m_root->m_readingDepth > 0)
        return;
    if (m_root->m_part1LampCheckDue) {
        m_root->m_part1LampCheckDue = false;
        m_root->settlePart1LineLamp();
    }
    m_root->followPart1InDspList();
}

ParameterEditorRootWidget::WritingScope::WritingScope(ParameterEditorRootWidget *root)
    : m_root(root)
{
    if (m_root)
        ++m_root->m_writingDepth;
}

ParameterEditorRootWidget::WritingScope::~WritingScope()
{
    if (m_root && --m_root->m_writingDepth == 0)
        m_root->followPart1InDspList();
}

ParameterEditorRootWidget::PerformancePickScope::PerformancePickScope(ParameterEditorRootWidget *root)
    : m_root(root)
{
    if (m_root)
        ++m_root->m_performancePickDepth;
}

ParameterEditorRootWidget::PerformancePickScope::~PerformancePickScope()
{
    if (m_root && --m_root->m_performancePickDepth == 0)
        m_root->m_dspReleasedForPick = false;
}

ParameterEditorRootWidget::DepthScope::DepthScope(ParameterEditorRootWidget *root,
                                                  int ParameterEditorRootWidget::*depth)
    : m_root(root)
    , m_depth(depth)
{
    if (m_root)
        ++(m_root->*m_depth);
}

ParameterEditorRootWidget::DepthScope::~DepthScope()
{
    if (m_root)
        --(m_root->*m_depth);
}

ParameterEditorRootWidget::LookingScope::LookingScope(ParameterEditorRootWidget *root)
    : DepthScope(root, &ParameterEditorRootWidget::m_lookingDepth)
{
}

ParameterEditorRootWidget::OwnSwitchScope::OwnSwitchScope(ParameterEditorRootWidget *root)
    : DepthScope(root, &ParameterEditorRootWidget::m_ownSwitchDepth)
{
}

void ParameterEditorRootWidget::initialize()
{
    const RootUndoSuspendAllScope suspended;
    // The editors that load ask part 1's timbre type once for all.
    const ted::gui::Part1TimbreTypeScope oneTimbreRead;
    // The starting template is nobody's data: nothing of it reaches the instrument.
    const ReadingScope reading(this);
    emit signalInitializeProgress(0.0);
    createToneEditors();
    emit signalInitializeProgress(0.4);
    createDspEditor();
    emit signalInitializeProgress(0.45);
    createPerformanceEditor();
    emit signalInitializeProgress(0.7);
    createMixerEditor();
    emit signalInitializeProgress(1.0);
    createSettingEditor();
    linkEffectUnits();
}

ted::gui::ToneEditorWidget *ParameterEditorRootWidget::createPageToneEditor(ParameterEditorPage *page)
{
    auto *tone = new ted::gui::ToneEditorWidget(page);
    tone->syncPartEnabled = false;
    tone->setDspListPath(kRootDspListPath);
    return tone;
}

void ParameterEditorRootWidget::connectPageToneEditor(ted::gui::ToneEditorWidget *tone)
{
    connect(tone, &ted::gui::ToneEditorWidget::dspLineSelectChanged, this,
            &ParameterEditorRootWidget::relayToneLineSelect);
    connect(tone, &ted::gui::ToneEditorWidget::parameterChanged, this,
            &ParameterEditorRootWidget::onToneParameterChanged);
    connect(this, &ParameterEditorRootWidget::mixerPart1234Changed, tone, &ted::gui::ToneEditorWidget::setFromPatch);
    connect(this, &ParameterEditorRootWidget::zonePart1234Changed, tone, &ted::gui::ToneEditorWidget::setFromPatch);
    connect(this, &ParameterEditorRootWidget::lineSelectStateChanged_PatchToTone, tone,
            &ted::gui::ToneEditorWidget::setDspOnOffFromPatch);
}

void ParameterEditorRootWidget::createToneEditors()
{
    // The first page shows until a tone is selected: it is built now. The
    // others are built when the tab first needs them, which spares the start
    // the pages of the timbres nobody plays.
    tabTone()->addPage(createTonePage(0));
    tabTone()->setUnshownAreaNotice(
        tr("Part 1 plays a tone no page shows"),
        tr("Part 1 plays a tone that no page of this tab shows: the tone here is the earlier one, not part 1's."));
    for (int index = 1; index < int(std::size(kRootTimbrePages)); ++index) {
        tabTone()->addPageMaker(kRootTimbrePages[index].category, [this, index] {
            // Built as at the start: its starting template is nobody's data,
            // and its editors ask the instrument nothing while they are built.
            const RootUndoSuspendAllScope suspended;
            const RootCommunicatorBusyScope quiet;
            const ReadingScope reading(this);
            return createTonePage(index);
        });
    }
}

ParameterEditorPage *ParameterEditorRootWidget::createTonePage(int index)
{
    // Every editor is made inside its page, which sits in the tab's page stack
    // already: nothing styled moves afterwards.
    ParameterEditorPage *page = tabTone()->createPage();
    EditorWidgetBase *timbre = kRootTimbrePages[index].make(page);
    // Units that the publish editors place in their tabs never become windows.
    const ted::gui::DetachedWindowDeferral windows;
    ted::gui::ToneEditorWidget *tone = createPageToneEditor(page);
    // The tone editor comes first among the page's children, so it goes
    // first when the page is deleted: its common controls live in the
    // timbre editor's form and must not be handed back to it then.
    tone->stackUnder(timbre);
    tabTone()->prepareEditor(tone);
    tabTone()->prepareEditor(timbre);
    const PS::Category category = timbre->psCategory();
    tone->hideForParameterEditor();
    timbre->hideForParameterEditor();

    auto *layout = new QHBoxLayout(page);
    layout->addWidget(tone);
    layout->addWidget(timbre);
    layout->setContentsMargins(0, 0, 0, 0);
    zeroRootLayoutMargins(timbre);
    tone->hide();
    page->setCategory(category, new dman::data::ToneAreaSwitchInfo(category, page));
    page->appendEditor(timbre);
    page->appendEditor(tone);
    if (auto *publish = dynamic_cast<ted::gui::TimbreEditorWidgetForPublishMixin *>(timbre))
        publish->attachToneEditor(tone);
    setPageNameEdit(page, tone->nameLineEdit());

    const QSharedPointer<dman::file::QzFile> file = createFileFromTemplate(category);
    loadInitialData(tone, file.get());
    loadInitialData(timbre, file.get());
    // A page made late takes what the other tabs passed on to the tones
    // before it existed; only then is it linked to them, so that its template
    // values never reach them.
    replayToTone(tone);
    connectPageToneEditor(tone);
    if (auto *synth = qobject_cast<ted::gui::SynthEditorWidget *>(timbre))
        connect(this, &ParameterEditorRootWidget::midiDeviceConnectionSucceeded, synth,
                &ted::gui::SynthEditorWidget::keyboardConnected);
    if (category == PS::Drawbar) {
        connect(this, &ParameterEditorRootWidget::dspPsDataChanged, this,
                &ParameterEditorRootWidget::syncDspTabIntoToneDsp);
        connect(tone->psDataContainer(),
                qOverload<ted::data::PsDataContainer *, const QString &>(&ted::data::PsDataContainer::changed),
                this, &ParameterEditorRootWidget::tonePsDataChanged);
    }
    return page;
}

void ParameterEditorRootWidget::rememberPart1ToneValue(uint part, uint id, const QString &text)
{
    if (part == 0 && (id == kRootPatchPartChorusSendId || id == kRootPatchPartReverbSendId))
        m_part1SendTexts.insert(id, text);
}

void ParameterEditorRootWidget::replayToTone(ted::gui::ToneEditorWidget *tone)
{
    const ted::gui::SendHoldScope unsent(tone->psDataContainer());
    for (auto send = m_part1SendTexts.cbegin(); send != m_part1SendTexts.cend(); ++send)
        tone->setFromPatch(0, send.key(), send.value());
    if (m_lineSelectToTone)
        tone->setDspOnOffFromPatch(*m_lineSelectToTone);
}

void ParameterEditorRootWidget::createDspEditor()
{
    const ted::gui::DetachedWindowDeferral windows;
    ParameterEditorPage *page = tabDsp()->createPage();
    auto *editor = new ted::gui::DspEditorWidgetForPublish(page);
    placeRootPageEditor(page, editor);
    auto *info = new dman::data::DspAreaSwitchInfo(page);
    connect(editor, &ted::gui::DspEditorWidget::algorithmTypeChanged, tabDsp(),
            &ParameterEditorWidget::setWidgetVisiblesForDsp);
    connect(editor, &ted::gui::DspEditorWidget::algorithmChoiceRefused, tabDsp(),
            &ParameterEditorWidget::reportRefusedAlgorithmChoice);
    editor->setDspListPath(kRootDspListPath);
    page->setCategory(PS::Dsp, info);
    page->appendEditor(editor);
    setPageNameEdit(page, editor->nameLineEdit());
    tabDsp()->prepareEditor(editor);
    loadInitialData(editor, createFileFromTemplate(PS::Dsp).get());
    tabDsp()->addPage(page);
    editor->hideForParameterEditor();
    m_dspListFollower = new DspListFollower(tabDsp(), editor);
    connect(this, &ParameterEditorRootWidget::midiDeviceConnectionSucceeded, m_dspListFollower,
            &DspListFollower::onInstrumentConnected);

    connect(this, &ParameterEditorRootWidget::pcCurrentAreaChanged, editor,
            &ted::gui::DspEditorWidget::setRotSwVisibleByTimbre);
    connect(this, &ParameterEditorRootWidget::tonePsDataChanged, this,
            &ParameterEditorRootWidget::syncToneDspIntoDspTab);
    connect(editor->psDataContainer(),
            qOverload<ted::data::PsDataContainer *, const QString &>(&ted::data::PsDataContainer::changed), this,
            &ParameterEditorRootWidget::dspPsDataChanged);
    tabDsp()->setProperty(kRootResizeAtDetach, true);
}

void ParameterEditorRootWidget::createPerformanceEditor()
{
    const ted::gui::DetachedWindowDeferral windows;
    using ted::gui::PatchEditorWidget;
    using ted::gui::PatchEditorWidgetForPublish;
    ParameterEditorPage *page = tabPatch()->createPage();
    auto *editor = new PatchEditorWidgetForPublish(page);
    connect(editor, &PatchEditorWidgetForPublish::part1ToneSent, this, &ParameterEditorRootWidget::reloadTone);
    connect(this, &ParameterEditorRootWidget::dspAreaChanged, editor,
            &PatchEditorWidget::dspNumberChangedFromExternal);
    connect(this, &ParameterEditorRootWidget::part1ToneAreaChanged, editor,
            &PatchEditorWidget::part1ToneAreaChangedFromExternal);
    connect(this, &ParameterEditorRootWidget::toneDspLineSelectSwitched, editor,
            &PatchEditorWidget::masterDspLineChangedFromExternal);
    connect(this, &ParameterEditorRootWidget::toneDspLineSelectChanged, editor,
            &PatchEditorWidget::part1DspLineChangedFromExternal);
    connect(editor, &PatchEditorWidget::part1234ChangedFromInternal, this,
            &ParameterEditorRootWidget::relayZonePartValue);
    connect(this, &ParameterEditorRootWidget::mixerPart1234Changed, editor,
            &PatchEditorWidget::part1234ChangedFromExternal);
    connect(this, &ParameterEditorRootWidget::midiDeviceConnectionSucceeded, editor,
            &PatchEditorWidgetForPublish::changeZoneMidiTabVisibleByKeyboard);
    connect(this, &ParameterEditorRootWidget::midiDeviceConnectionSucceeded, editor,
            &PatchEditorWidget::keyboardConnected);

    tabPatch()->prepareEditor(editor);
    const int tabIndex = m_ui->tabWidget->indexOf(tabPatch());
    m_ui->tabWidget->setTabIcon(tabIndex, dman::data::PatchDataCategory::instance()->icon16());
    loadInitialData(editor, createFileFromTemplate(PS::Patch).get());
    editor->hideForParameterEditor();
    placeRootPageEditor(page, editor);
    page->setCategory(PS::Patch, new dman::data::PerformanceAreaSwitchInfo(page));
    setPageNameEdit(page, editor->nameLineEdit());
    page->appendEditor(editor);
    tabPatch()->addPage(page);
    editor->changeZoneMidiTabVisibleByKeyboard();
    m_performanceEditor = editor;
}

void ParameterEditorRootWidget::createMixerEditor()
{
    const ted::gui::DetachedWindowDeferral windows;
    using ted::gui::MixerEditorWidget;
    ParameterEditorPage *page = tabMixer()->createPage();
    auto *editor = new MixerEditorWidget(page);
    connect(editor, &MixerEditorWidget::part1ToneSent, this, &ParameterEditorRootWidget::reloadTone);
    connect(editor, &MixerEditorWidget::dspStateChangedForTone, this,
            &ParameterEditorRootWidget::relayLineSelectToTone);
    connect(this, &ParameterEditorRootWidget::part1ToneAreaChanged, editor,
            &MixerEditorWidget::part1ToneAreaChangedFromExternal);
    connect(this, &ParameterEditorRootWidget::toneDspLineSelectChanged, editor,
            &MixerEditorWidget::part1DspLineChangedFromExternal);
    connect(editor, &MixerEditorWidget::part1234ChangedFromInternal, this,
            &ParameterEditorRootWidget::relayMixerPartValue);
    connect(this, &ParameterEditorRootWidget::zonePart1234Changed, editor,
            &MixerEditorWidget::part1234ChangedFromExternal);

    tabMixer()->prepareEditor(editor);
    tabMixer()->hideButtonsForMixer();
    tabMixer()->setReloadButtonToReceive();
    loadInitialData(editor, createFileFromTemplate(PS::Patch).get());
    editor->hideForParameterEditor();
    placeRootPageEditor(page, editor);
    page->setCategory(PS::Patch, new dman::data::PerformanceAreaSwitchInfo(page));
    page->appendEditor(editor);
    tabMixer()->addPage(page);
    m_mixerEditor = editor;
    // Its levels, part names and lamps are the instrument's only once read:
    // values passed on from the other tabs make no read.
    readCurrentDataWhenShown(tabMixer(), tr("Not received: starting values, not the instrument's levels"),
                             tr("Not received since the performance changed: not the instrument's levels"));

    ted::gui::PatchEtcEffectUnitWidget *effectUnit = editor->effectUnit();
    connect(this, &ParameterEditorRootWidget::toneDspLineSelectSwitched, effectUnit,
            &ted::gui::PatchEtcEffectUnitWidget::setDspLineWithoutSend);
    connect(this, &ParameterEditorRootWidget::dspAreaChanged, effectUnit,
            &ted::gui::PatchEtcEffectUnitWidget::setDspNumberWithoutSend);
}

void ParameterEditorRootWidget::createSettingEditor()
{
    const ted::gui::DetachedWindowDeferral windows;
    ParameterEditorPage *page = tabSpec()->createPage();
    auto *editor = new ted::gui::SpecEditorWidget(page);
    // At the top left, at its own size: the page's size hint is then the
    // editor's, and the page scrolls to every part of it.
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(editor, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->setContentsMargins(0, 0, 0, 0);
    page->setCategory(PS::Spec, new dman::data::SettingAreaSwitchInfo(page));
    page->appendEditor(editor);
    tabSpec()->prepareEditor(editor);
    loadInitialData(editor, createFileFromTemplate(PS::Spec).get());
    tabSpec()->addPage(page);
    tabSpec()->hideButtonsForSetting();
    tabSpec()->setProperty(kRootResizeAtDetach, true);
    readCurrentDataWhenShown(tabSpec(), tr("Not received: starting values, not the instrument's settings"));
}

void ParameterEditorRootWidget::readCurrentDataWhenShown(ParameterEditorWidget *tab, const QString &notice,
                                                         const QString &earlierNotice)
{
    // The tab shows the instrument's data, or says that it shows the starting
    // values instead (also after a connection, until it has read the new
    // instrument's). The reader answers a connection after startAfresh().
    tab->setNoDataNotice(notice, earlierNotice);
    auto *reader = new CurrentDataTabReader(tab);
    connect(this, &ParameterEditorRootWidget::midiDeviceConnectionSucceeded, reader,
            &CurrentDataTabReader::onInstrumentConnected);
}

// The performance's and the mixer's effect units are partners: a change in
// one is copied into the other, and both ask the DSP tab to select a DSP.
void ParameterEditorRootWidget::linkEffectUnits()
{
    if (!m_performanceEditor || !m_mixerEditor)
        return;
    ted::gui::PatchEtcEffectUnitWidget *performanceUnit = m_performanceEditor->effectUnit();
    ted::gui::PatchEtcEffectUnitWidget *mixerUnit = m_mixerEditor->effectUnit();
    performanceUnit->setLinkedEffectUnit(mixerUnit);
    mixerUnit->setLinkedEffectUnit(performanceUnit);
    for (ted::gui::PatchEtcEffectUnitWidget *unit : {performanceUnit, mixerUnit}) {
        connect(unit, &ted::gui::PatchEtcEffectUnitWidget::dspSelectRequired, tabDsp(),
                &ParameterEditorWidget::clickDataSelectButton);
        connect(unit, &ted::gui::PatchEtcEffectUnitWidget::dspSelected, tabDsp(),
                &ParameterEditorWidget::onSelectData);
    }
}

void ParameterEditorRootWidget::setPageNameEdit(ParameterEditorPage *page, QLineEdit *edit)
{
    if (auto *name = qobject_cast<ted::gui::EditorPartsLineEdit *>(edit))
        name->fileNameMode = true;
    edit->hide();
    page->setNameEdit(edit);
}

// A new file of the category filled from its empty template; the parse
// result is not looked at: a template that does not parse leaves the editors
// at their defaults.
QSharedPointer<dman::file::QzFile> ParameterEditorRootWidget::createFileFromTemplate(int categoryNumber)
{
    const dman::data::DataCategory *category = dman::data::DataCategory::fromCategoryNumber(uint(categoryNumber));
    if (!category)
        return {};
    const QSharedPointer<dman::file::QzFile> file = category->newFile().dynamicCast<dman::file::QzFile>();
    if (file)
        file->parse(category->emptyFileData(0));
    return file;
}

void ParameterEditorRootWidget::loadInitialData(EditorWidgetBase *editor, const dman::file::QzFile *file)
{
    ted::data::PsDataContainer *container = editor->psDataContainer();
    if (!container)
        return;
    QHash<int, QByteArray> blobs;
    if (file) {
        for (const dman::data::DataFileEntry &entry : file->entries())
            blobs.insert(entry.id, entry.data);
    }
    const auto blob = blobs.constFind(container->category());
    if (blob != blobs.cend())
        ted::data::decodePsBlobInto(*container, blob.value());
    container->setReference(container->values());
    container->revert(false);
    {
        // What the parts correct for showing the template stays here.
        const ted::gui::SendHoldScope unsent(container);
        editor->attachPsDataContainer(container);
    }
    // Attaching may store what the parts derive from the loaded values (the
    // synth's wave selectors fill in their UI numbers): that is the initial
    // data too, not an edit.
    container->setReference(container->values());
}

// --- keeping the tabs in step ---------------------------------------------------------

void ParameterEditorRootWidget::setDetachedWindowVisibles(bool visible)
{
    m_ui->tabWidget->setDetachedWindowVisibles(visible);
    tabTone()->setDetachedWindowVisibles(visible);
    tabPatch()->setDetachedWindowVisibles(visible);
    tabMixer()->setDetachedWindowVisibles(visible);
}

void ParameterEditorRootWidget::onToneParameterChanged(uint id, const QString &text)
{
    uint patchId = 0;
    if (id == kRootToneChorusSendId)
        patchId = kRootPatchPartChorusSendId;
    else if (id == kRootToneReverbSendId)
        patchId = kRootPatchPartReverbSendId;
    else
        return;
    relayPartValueOnce({0, patchId, text}, [&] {
        emit mixerPart1234Changed(0, patchId, text);
        emit zonePart1234Changed(0, patchId, text);
    });
}

void ParameterEditorRootWidget::relayZonePartValue(uint part, uint id, const QString &text)
{
    relayPartValueOnce({part, id, text}, [&] { emit zonePart1234Changed(part, id, text); });
}

void ParameterEditorRootWidget::relayMixerPartValue(uint part, uint id, const QString &text)
{
    relayPartValueOnce({part, id, text}, [&] { emit mixerPart1234Changed(part, id, text); });
}

template <typename Relay>
void ParameterEditorRootWidget::relayPartValueOnce(const RelayedPartValue &value, Relay &&relay)
{
    if (m_relayedPartValues.contains(value))
        return;
    m_relayedPartValues.append(value);
    const auto done = qScopeGuard([this] { m_relayedPartValues.removeLast(); });
    const QScopedValueRollback<int> relaying(m_relayDepth, m_relayDepth + 1);
    relay();
}

void ParameterEditorRootWidget::relayToneLineSelect(bool dsp)
{
    // A tone's value that arrives as the page reads (the instrument's data
    // or kept edits) is no switch of the performance's master line: the
    // performance's own data tells that line, as the instrument holds it.
    const bool switched = m_readingDepth == 0;
    const QScopedValueRollback<int> relaying(m_relayDepth, m_relayDepth + 1);
    emit toneDspLineSelectChanged(dsp);
    if (switched)
        emit toneDspLineSelectSwitched(dsp);
}

void ParameterEditorRootWidget::relayLineSelectToTone(bool dsp)
{
    const bool usersSwitch = takesEditsAsOwn();
    const QScopedValueRollback<int> relaying(m_relayDepth, m_relayDepth + 1);
    // Every tone editor edits the instrument's one current tone: the pages
    // that do not show it, and every page while the tabs read, keep it unsent.
    const auto *shownTone = qobject_cast<const ted::gui::ToneEditorWidget *>(tabTone()->editorOfCategory(PS::Tone));
    std::vector<std::unique_ptr<ted::gui::SendHoldScope>> unsent;
    for (ted::gui::ToneEditorWidget *tone : pageToneEditors()) {
        if (!usersSwitch || tone != shownTone)
            unsent.push_back(std::make_unique<ted::gui::SendHoldScope>(tone->psDataContainer()));
    }
    emit lineSelectStateChanged_PatchToTone(dsp);
}

void ParameterEditorRootWidget::settlePart1LineLamp()
{
    const ted::gui::MixerPartUnitWidget *part1 = m_mixerEditor ? m_mixerEditor->partUnits().value(0) : nullptr;
    const auto *lamp =
        part1 ? dynamic_cast<const ted::gui::DspLineSelectButton *>(part1->partOfPsId(kRootPatchPartLineSelectId))
              : nullptr;
    if (m_writingDepth > 0 || !lamp || !lamp->state())
        return;
    auto *communicator = ted::comm::KeyboardCommunicatorTed::instance();
    // A lamp not known to need the write is left as it is.
    const QVector<ushort> part1Block{0};
    bool read = false;
    const int held =
        communicator->getParameterValue(PS::Patch, kRootPatchPartLineSelectId, 0, 0, part1Block, 0, &read);
    if (!read || held != 0)
        return;
    // The lamp may have been lit for the tone part 1 played before the work
    // switched it: only the tone it plays now counts.
    const int timbreType = ted::gui::queryPart1TimbreType();
    if (timbreType < 0)
        return;
    const bool soloSynth = timbreType == DspTimbreFit::SoloSynthTimbreType;
    if (soloSynth) {
        qCDebug(lcPed) << "part 1's DSP lamp is lit for a solo synth: the instrument takes the line on";
        communicator->sendParameterValue(PS::Patch, kRootPatchPartLineSelectId, 1, 0, 0, part1Block, 0);
    } else {
        qCDebug(lcPed) << "part 1's DSP lamp was lit for a tone part 1 no longer plays: it shows the line off";
    }
    // The tabs hold what the instrument holds now, and the lamp shows it.
    const ReadingScope reading(this);
    ted::data::PsDataContainer *mixer = m_mixerEditor->psDataContainer();
    mixer->setValue(soloSynth ? 1 : 0, kRootPatchPartLineSelectId, part1Block, 0, false);
    m_mixerEditor->loadPartValuesByKey(mixer->key(kRootPatchPartLineSelectId, part1Block, 0));
}

void ParameterEditorRootWidget::followPart1InDspList()
{
    if (m_dspListFollower && m_readingDepth == 0 && m_writingDepth == 0)
        m_dspListFollower->followTypeRead();
}

QList<ted::gui::ToneEditorWidget *> ParameterEditorRootWidget::pageToneEditors() const
{
    QList<ted::gui::ToneEditorWidget *> tones;
    for (const ParameterEditorPage *page : tabTone()->madePages()) {
        for (EditorWidgetBase *editor : page->editors()) {
            if (auto *tone = qobject_cast<ted::gui::ToneEditorWidget *>(editor))
                tones.append(tone);
        }
    }
    return tones;
}

void ParameterEditorRootWidget::selectDspDataByKeyboardCurrent()
{
    m_ui->tabDsp->selectDataByKeyboardCurrent();
}

void ParameterEditorRootWidget::followPerformanceDsp(bool settingWritten)
{
    // It has read the performance's DSP or sent its kept edits there:
    // choosing the entry again would send them once more.
    if (!settingWritten && m_dspReleasedForPick && tabDsp()->holdsData()) {
        qCDebug(lcPed) << "the DSP tab follows the picked performance already";
        return;
    }
    selectDspDataByKeyboardCurrent();
}

void ParameterEditorRootWidget::reloadRelatedPcToKeyboard(int category)
{
    if (dman::data::DataCategory::isToneCategory(category))
        reloadRelatedTabs({tabDsp()});
    else if (category == dman::sysex::PS::Patch)
        reloadRelatedTabs({tabTone(), tabDsp()});
}

void ParameterEditorRootWidget::reloadRelatedTabs(const QList<ParameterEditorWidget *> &tabs)
{
    // The starting template is nobody's data: it never goes to the
    // instrument. A tab that held none reads the instrument's, and data one
    // tab reads here as it follows another is not sent back. A tab written
    // here makes its own related tabs write after it: one that this call
    // writes later anyway is left to this call, so that each writes once.
    QList<ParameterEditorWidget *> due;
    for (ParameterEditorWidget *tab : tabs) {
        if (!m_relatedTabsDue.contains(tab))
            due.append(tab);
    }
    const QScopedValueRollback<QList<ParameterEditorWidget *>> pending(m_relatedTabsDue, m_relatedTabsDue + due);
    QList<ParameterEditorWidget *> holdingData;
    for (ParameterEditorWidget *tab : std::as_const(due)) {
        if (tab->visiblePage() && tab->holdsData())
            holdingData.append(tab);
    }
    for (ParameterEditorWidget *tab : std::as_const(due)) {
        m_relatedTabsDue.removeOne(tab);
        // The work stops at its first failure: no other tab writes after it.
        if (InstrumentOperation::currentFailed())
            return;
        if (!tab->visiblePage())
            continue;
        if (holdingData.contains(tab)) {
            tab->reloadPcToKeyboard();
            continue;
        }
        // One that held none may have followed a tab before it already (the
        // DSP tab follows the tone the Tone tab reads): it moves no more data.
        if (tab->holdsData()) {
            qCDebug(lcPed) << tab->objectName() << "followed a tab written before it: it reads nothing more";
            continue;
        }
        qCDebug(lcPed) << tab->objectName() << "holds no data: it reads the instrument's instead of sending";
        tab->selectDataByKeyboardCurrent();
    }
}

bool ParameterEditorRootWidget::dspTabShowsToneDsp() const
{
    return tabDsp()->memType() == ParameterEditorWidget::SpecialMemType && tabDsp()->number() >= 0;
}

void ParameterEditorRootWidget::syncToneDspIntoDspTab(ted::data::PsDataContainer *tone, const QString &key)
{
    // The name stays the DSP tab's, which names the tone's own DSP after its
    // algorithm when it reads it.
    if (!dspTabShowsToneDsp() || key.contains(QLatin1String("_DSP_NAME")))
        return;
    if (ted::gui::DspEditorWidget *dsp = dspTabEditor())
        dsp->syncDspData(tone, key);
}

void ParameterEditorRootWidget::syncDspTabIntoToneDsp(ted::data::PsDataContainer *dsp, const QString &key)
{
    // Only the Drawbar page's tone follows the DSP tab.
    if (!dspTabShowsToneDsp() || tabTone()->category() != PS::Drawbar)
        return;
    if (ted::gui::DspEditorWidget *toneDsp = shownToneDspEditor())
        toneDsp->syncDspData(dsp, key);
}

ted::gui::DspEditorWidget *ParameterEditorRootWidget::shownToneDspEditor() const
{
    auto *tone = qobject_cast<ted::gui::ToneEditorWidget *>(tabTone()->editorOfCategory(PS::Tone));
    return tone ? tone->toneDspEditor() : nullptr;
}

ted::gui::DspEditorWidget *ParameterEditorRootWidget::dspTabEditor() const
{
    return qobject_cast<ted::gui::DspEditorWidget *>(tabDsp()->editorOfCategory(PS::Dsp));
}

void ParameterEditorRootWidget::syncDspDataFrom(ParameterEditorWidget *source)
{
    if (source != tabTone() && source != tabDsp())
        return;
    // Another DSP entry than the tone's own keeps its data.
    if (!dspTabShowsToneDsp()) {
        qCDebug(lcPed) << "the DSP tab shows another DSP than the tone's: nothing is copied";
        return;
    }
    ted::gui::DspEditorWidget *toneDsp = shownToneDspEditor();
    ted::gui::DspEditorWidget *dsp = dspTabEditor();
    if (!toneDsp || !dsp)
        return;
    ted::gui::DspEditorWidget *from = source == tabTone() ? toneDsp : dsp;
    ted::gui::DspEditorWidget *to = source == tabTone() ? dsp : toneDsp;
    to->syncAllDspData(from->psDataContainer());
    // The DSP tab writes its whole set once the Tone tab has written a
    // loaded tone: the name goes with it, not ahead of it. The tone's name
    // has no such write after it.
    const ted::gui::SendHoldScope heldForDspTab(to == dsp ? dsp->psDataContainer() : nullptr);
    to->setNameFromAlgorithm();
}

void ParameterEditorRootWidget::propagateKeyboardCurrentAreaChanging(PS::Category category, PS::MemType memType,
                                                                     int number)
{
    qCDebug(lcPed) << "instrument switched to area" << category << memType << number;
    // The tabs follow the instrument: what they read is no edit.
    const ReadingScope reading(this, true);
    if (category == PS::Patch) {
        if (!m_performanceAreaBusy)
            followPerformanceArea();
        return;
    }
    // A tone or a DSP switch may give the performance another part-1 tone
    // or DSP setting.
    const PerformanceChoice before = performanceChoice();
    if (dman::data::DataCategory::isToneCategory(category)) {
        if (!m_toneAreaBusy)
            followToneArea(category, memType, number);
    } else if (category == PS::Dsp && !m_dspAreaBusy) {
        const QScopedValueRollback<bool> busy(m_dspAreaBusy, true);
        const dman::data::DspAreaSwitchInfo info;
        emit dspAreaChanged(ParameterEditorWidget::switchValue(category, memType, number, info));
    }
    markPerformanceChoice(before);
}

// The tone changed: the tone's sends and line select as they were, part 1's
// tone number for the other tabs, and the tone's own DSP.
void ParameterEditorRootWidget::followToneArea(PS::Category category, PS::MemType memType, int number)
{
    const QScopedValueRollback<bool> busy(m_toneAreaBusy, true);
    QList<RootKeptValue> sends{{PS::Tone, kRootToneReverbSendId, {}},
                               {PS::Tone, kRootToneChorusSendId, {}},
                               {PS::Tone, kRootToneLineSelectId, {}}};
    readRootKeptValues(sends);
    {
        // The DSP tab follows the instrument, whose DSP is now the tone's
        // own: that is announced once, below, not also as the tab's switch.
        const QScopedValueRollback<bool> dspBusy(m_dspAreaBusy, true);
        reloadDsp();
    }
    const dman::data::ToneAreaSwitchInfo info(category);
    emit part1ToneAreaChanged(ParameterEditorWidget::switchValue(category, memType, number, info));
    // The DSP in use is the one the DSP tab followed to: the tone's own (0)
    // where the instrument took the tone's, else the entry it kept. A tab
    // that selects nothing tells nothing, nor one that let go of its DSP for
    // a performance pick and has not followed the performance yet.
    const bool dspLetGo = m_dspReleasedForPick && !tabDsp()->holdsData();
    if (tabDsp()->number() >= 0 && !dspLetGo) {
        const dman::data::DspAreaSwitchInfo dspInfo;
        emit dspAreaChanged(
            ParameterEditorWidget::switchValue(PS::Dsp, tabDsp()->memType(), tabDsp()->number(), dspInfo));
    }
    writeRootKeptValues(sends);
}

ParameterEditorRootWidget::PerformanceChoice ParameterEditorRootWidget::performanceChoice() const
{
    const ted::data::PsDataContainer *performance =
        m_performanceEditor ? m_performanceEditor->psDataContainer() : nullptr;
    if (!performance)
        return {};
    return {performance->value(kRootPatchPartToneNumberId, {0}, 0),
            performance->value(kRootPatchDspSetupNumberId, {}, 0)};
}

void ParameterEditorRootWidget::markPerformanceChoice(const PerformanceChoice &before)
{
    // A performance that brings its own tone and DSP, and a read of where
    // the instrument is, choose nothing.
    if (m_ownSwitchDepth == 0 || m_performanceAreaBusy || performanceChoice() == before)
        return;
    qCDebug(lcPed) << "part 1's tone or the DSP was chosen on another tab: the performance is edited";
    tabPatch()->markEditedFromAnotherTab();
}

// The performance changed: part 1's sends and line select, the master line
// select and the DSP setup number as they were.
void ParameterEditorRootWidget::followPerformanceArea()
{
    const QScopedValueRollback<bool> busy(m_performanceAreaBusy, true);
    const QVector<ushort> part1{0};
    QList<RootKeptValue> partSends{{PS::Patch, kRootPatchPartReverbSendId, part1},
                                   {PS::Patch, kRootPatchPartChorusSendId, part1},
                                   {PS::Patch, kRootPatchPartLineSelectId, part1}};
    QList<RootKeptValue> dspSettings{{PS::Patch, kRootPatchMasterLineSelectId, {}},
                                     {PS::Patch, kRootPatchDspSetupNumberId, {}}};
    readRootKeptValues(partSends);
    readRootKeptValues(dspSettings);
    if (m_performancePickDepth > 0 && !m_dspReleasedForPick) {
        // The DSP the DSP tab holds may be another performance's: no tab
        // that follows switches the instrument to it or sends it. The tab
        // follows this performance's own DSP afterwards, once.
        tabDsp()->releaseHeldData();
        m_dspReleasedForPick = true;
    }
    reloadTone();
    writeRootKeptValues(dspSettings);
    writeRootKeptValues(partSends);
}

void ParameterEditorRootWidget::forgetMixerLevels()
{
    if (ParameterEditorPage *page = tabMixer()->visiblePage())
        page->setHoldsData(false);
}

void ParameterEditorRootWidget::reloadTone()
{
    switch (m_followMode) {
    case ReceiveCurrentData:
        tabTone()->reloadKeyboardToPc();
        break;
    case SelectCurrentArea:
        tabTone()->selectDataByKeyboardCurrent();
        break;
    case SwitchToOwnArea: {
        const EditorWidgetBase *performance = tabPatch()->editorOfCategory(PS::Patch);
        if (!performance)
            return;
        const int toneNumber = performance->psDataContainer()->value(kRootPatchPartToneNumberId, {0}, 0);
        int category = PS::None;
        bool preset = false;
        int index = 0;
        dman::data::ToneAreaSwitchInfo::decodeToneNumber(uint(toneNumber), &category, &preset, &index);
        // The tab follows the tone the performance names, whichever tone of
        // that kind it showed: no other tone goes to part 1.
        tabTone()->selectIfAreaChanged(PS::Category(category), preset ? PS::Preset : PS::Store, index);
        // A page holding no data has no area of its own to switch to: it
        // reads the instrument's (and brings back its kept edits) once the
        // writing tab is done. One that holds data sends it then.
        if (tabTone()->holdsData())
            tabTone()->changeKeyboardCurrentAreaForSend();
        break;
    }
    default:
        break;
    }
}

void ParameterEditorRootWidget::reloadDsp()
{
    switch (m_followMode) {
    case ReceiveCurrentData:
        tabDsp()->reloadKeyboardToPc();
        break;
    case SelectCurrentArea:
        tabDsp()->selectDataByKeyboardCurrent();
        break;
    case SwitchToOwnArea:
        if (tabDsp()->holdsData())
            tabDsp()->changeKeyboardCurrentAreaForSend();
        break;
    default:
        break;
    }
}

} // namespace kez::ped::gui
