/*
 * Edits one layer of a layer tone: its tuning, offsets, sends, and key and velocity ranges. Parts
 * are registered under the layer's block, while the pitch lock belongs to a pair of layers and is
 * addressed by index instead. Stores and loads pass through overrides that convert the fine tune
 * and keep each range's low bound below its high one; other values go to the base class. Wherever
 * code here moves a control itself, a WriteBlockScope keeps that from being stored as an edit.
 */
#include "layertoneoscunitwidget.h"

#include "editorpartsmixin.h"
#include "keynamefont.h"
#include "layertoneeditorwidget.h"
#include "partssynchronizer.h"
#include "tedtimbrelogging.h"
#include "psdatacontainer.h"
#include "ui_layertoneoscunitwidget.h"
#include "valueconversions.h"
#include "writeblockscope.h"

#include <QAbstractSlider>
#include <QComboBox>

#include <array>
#include <utility>

namespace kez::ted::gui {

namespace {

namespace PS = dman::sysex::PS;

// Parameter ids of one layer and of the pair's pitch lock.
enum LayerToneOscItemId : uint {
    LayerToneOscOnItem = 0,
    LayerToneOscSplitNumberItem = 1,
    LayerToneOscPanItem = 3,
    LayerToneOscPitchKeyItem = 4,
    LayerToneOscPitchCentItem = 5,
    LayerToneOscAttackItem = 6,
    LayerToneOscDecayItem = 7,
    LayerToneOscSustainItem = 8,
    LayerToneOscReleaseItem = 9,
    LayerToneOscVolumeItem = 10,
    LayerToneOscCutoffItem = 11,
    LayerToneOscTouchSenseItem = 12,
    LayerToneOscReverbSendItem = 13,
    LayerToneOscChorusSendItem = 14,
    LayerToneOscKeyLowItem = 15,
    LayerToneOscKeyHighItem = 16,
    LayerToneOscVelocityLowItem = 17,
    LayerToneOscVelocityHighItem = 18,
    LayerTonePitchLockItem = 20,
};

// A range bound's position: the key box's index or the velocity dial's value.
int layerToneBoundPosition(const QWidget *bound)
{
    // Key bounds are combo boxes and velocity bounds are sliders. Whatever is no combo box is cast
    // to a slider unchecked, here and in the two functions below, so only range bounds may be
    // passed.
    if (const auto *box = qobject_cast<const QComboBox *>(bound))
        return box->currentIndex();
    return static_cast<const QAbstractSlider *>(bound)->value();
}

void setLayerToneBoundPosition(QWidget *bound, int position)
{
    if (auto *box = qobject_cast<QComboBox *>(bound))
        box->setCurrentIndex(position);
    else
        static_cast<QAbstractSlider *>(bound)->setValue(position);
}

std::pair<int, int> layerToneBoundLimits(const QWidget *bound)
{
    // The limits of a key bound follow from its item count, so a box of 128 notes gives 0 to 127.
    if (const auto *box = qobject_cast<const QComboBox *>(bound))
        return {0, box->count() - 1};
    const auto *slider = static_cast<const QAbstractSlider *>(bound);
    return {slider->minimum(), slider->maximum()};
}

// The bounds an edit leaves: as they are when low lies below high; else the
// edited bound next to the other one, and where that leaves the limits, both
// bounds at that edge.
std::pair<int, int> orderedLayerToneRange(int low, int high, bool lowEdited, int minimum, int maximum)
{
    // Equal bounds count as a collision too, so a range spans at least two positions.
    if (low < high)
        return {low, high};
    // With limits 0 to 127, a low bound moved to 70 against a high of 60 gives 59 and 60; against
    // a high of 0 there is no room below, so the result is 0 and 1.
    if (lowEdited)
        return high - 1 >= minimum ? std::pair{high - 1, high} : std::pair{minimum, minimum + 1};
    // The mirror case: a high bound moved to 50 against a low of 60 gives 60 and 61, and against a
    // low of 127 it gives 126 and 127.
    return low + 1 <= maximum ? std::pair{low, low + 1} : std::pair{maximum - 1, maximum};
}

} // namespace

// The host, when given, is the widget parent in the editor's place; the editor is remembered
// separately in m_layerToneEditor, whichever widget holds the unit.
LayerToneOscUnitWidget::LayerToneOscUnitWidget(int index, LayerToneEditorWidget *parent, QWidget *host)
    : EditorWidgetBase(host ? host : parent)
    , m_ui(std::make_unique<Ui::LayerToneOscUnitWidget>())
    , m_oscIndex(index)
    , m_layerToneEditor(parent)
{
    m_ui->setupUi(this);
    // Set while the boxes are empty: a font change lays out every item again.
    const QFont keyFont = keyNameFont();
    m_ui->keyRangeLow->setAllFonts(keyFont);
    m_ui->keyRangeHigh->setAllFonts(keyFont);
}

LayerToneOscUnitWidget::~LayerToneOscUnitWidget() = default;

EditorWidgetBase::Category LayerToneOscUnitWidget::psCategory() const
{
    return PS::LayerTone;
}

QWidget *LayerToneOscUnitWidget::oscWidget() const
{
    return m_ui->oscWidget;
}

uint LayerToneOscUnitWidget::splitNumberItemId() const
{
    return LayerToneOscSplitNumberItem;
}

void LayerToneOscUnitWidget::setupParts()
{
    const QString title = tr("Osc %1").arg(m_oscIndex + 1);
    m_ui->oscBase->setTitle(title);
    registerLayerParts();
    registerPitchLock();
    m_ui->splitNumber->setCategory(PS::Split);
    m_ui->splitNumber->connectPsFileSpecified(this, SIGNAL(otherEditorRequired(int,QString)));
    addContextAction(tr("Copy %1").arg(title), SLOT(copyOscBlock()), this);
    addContextAction(tr("Paste %1").arg(title), SLOT(pasteOscBlock()), this);
    // Comes after both register calls, so that parts() already holds the layer's parts and, on odd
    // units, the pitch lock. The group is keyed by the index from 0, while the title counts from
    // 1. Without a synchroniser the unit works unlinked.
    if (PartsSynchronizer *synchronizer = partsSynchronizer())
        synchronizer->addSyncGroup(QString::number(m_oscIndex), parts(), true);
}

void LayerToneOscUnitWidget::registerLayerParts()
{
    const QVector<ushort> block = oscBlock();
    registerParts(m_ui->pitchKey, LayerToneOscPitchKeyItem, block, 0);
    registerParts(m_ui->pitchCent, LayerToneOscPitchCentItem, block, 0);
    setUpTuneDials();
    const std::array<std::pair<EditorPartsMixin *, uint>, 16> parts = {{
        {m_ui->onoff, LayerToneOscOnItem},
        {m_ui->splitNumber, splitNumberItemId()},
        {m_ui->pan, LayerToneOscPanItem},
        {m_ui->ampAttackRateOffset, LayerToneOscAttackItem},
        {m_ui->ampDecayRateOffset, LayerToneOscDecayItem},
        {m_ui->ampSustainLevelOffset, LayerToneOscSustainItem},
        {m_ui->ampReleaseRateOffset, LayerToneOscReleaseItem},
        {m_ui->volumeOffset, LayerToneOscVolumeItem},
        {m_ui->cutoffOffset, LayerToneOscCutoffItem},
        {m_ui->touchSenseOffset, LayerToneOscTouchSenseItem},
        {m_ui->reverbSendOffset, LayerToneOscReverbSendItem},
        {m_ui->chorusSendOffset, LayerToneOscChorusSendItem},
        {m_ui->keyRangeLow, LayerToneOscKeyLowItem},
        {m_ui->keyRangeHigh, LayerToneOscKeyHighItem},
        {m_ui->velocityRangeLow, LayerToneOscVelocityLowItem},
        {m_ui->velocityRangeHigh, LayerToneOscVelocityHighItem},
    }};
    for (const auto &[part, id] : parts)
        registerParts(part, id, block, 0);
}

void LayerToneOscUnitWidget::setUpTuneDials()
{
    // Narrowing the ranges is no edit.
    WriteBlockScope unstored(m_psDataContainer);
    EditorPartsDial2 *coarse = m_ui->pitchKey;
    // The range is laid around the dial's own display offset, so that offset must be final before
    // this line.
    coarse->setMinimum(coarse->displayOffset() - CoarseTuneReach);
    coarse->setMaximum(coarse->displayOffset() + CoarseTuneReach);
    coarse->updateDragFactor();

    // The fine tune moves in steps of two stored units around 0.
    EditorPartsDial2 *fine = m_ui->pitchCent;
    fine->setDisplayOffset(FineTuneCentre);
    fine->setMinimum(0);
    // Positions run from 0 to 2 × FineTuneCentre - 1, which leaves one step fewer above the centre
    // than below it.
    fine->setMaximum(2 * FineTuneCentre - 1);
    fine->updateDragFactor();
}

void LayerToneOscUnitWidget::registerPitchLock()
{
    // One lock per layer pair, shown on the pair's second layer.
    if (m_oscIndex % 2 == 1)
        registerParts(m_ui->pitchLock, LayerTonePitchLockItem, {}, m_oscIndex >> 1);
    else
        m_ui->pitchLockBase->hide();
}

void LayerToneOscUnitWidget::storePartValue(QWidget *widget, const QString &value)
{
    if (widget == m_ui->pitchCent) {
        // The dial's position is what counts; the text it emitted is that bare position.
        const quint64 stored = data::halfToCentered512(m_ui->pitchCent->value());
        m_ui->pitchCent->setPsDataValue(m_psDataContainer, QString::number(stored));
    } else if (rangePartner(widget)) {
        storeOrderedRange(widget);
    } else {
        EditorWidgetBase::storePartValue(widget, value);
    }
}

void LayerToneOscUnitWidget::loadPartValue(EditorPartsMixin *part)
{
    if (part == m_ui->pitchCent)
        showFineTune();
    else
        EditorWidgetBase::loadPartValue(part);
}

// True for just the four range bounds: a default value can meet or cross the other bound, so it
// needs the same ordering as an edit by hand.
bool LayerToneOscUnitWidget::defaultsAsEdit(EditorPartsMixin *part) const
{
    return rangePartner(part->widget()) != nullptr;
}

QList<EditorPartsMixin *> LayerToneOscUnitWidget::partsChangedWith(EditorPartsMixin *part)
{
    // An edit that leaves no room beside the other bound moves that one too.
    QWidget *edited = part->widget();
    // What follows works out the same result as storeOrderedRange but moves nothing. The two must
    // stay in step, or the parts reported here would differ from the parts stored there.
    QWidget *partner = rangePartner(edited);
    if (!partner)
        return EditorWidgetBase::partsChangedWith(part);
    QWidget *low = isLowBound(edited) ? edited : partner;
    QWidget *high = low == edited ? partner : edited;
    const auto [minimum, maximum] = layerToneBoundLimits(edited);
    const auto [keptLow, keptHigh] = orderedLayerToneRange(layerToneBoundPosition(low), layerToneBoundPosition(high),
                                                           low == edited, minimum, maximum);
    const int partnerKept = partner == low ? keptLow : keptHigh;
    // The partner usually stays put: a low bound moved to 70 against a high of 60 yields only
    // itself. Against a high of 0 the partner moves to 1, and both parts are returned.
    if (partnerKept == layerToneBoundPosition(partner))
        return {part};
    return {part, dynamic_cast<EditorPartsMixin *>(partner)};
}

QWidget *LayerToneOscUnitWidget::rangePartner(const QWidget *bound) const
{
    if (bound == m_ui->keyRangeLow)
        return m_ui->keyRangeHigh;
    if (bound == m_ui->keyRangeHigh)
        return m_ui->keyRangeLow;
    if (bound == m_ui->velocityRangeLow)
        return m_ui->velocityRangeHigh;
    if (bound == m_ui->velocityRangeHigh)
        return m_ui->velocityRangeLow;
    // Null marks a widget that is no range bound; storePartValue, defaultsAsEdit and
    // partsChangedWith rely on it.
    return nullptr;
}

bool LayerToneOscUnitWidget::isLowBound(const QWidget *bound) const
{
    return bound == m_ui->keyRangeLow || bound == m_ui->velocityRangeLow;
}

// The widget must be a range bound, since its partner is used without a null check. The controls
// are first moved to the ordered positions and then stored from there.
void LayerToneOscUnitWidget::storeOrderedRange(QWidget *edited)
{
    QWidget *partner = rangePartner(edited);
    QWidget *low = isLowBound(edited) ? edited : partner;
    QWidget *high = low == edited ? partner : edited;
    // The edited bound's limits serve for both, which relies on the two controls of a range having
    // the same limits.
    const auto [minimum, maximum] = layerToneBoundLimits(edited);
    const auto [keptLow, keptHigh] = orderedLayerToneRange(layerToneBoundPosition(low), layerToneBoundPosition(high),
                                                           low == edited, minimum, maximum);
    {
        // Moving the controls is no edit of their own: this edit stores them.
        WriteBlockScope shownOnly(m_psDataContainer);
        setLayerToneBoundPosition(low, keptLow);
        setLayerToneBoundPosition(high, keptHigh);
    }
    for (QWidget *bound : {edited, partner}) {
        const int stored = m_psDataContainer->value(int(EditorPartsMixin::psIdOf(bound)), EditorPartsMixin::psBlockOf(bound),
                                                    EditorPartsMixin::psIndexOf(bound));
        // The edited bound is stored in any case, the partner only when its stored value differs
        // from what it now shows. valueString() is read after the move, so the ordered position is
        // written and not the one first entered. The base class is called by name because the
        // override would lead back into this function.
        if (bound == edited || stored != layerToneBoundPosition(bound))
            EditorWidgetBase::storePartValue(bound, dynamic_cast<EditorPartsMixin *>(bound)->valueString());
    }
}

void LayerToneOscUnitWidget::showFineTune()
{
    // A text that is no unsigned number reads 0, the centre; values below
    // the dial's reach show at its ends.
    const uint stored = valueTextOfParts(m_ui->pitchCent).toUInt();
    // setValue would otherwise count as an edit and write the value just read back to the
    // container.
    WriteBlockScope unstored(m_psDataContainer);
    m_ui->pitchCent->setValue(int(data::centered512ToHalf(int(stored))));
}

void LayerToneOscUnitWidget::copyOscBlock()
{
    // The whole block of this layer is copied under a key shared by all units, so a copied layer
    // can be pasted into another one.
    copyBlockData(oscBlock(), QStringLiteral(".+"), QString::fromLatin1(OscClipKey));
    qCDebug(lcTedTimbre) << "layer" << m_oscIndex << "copied";
}

void LayerToneOscUnitWidget::pasteOscBlock()
{
    // The data goes to this unit's own block, whichever layer it came from. Reloading afterwards
    // brings the controls in line with the pasted values.
    pasteBlockData(oscBlock(), QString::fromLatin1(OscClipKey));
    loadAllPartValues();
}

} // namespace kez::ted::gui
