#include "synthoscunitwidget.h"

#include "keynamefont.h"
#include "partssynchronizer.h"
#include "pscategoryinfo.h"
#include "psdatacontainer.h"
#include "psparameterattrib.h"
#include "scaledpositionconverter.h"
#include "sendholdscope.h"
#include "syntheditorwidget.h"
#include "synthoscampenvelopeeditorwidget.h"
#include "synthoscfilterenvelopeeditorwidget.h"
#include "synthoscpitchenvelopeeditorwidget.h"
#include "synthoscsplitnumberdelegate.h"
#include "tedtimbrelogging.h"
#include "ui_synthoscunitwidget.h"
#include "undobuffer.h"
#include "writeblockscope.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <utility>
#include <vector>

namespace kez::ted::gui {

namespace {

namespace PS = dman::sysex::PS;

// Parameter ids of one synth oscillator and of the tone-level controls the
// oscillator units show.
enum SynthOscItemId : uint {
    SynthOscOnItem = 0,
    SynthOscWaveSelectItem = 1,
    SynthOscSplitNumberItem = 2,
    SynthOscPortamentoOnItem = 4,
    SynthOscPortamentoTimeItem = 5,
    SynthOscLegatoOnItem = 6,
    SynthOscTypeItem = 7,
    SynthOscPitchLfoDepthItem = 8,
    SynthOscPitchItem = 9,
    SynthOscDetuneItem = 10,
    SynthOscPitchEnvelopeDepthItem = 21,
    SynthOscPitchKeyFollowItem = 23,
    SynthOscPitchKeyFollowBaseItem = 24,
    SynthOscFilterCutoffItem = 25,
    SynthOscFilterGainItem = 26,
    SynthOscFilterTouchItem = 27,
    SynthOscFilterKeyFollowItem = 28,
    SynthOscFilterKeyFollowBaseItem = 29,
    SynthOscFilterLfoDepthItem = 30,
    SynthOscFilterEnvelopeDepthItem = 41,
    SynthOscAmpLevelItem = 42,
    SynthOscAmpTouchItem = 44,
    SynthOscAmpKeyFollowItem = 45,
    SynthOscAmpKeyFollowBaseItem = 46,
    SynthOscAmpLfoDepthItem = 47,
    SynthOscPwmPulseWidthItem = 58,
    SynthOscPwmLfoDepthItem = 60,
    SynthSyncOscItem = 61,
    SynthExtOscOriginalKeyItem = 62,
    SynthExtOscPitchEgTriggerItem = 63,
    SynthExtOscFilterEgTriggerItem = 64,
    SynthExtOscAmpEgTriggerItem = 65,
    SynthExtOscTotalFilterEgTriggerItem = 66,
    SynthExtOscMicInstLevelItem = 67,
    SynthExtOscNoiseGateThresholdItem = 68,
    SynthExtOscNoiseGateReleaseItem = 69,
    SynthExtOscPitchShifterModeItem = 70,
    SynthExtOscPitchShifterMixItem = 71,
};

// The oscillators by role.
enum SynthOscRole : int {
    SynthOscFirstSynth = 0,
    SynthOscSecondSynth = 1,
    SynthOscExternalInput = 4,
    SynthOscNoise = 5,
};

// The clipboard keys of the oscillator's block and of its controller parameters.
const QString kSynthOscBlockClipKey = QStringLiteral("OscBlock");
const QString kSynthOscCtrlClipKey = QStringLiteral("OscCtrl");

// A control, its parameter and its element.
struct SynthOscPartBinding {
    EditorPartsMixin *part;
    uint id;
    int element;
};

} // namespace

SynthOscUnitWidget::SynthOscUnitWidget(int index, SynthEditorWidget *parent, QWidget *host)
    : EditorWidgetBase(host ? host : parent)
    , m_ui(std::make_unique<Ui::SynthOscUnitWidget>())
    , m_oscIndex(index)
    , m_synthEditor(parent)
{
    m_ui->setupUi(this);
    // Set while the boxes are empty: a font change lays out every item again.
    const QFont keyFont = keyNameFont();
    for (LookupComboBox *keyBox :
         {m_ui->pitchKeyFollowBase, m_ui->ampKeyFollowBase, m_ui->filterKeyFollowBase, m_ui->originalKey})
        keyBox->setAllFonts(keyFont);
}

SynthOscUnitWidget::~SynthOscUnitWidget() = default;

EditorWidgetBase::Category SynthOscUnitWidget::psCategory() const
{
    return PS::Synth;
}

void SynthOscUnitWidget::setupParts()
{
    createEnvelopeWindows();
    hideAreasOfOtherRoles();
    registerRoleParts();
    registerWaveParts();
    registerOscillatorParts();
    m_ui->splitNumber->setCategory(PS::Split);
    m_ui->splitNumber->connectPsFileSpecified(this, SIGNAL(otherEditorRequired(int,QString)));
    if (m_psDataContainer)
        connect(m_psDataContainer,
                qOverload<PS::Category, uint, dman::sysex::BlockNumber, uint>(&data::PsDataContainer::changed), this,
                &SynthOscUnitWidget::onPsDataChanged);
    addCopyActions();
    joinSyncGroup();
}

void SynthOscUnitWidget::registerItemStrings()
{
    // The table keeps one entry per item: the last unit's delegate serves all
    // six, picking each oscillator's list at each conversion.
    data::PsItemStringTable::setDelegate(PS::Synth, int(splitNumberItemId()), createSplitNumberDelegate());
    reloadSplitNumberWidget();
}

data::PsItemStringTable::Delegate *SynthOscUnitWidget::createSplitNumberDelegate()
{
    return new SynthOscSplitNumberDelegate;
}

void SynthOscUnitWidget::createEnvelopeWindows()
{
    m_pitchEnvelopeEditor = new SynthOscPitchEnvelopeEditorWidget(m_oscIndex, envelopeWindowHost(PitchEnvelopeWindow));
    addEnvelopeWindow(m_pitchEnvelopeEditor);
    m_filterEnvelopeEditor =
            new SynthOscFilterEnvelopeEditorWidget(m_oscIndex, envelopeWindowHost(FilterEnvelopeWindow));
    addEnvelopeWindow(m_filterEnvelopeEditor);
    m_ampEnvelopeEditor = new SynthOscAmpEnvelopeEditorWidget(m_oscIndex, envelopeWindowHost(AmpEnvelopeWindow));
    addEnvelopeWindow(m_ampEnvelopeEditor);
}

void SynthOscUnitWidget::addEnvelopeWindow(EditorWidgetBase *envelope)
{
    if (envelope->parentWidget() == this)
        addChildEditorWindow(envelope);
    else
        addDetachedChildEditor(envelope);
}

QWidget *SynthOscUnitWidget::envelopeWindowHost(EnvelopeWindow)
{
    return this;
}

void SynthOscUnitWidget::hideAreasOfOtherRoles()
{
    const bool synthOsc = m_oscIndex == SynthOscFirstSynth || m_oscIndex == SynthOscSecondSynth;
    m_ui->synthOscEtcWidget->setVisible(synthOsc);
    m_ui->syncOsc->setVisible(m_oscIndex == SynthOscSecondSynth);
    m_ui->extOscEtcWidget->setVisible(m_oscIndex == SynthOscExternalInput);
    if (m_oscIndex == SynthOscNoise) {
        m_ui->portamentoOn->hide();
        m_ui->portaTimeBase->hide();
    }
}

void SynthOscUnitWidget::registerRoleParts()
{
    const QVector<ushort> block = oscBlock();
    if (m_ui->synthOscEtcWidget->isVisibleTo(this)) {
        registerParts(m_ui->pwmPulseWidth, SynthOscPwmPulseWidthItem, block, 0);
        registerParts(m_ui->pwmLfo1Depth, SynthOscPwmLfoDepthItem, block, 0);
        registerParts(m_ui->pwmLfo2Depth, SynthOscPwmLfoDepthItem, block, 1);
    }
    if (m_ui->syncOsc->isVisibleTo(this))
        registerParts(m_ui->syncOsc, SynthSyncOscItem, {}, 0);
    if (!m_ui->extOscEtcWidget->isVisibleTo(this))
        return;
    const std::vector<SynthOscPartBinding> toneLevel = {
        {m_ui->originalKey, SynthExtOscOriginalKeyItem, 0},
        {m_ui->micInstLevel, SynthExtOscMicInstLevelItem, 0},
        {m_ui->noiseGateThreashold, SynthExtOscNoiseGateThresholdItem, 0},
        {m_ui->noiseGateRelease, SynthExtOscNoiseGateReleaseItem, 0},
        {m_ui->pitchEgTrigger, SynthExtOscPitchEgTriggerItem, 0},
        {m_ui->filterEgTrigger, SynthExtOscFilterEgTriggerItem, 0},
        {m_ui->ampEgTrigger, SynthExtOscAmpEgTriggerItem, 0},
        {m_ui->totalFilterEgTrigger, SynthExtOscTotalFilterEgTriggerItem, 0},
        {m_ui->pitchShifterMode, SynthExtOscPitchShifterModeItem, 0},
        {m_ui->pitchShifterMix, SynthExtOscPitchShifterMixItem, 0},
    };
    for (const SynthOscPartBinding &binding : toneLevel)
        registerParts(binding.part, binding.id, {}, binding.element);
}

void SynthOscUnitWidget::registerWaveParts()
{
    const QVector<ushort> block = oscBlock();
    registerParts(m_ui->splitWaveSelect, SynthOscWaveSelectItem, block, 0);
    registerParts(m_ui->splitNumber, splitNumberItemId(), block, 0);
    registerParts(m_ui->type, SynthOscTypeItem, block, 0);
}

uint SynthOscUnitWidget::splitNumberItemId() const
{
    return SynthOscSplitNumberItem;
}

void SynthOscUnitWidget::registerOscillatorParts()
{
    const QVector<ushort> block = oscBlock();
    registerParts(m_ui->pitch, SynthOscPitchItem, block, 0);
    registerParts(m_ui->pitchDetune, SynthOscDetuneItem, block, 0);
    setUpConvertedDials();
    const std::vector<SynthOscPartBinding> oscillator = {
        {m_ui->oscOn, SynthOscOnItem, 0},
        {m_ui->portamentoOn, SynthOscPortamentoOnItem, 0},
        {m_ui->portamentoTime, SynthOscPortamentoTimeItem, 0},
        {m_ui->legatoOn, SynthOscLegatoOnItem, 0},
        {m_ui->pitchKeyFollow, SynthOscPitchKeyFollowItem, 0},
        {m_ui->pitchKeyFollowBase, SynthOscPitchKeyFollowBaseItem, 0},
        {m_ui->pitchLfo1Depth, SynthOscPitchLfoDepthItem, 0},
        {m_ui->pitchLfo2Depth, SynthOscPitchLfoDepthItem, 1},
        {m_ui->pitchEnvelopeDepth, SynthOscPitchEnvelopeDepthItem, 0},
        {m_ui->ampLevel, SynthOscAmpLevelItem, 0},
        {m_ui->ampTouchSensitivity, SynthOscAmpTouchItem, 0},
        {m_ui->ampKeyFollow, SynthOscAmpKeyFollowItem, 0},
        {m_ui->ampKeyFollowBase, SynthOscAmpKeyFollowBaseItem, 0},
        {m_ui->ampLfo1Depth, SynthOscAmpLfoDepthItem, 0},
        {m_ui->ampLfo2Depth, SynthOscAmpLfoDepthItem, 1},
        {m_ui->filterCutoff, SynthOscFilterCutoffItem, 0},
        {m_ui->gain, SynthOscFilterGainItem, 0},
        {m_ui->filterTouchSensitivity, SynthOscFilterTouchItem, 0},
        {m_ui->filterKeyFollow, SynthOscFilterKeyFollowItem, 0},
        {m_ui->filterKeyFollowBase, SynthOscFilterKeyFollowBaseItem, 0},
        {m_ui->filterLfo1Depth, SynthOscFilterLfoDepthItem, 0},
        {m_ui->filterLfo2Depth, SynthOscFilterLfoDepthItem, 1},
        {m_ui->filterEnvelopeDepth, SynthOscFilterEnvelopeDepthItem, 0},
    };
    for (const SynthOscPartBinding &binding : oscillator)
        registerParts(binding.part, binding.id, block, binding.element);
}

void SynthOscUnitWidget::setUpConvertedDials()
{
    // Narrowing the ranges is no edit.
    WriteBlockScope block(m_psDataContainer);
    EditorPartsDial2 *pitch = m_ui->pitch;
    pitch->setMinimum(0);
    pitch->setMaximum(2 * PitchHalfRange - 1);
    pitch->setDisplayOffset(PitchHalfRange);
    pitch->setValue(PitchHalfRange);
    pitch->updateDragFactor();

    // The detune dial moves in steps of two stored units.
    EditorPartsDial2 *detune = m_ui->pitchDetune;
    const int detuneOffset = detune->displayOffset() / 2;
    detune->setMinimum(0);
    detune->setMaximum(detune->maximum() / 2);
    detune->setDisplayOffset(detuneOffset);
    detune->setValue(detuneOffset);
    detune->updateDragFactor();
}

void SynthOscUnitWidget::joinSyncGroup()
{
    PartsSynchronizer *synchronizer = partsSynchronizer();
    if (!synchronizer)
        return;
    const QString group = QString::number(m_oscIndex);
    synchronizer->addSyncGroup(group, parts(), true);
    for (const EditorWidgetBase *window :
         std::initializer_list<const EditorWidgetBase *>{m_pitchEnvelopeEditor, m_ampEnvelopeEditor, m_filterEnvelopeEditor})
        synchronizer->addSyncGroup(group, window->parts(), true);
}

void SynthOscUnitWidget::storePartValue(QWidget *widget, const QString &value)
{
    // The converted dials store what their position means; the text they
    // emitted is the bare position.
    if (widget == m_ui->pitch) {
        const uint stored = data::ScaledPositionConverter().toValue(m_ui->pitch->value());
        m_ui->pitch->setPsDataValue(m_psDataContainer, QString::number(stored));
    } else if (widget == m_ui->pitchDetune) {
        const int position = m_ui->pitchDetune->value();
        const qint64 stored = position == m_ui->pitchDetune->maximum()
            ? qint64(PsGetParameterAttrib(PS::Synth, SynthOscDetuneItem).max)
            : qint64(position) * 2;
        m_ui->pitchDetune->setPsDataValue(m_psDataContainer, QString::number(stored));
    } else if (widget == m_ui->splitWaveSelect) {
        // The wave box, refilled from the new list, stores the same position
        // again: part of this edit (partsChangedWith()), no step of its own.
        const UndoBuffer::SuspendScope oneStep(undoBuffer());
        EditorWidgetBase::storePartValue(widget, value);
    } else {
        EditorWidgetBase::storePartValue(widget, value);
    }
}

QList<EditorPartsMixin *> SynthOscUnitWidget::partsChangedWith(EditorPartsMixin *part)
{
    if (part == m_ui->splitWaveSelect)
        return {m_ui->splitWaveSelect, m_ui->splitNumber};
    return EditorWidgetBase::partsChangedWith(part);
}

void SynthOscUnitWidget::loadPartValue(EditorPartsMixin *part)
{
    if (part == m_ui->pitch)
        showPitch();
    else if (part == m_ui->pitchDetune)
        showDetune();
    else
        EditorWidgetBase::loadPartValue(part);
    // The wave number loads after the wave select, into the list it selects.
    if (part == m_ui->splitWaveSelect)
        reloadSplitNumberWidget();
}

void SynthOscUnitWidget::showPitch()
{
    // A text that is no unsigned number reads 0, the centre.
    const uint stored = valueTextOfParts(m_ui->pitch).toUInt();
    WriteBlockScope block(m_psDataContainer);
    m_ui->pitch->setValue(data::ScaledPositionConverter().toPosition(int(stored & 0xffffu)));
}

void SynthOscUnitWidget::showDetune()
{
    // A text that is no unsigned number reads 0; a value beyond the range the top.
    const uint stored = valueTextOfParts(m_ui->pitchDetune).toUInt();
    WriteBlockScope block(m_psDataContainer);
    m_ui->pitchDetune->setValue(int(std::min<uint>(stored >> 1, uint(m_ui->pitchDetune->maximum()))));
}

// --- the wave list -------------------------------------------------------------

void SynthOscUnitWidget::reloadSplitNumberWidget()
{
    PsLookupComboBox *box = m_ui->splitNumber;
    const int remembered = box->currentIndex();
    const int count = refillSplitNumberWidget();
    const bool listed = remembered >= 0 && remembered < count;
    // The same position in the new list is an edit of the part: the raw value
    // stays, its name follows the list. A position the new list lacks is left
    // unselected, and nothing is stored.
    if (listed) {
        box->setCurrentIndex(remembered);
    } else {
        if (remembered >= 0)
            qCDebug(lcTedTimbre) << "oscillator" << m_oscIndex << "wave" << remembered << "not in the new list";
        const WriteBlockScope block(m_psDataContainer);
        box->setCurrentIndex(-1);
    }
}

int SynthOscUnitWidget::refillSplitNumberWidget()
{
    // Refilling moves the selection: no edit.
    const WriteBlockScope block(m_psDataContainer);
    const int id = int(splitNumberItemId());
    data::PsItemStringTable::update(PS::Synth, id, m_psDataContainer, oscBlock(), 0);
    PsLookupComboBox *box = m_ui->splitNumber;
    box->setItemTexts(data::PsItemStringTable::texts(PS::Synth, id));
    box->setCategory(waveListCategory());
    return box->count();
}

int SynthOscUnitWidget::waveListCategory() const
{
    // The list follows the stored wave select; a text that names neither
    // list opens no editor.
    if (!m_psDataContainer)
        return PS::None;
    const PS::Category category =
            PsGetCategoryByName(m_psDataContainer->valueText(SynthOscWaveSelectItem, oscBlock(), 0));
    return category == PS::Split || category == PS::WaveParam ? category : PS::None;
}

void SynthOscUnitWidget::onPsDataChanged(PS::Category category, uint id, dman::sysex::BlockNumber blocks, uint)
{
    if (category != PS::Synth || id != SynthOscWaveSelectItem || blocks.size() != 1 || blocks.at(0) != m_oscIndex
        || m_waveListReloadHeld)
        return;
    reloadSplitNumberWidget();
}

// --- copy and paste ---------------------------------------------------------------

void SynthOscUnitWidget::addCopyActions()
{
    const QString block = tr("Current Osc (except OscCtrl)");
    const QString controllers = tr("Current OscCtrl");
    addContextAction(tr("Copy %1").arg(block), SLOT(copyOscBlock()), this);
    addContextAction(tr("Paste %1").arg(block), SLOT(pasteOscBlock()), this);
    addContextAction(tr("Copy %1").arg(controllers), SLOT(copyOscCtrl()), this);
    addContextAction(tr("Paste %1").arg(controllers), SLOT(pasteOscCtrl()), this);
}

void SynthOscUnitWidget::copyOscBlock()
{
    copyBlockData(oscBlock(), QStringLiteral("SYNTH_OSC_(?!CTRL_)"), kSynthOscBlockClipKey);
}

void SynthOscUnitWidget::pasteOscBlock()
{
    pasteOscClip(kSynthOscBlockClipKey);
}

void SynthOscUnitWidget::copyOscCtrl()
{
    copyBlockData(oscBlock(), QStringLiteral("SYNTH_OSC_CTRL_"), kSynthOscCtrlClipKey);
}

void SynthOscUnitWidget::pasteOscCtrl()
{
    pasteOscClip(kSynthOscCtrlClipKey);
}

void SynthOscUnitWidget::pasteOscClip(const QString &key)
{
    {
        // The reload below refills the wave box; refilling it in the middle
        // would store its old position over the pasted wave number.
        const QScopedValueRollback<bool> held(m_waveListReloadHeld, true);
        // One undo step, which puts the wave select back before the wave
        // number, so that the number is sent through its own list.
        const PasteStepScope step(this);
        storeCopiedWaveSelectUnsent(key);
        pasteBlockData(oscBlock(), key);
    }
    loadAllPartValues();
}

void SynthOscUnitWidget::storeCopiedWaveSelectUnsent(const QString &key)
{
    // The paste runs in path order, the wave number before the wave select,
    // and the wave number's text is sent as its position in the list the
    // stored wave select names: the copied wave select is stored first, unsent,
    // so that the paste sends each value once, converted through its own list.
    if (!m_psDataContainer)
        return;
    for (const auto &[path, text] : clipboard().value(key)) {
        data::PsKeyParts parts;
        m_psDataContainer->parseKey(path, &parts);
        if (parts.id == int(SynthOscWaveSelectItem) && parts.blocks.size() == 1) {
            const SendHoldScope unsent(m_psDataContainer);
            writePastedValue(m_psDataContainer->key(int(SynthOscWaveSelectItem), oscBlock(), parts.index), text);
            return;
        }
    }
}

// --- envelope windows --------------------------------------------------------------

void SynthOscUnitWidget::on_pitchEnvelope_clicked()
{
    m_pitchEnvelopeEditor->setVisible(true);
}

void SynthOscUnitWidget::on_filterEnvelope_clicked()
{
    m_filterEnvelopeEditor->setVisible(true);
}

void SynthOscUnitWidget::on_ampEnvelope_clicked()
{
    m_ampEnvelopeEditor->setVisible(true);
}

} // namespace kez::ted::gui
