/*
 * Builds the user-sampling editor and loads it only once the instrument holds the sampled wave in
 * RAM. setupParts() creates the synchroniser, binds the tone-wide LFO and looper controls, then
 * adds the split units and the point panel, which exchange points through signals routed by this
 * editor. A load first runs the instrument handshake, then reads the sampling rate and channel
 * layout, passes them to the panel and units, and lets the base class fill the parts. The split
 * units and sync buttons share the indexes 0 to 4, which also name the sync groups.
 */
#include "samplingeditorwidget.h"

#include "detachabletabwidget.h"
#include "dspsamplinglogging.h"
#include "instrumenthandshakes.h"
#include "keyboardcommunicatorted.h"
#include "notenames.h"
#include "partssyncbutton.h"
#include "psblobtransfer.h"
#include "psdatacontainer.h"
#include "psitemstringtable.h"
#include "samplingfunctions.h"
#include "samplingpartssynchronizer.h"
#include "samplingsplitpointunitwidget.h"
#include "samplingsplitunitwidget.h"
#include "ui_samplingeditorwidget.h"

#include <QTabBar>

namespace kez::ted::gui {

namespace {

namespace PS = dman::sysex::PS;

constexpr int kSamplingRateWaveItem = 0;       // WaveParam: the wave's sampling rate
constexpr ushort kSamplingLooperChannelItem = 47; // non-zero: a stereo tone
constexpr int kSamplingLfoVibWaveItem = 31;
constexpr int kSamplingLfoAmpWaveItem = 38;
// The per-split items whose lists show note names.
constexpr int kSamplingNoteItems[] = {8, 23, 24, 25};

// What the instrument tells of the tone's wave; the defaults stand for a failed read.
struct SamplingWaveFormat
{
    int rate = SamplingEditorWidget::DefaultSamplingRate;
    bool stereo = false;
};

} // namespace

SamplingEditorWidget::SamplingEditorWidget(QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(std::make_unique<Ui::SamplingEditorWidget>())
{
    m_ui->setupUi(this);
    // The rate decides how the other wave parameters of a blob read.
    data::addDecodePriority(PS::WaveParam, kSamplingRateWaveItem);
}

// Defaulted here because the header only forward-declares the Ui class, and std::unique_ptr needs
// the complete type to delete it.
SamplingEditorWidget::~SamplingEditorWidget() = default;

EditorWidgetBase::Category SamplingEditorWidget::psCategory() const
{
    return PS::Sampling;
}

// addSplitUnits() calls this during setupParts() rather than in the constructor, where a derived
// class's override would not be reached.
SamplingSplitUnitWidget *SamplingEditorWidget::createSplitUnit(int index)
{
    return new SamplingSplitUnitWidget(index, this);
}

// The tone number is ignored here and in samplingNumberOfTone(), so both format queries address
// set 0 unless a derived class overrides them.
ushort SamplingEditorWidget::waveParamNumberOfTone(uint)
{
    return 0;
}

ushort SamplingEditorWidget::samplingNumberOfTone(uint)
{
    return 0;
}

QList<PartsSyncButton *> SamplingEditorWidget::syncButtons() const
{
    return m_syncButtonList;
}

void SamplingEditorWidget::setupParts()
{
    // Must exist before the split units are added: a unit's setupParts() registers its sync group
    // only if it finds a synchroniser, and otherwise skips it without a message.
    m_synchronizer = new SamplingPartsSynchronizer(m_psDataContainer, this);
    bindLfoAndLooper();
    addSplitUnits();
    addChildEditor(m_ui->splitPoints);
    // Return path of a point edit: the panel announces it, and setSplitPoint() hands it to the
    // unit with that index. The opposite direction, from unit to panel, is connected in
    // addSplitUnits().
    connect(m_ui->splitPoints, &SamplingSplitPointUnitWidget::splitPointChanged, this,
            &SamplingEditorWidget::setSplitPoint);
    m_ui->splitTabWidget->setCurrentIndex(0);
    addSyncButtons();
}

void SamplingEditorWidget::bindLfoAndLooper()
{
    const Ui::SamplingEditorWidget &ui = *m_ui;
    // These items belong to the whole tone, so they are bound with an empty block, while the split
    // units bind theirs to block {split}. Item 47, the channel layout, has no control here; it is
    // queried before each load.
    const std::pair<uint, EditorPartsMixin *> bindings[] = {
        {31, ui.lfoVibWave},      {32, ui.lfoVibRate},      {33, ui.lfoVibAutoDelay},
        {34, ui.lfoVibAutoRise},  {35, ui.lfoVibAutoDepth}, {36, ui.lfoVibModDepth},
        {37, ui.lfoVibAfterDepth}, {38, ui.lfoAmpWave},     {39, ui.lfoAmpRate},
        {40, ui.lfoAmpAutoDelay}, {41, ui.lfoAmpAutoRise},  {42, ui.lfoAmpAutoDepth},
        {43, ui.lfoAmpModDepth},  {44, ui.lfoAmpAfterDepth}, {45, ui.looperLoop},
        {46, ui.looperHold},
    };
    for (const auto &[item, part] : bindings)
        registerParts(part, item, {}, 0);
}

void SamplingEditorWidget::addSplitUnits()
{
    // The page order fixes which tab shows which unit: unit i goes to page i, and its position in
    // m_splitUnits is the index setSplitPoint() looks up.
    QWidget *const pages[SplitCount] = {m_ui->split1, m_ui->split2, m_ui->split3, m_ui->split4, m_ui->split5};
    for (int i = 0; i < SplitCount; ++i) {
        SamplingSplitUnitWidget *unit = createSplitUnit(i);
        addChildEditor(unit);
        placeChildWidget(pages[i], unit, true);
        m_splitUnits.append(unit);
        connect(unit, &SamplingSplitUnitWidget::pointChanged, m_ui->splitPoints,
                &SamplingSplitPointUnitWidget::setSplitPoint);
        connect(unit, &SamplingSplitUnitWidget::pointEditRequired, this, &SamplingEditorWidget::goToPointEdit);
    }
}

void SamplingEditorWidget::addSyncButtons()
{
    QTabBar *tabs = m_ui->splitTabWidget->tabBar();
    // The group a unit forms is named by its index.
    for (int i = 0; i < SplitCount; ++i)
        m_syncButtonList.append(addTabSyncButton(tabs, i));
}

void SamplingEditorWidget::loadAllPartValues()
{
    // The check comes before the base load, so on failure the parts are not reloaded and the user
    // gets an error instead.
    if (!updateWaveFormatFromInstrument()) {
        qCDebug(lcDspSampling) << "the sampled wave is not in the instrument's RAM; nothing loaded";
        emit communicationErrorOccured(tr("The sampled wave is not in the instrument's memory."));
        return;
    }
    EditorWidgetBase::loadAllPartValues();
}

bool SamplingEditorWidget::updateWaveFormatFromInstrument()
{
    if (!prepareSamplingWave())
        return false;
    SamplingWaveFormat format;
    // Without part 1's tone the set numbers of the next reads are unknown, and
    // a read under the wrong number would tell another set's format.
    const int tone = queryPart1ToneNumber();
    // A negative number means that the tone query failed. The defaults, 42819 and mono, then stay
    // in place and the load still goes ahead.
    if (tone >= 0) {
        comm::KeyboardCommunicatorTed *communicator = data::PsDataContainer::communicator();
        bool ok = false;
        const int rate = communicator->getParameterValue(PS::WaveParam, kSamplingRateWaveItem, 0,
                                                         waveParamNumberOfTone(uint(tone)), {}, PS::User, &ok);
        // The two reads fail independently. If the rate is refused but the channel item reads 1,
        // the format becomes 42819 and stereo.
        if (ok)
            format.rate = rate;
        const int channel = communicator->getParameterValue(PS::Sampling, kSamplingLooperChannelItem, 0,
                                                            samplingNumberOfTone(uint(tone)), {}, PS::User, &ok);
        // The layout counts as stereo only after a successful read, so a value returned by a
        // failed one cannot switch the panel to the stereo resolution.
        format.stereo = ok && channel != 0;
    } else {
        qCDebug(lcDspSampling) << "part 1's tone unknown; the wave is taken as 42 kHz mono";
    }
    applyWaveFormat(format.rate, format.stereo);
    return true;
}

// Gives the panel and the units the same layout in one go. The units' pans do not depend on it, as
// they read the channel item from the data container.
void SamplingEditorWidget::applyWaveFormat(int rate, bool stereo)
{
    m_ui->splitPoints->setSamplingRate(rate);
    m_ui->splitPoints->setStereo(stereo);
    for (SamplingSplitUnitWidget *unit : std::as_const(m_splitUnits))
        unit->setStereo(stereo);
}

void SamplingEditorWidget::registerItemStrings()
{
    data::PsItemStringTable::setLfoWaveItems(PS::Sampling, kSamplingLfoVibWaveItem);
    data::PsItemStringTable::setLfoWaveItems(PS::Sampling, kSamplingLfoAmpWaveItem);
    // One list of names serves the key follow base, both key range limits and the original key, so
    // a note is spelled alike in all four.
    const QStringList notes = data::noteNames();
    for (int item : kSamplingNoteItems)
        data::PsItemStringTable::setItems(PS::Sampling, item, notes);
}

void SamplingEditorWidget::setDetachedWindowVisibles(bool visible)
{
    m_ui->splitTabWidget->setDetachedWindowVisibles(visible);
    EditorWidgetBase::setDetachedWindowVisibles(visible);
}

void SamplingEditorWidget::setSplitPoint(uint split, SplitPointType::E type, double position)
{
    // The bound is the number of units added so far, so a call before setupParts() has filled the
    // list is ignored, as is split 5 once all five exist.
    if (split < uint(m_splitUnits.size()))
        m_splitUnits.at(int(split))->setPoint(type, position);
}

void SamplingEditorWidget::goToPointEdit()
{
    m_ui->splitTabWidget->setCurrentWidget(m_ui->points);
}

} // namespace kez::ted::gui
