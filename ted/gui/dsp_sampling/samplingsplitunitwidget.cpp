/*
 * Binds the controls of one split to its parameter block and converts the values that cannot be
 * stored as shown. Fine tune is scaled between dial and data, and the pan of a stereo tone is
 * joined from two blocks on load and divided between them on store; other parts go through the
 * base class. A hidden part bound to the second channel's pan lets undo and redo cover both
 * blocks. Loading, storing and change grouping all ask isStereoTone(), so they follow the same
 * channel layout.
 */
#include "samplingsplitunitwidget.h"

#include "partssynchronizer.h"
#include "psdatacontainer.h"
#include "psparameterattrib.h"
#include "samplingchannelpanpart.h"
#include "samplingfunctions.h"
#include "sliderattributes.h"
#include "ui_samplingsplitunitwidget.h"
#include "valueconversions.h"

namespace kez::ted::gui {

namespace {

namespace PS = dman::sysex::PS;

constexpr int kSplitPanItem = 2;
constexpr int kSplitCoarseItem = 3;
constexpr int kLooperChannelItem = 47;

} // namespace

SamplingSplitUnitWidget::SamplingSplitUnitWidget(int index, QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(std::make_unique<Ui::SamplingSplitUnitWidget>())
    , m_splitIndex(index)
{
    m_ui->setupUi(this);
    // A signal connected to a signal: the button's checked argument is dropped, and the editor
    // answers by showing the points tab.
    connect(m_ui->goToPoints, &QPushButton::clicked, this, &SamplingSplitUnitWidget::pointEditRequired);
}

SamplingSplitUnitWidget::~SamplingSplitUnitWidget() = default;

EditorWidgetBase::Category SamplingSplitUnitWidget::psCategory() const
{
    return PS::Sampling;
}

int SamplingSplitUnitWidget::pairedSplitIndex() const
{
    // The pairing works both ways: split 2 gives block 7, and an index of 7 gives block 2.
    return m_splitIndex < SplitCount ? m_splitIndex + SplitCount : m_splitIndex - SplitCount;
}

bool SamplingSplitUnitWidget::isLeftChannel() const
{
    return m_splitIndex < SplitCount;
}

EditorPartsMixin *SamplingSplitUnitWidget::pairedPanPart() const
{
    return m_pairedPan;
}

QList<QPair<int, EditorPartsMixin *>> SamplingSplitUnitWidget::boundParts() const
{
    const Ui::SamplingSplitUnitWidget &ui = *m_ui;
    return {
        {3, ui.coarse},
        {4, ui.fine},
        {1, ui.volume},
        {kSplitPanItem, ui.pan},
        {5, ui.cutoff},
        {6, ui.touchSense},
        {7, ui.keyFollow},
        {8, ui.keyFollowBase},
        {23, ui.keyRangeLow},
        {24, ui.keyRangeHigh},
        {25, ui.originalKey},
        {9, ui.pitchEnvDepth},
        {10, ui.pitchEnvInitLevel},
        {11, ui.pitchEnvAttackTime},
        {12, ui.pitchEnvReleaseTime},
        {13, ui.pitchEnvReleaseLevel},
        {14, ui.ampEnvInitLevel},
        {15, ui.ampEnvAttackTime},
        {16, ui.ampEnvAttackLevel},
        {17, ui.ampEnvDecayTime},
        {18, ui.ampEnvSustainLevel},
        {19, ui.ampEnvReleaseTime1},
        {20, ui.ampEnvReleaseLevel1},
        {21, ui.ampEnvReleaseTime2},
        {22, ui.ampEnvReleaseLevel2},
    };
}

void SamplingSplitUnitWidget::setupParts()
{
    const BlockNumber block{ushort(m_splitIndex)};
    QList<EditorPartsMixin *> parts;
    for (const auto &[item, part] : boundParts()) {
        registerParts(part, uint(item), block, 0);
        parts.append(part);
    }
    setupTuneRanges();

    // The other channel's pan: bound, but in no sync group (its key would
    // link it with the pans of the other splits).
    m_pairedPan = new SamplingChannelPanPart(m_ui->pan, this);
    m_pairedPan->setObjectName(QStringLiteral("pairedPan"));
    registerParts(m_pairedPan, kSplitPanItem, {ushort(pairedSplitIndex())}, 0);

    // The name has to equal the index the editor gives to the tab's sync button. Without a
    // synchroniser the controls still work, only unsynchronised.
    if (PartsSynchronizer *synchronizer = partsSynchronizer())
        synchronizer->addSyncGroup(QString::number(m_splitIndex), parts, true);
}

void SamplingSplitUnitWidget::setupTuneRanges()
{
    // The coarse tune runs 24 steps either side of the centre the record shows as 0.
    const int centre = sliderInt(PsGetParameterAttrib(PS::Sampling, kSplitCoarseItem).displayOffset);
    EditorPartsDial2 *coarse = m_ui->coarse;
    coarse->setDisplayOffset(centre);
    coarse->setDefaultValue(centre);
    // With a centre of 64, for instance, the dial would run from 40 to 88 and show -24 to 24.
    coarse->setRange(centre - CoarseSpan, centre + CoarseSpan);
    coarse->updateDragFactor();

    EditorPartsDial2 *fine = m_ui->fine;
    fine->setDisplayOffset(FineOffset);
    // Positions 0 to 511 are shown as -256 to 255, so the range has one step more below the centre
    // than above it.
    fine->setRange(0, FineMaximum);
    fine->setDefaultValue(FineOffset);
    fine->updateDragFactor();
}

bool SamplingSplitUnitWidget::isStereoTone() const
{
    // Without a data container the tone counts as mono, which keeps the two-block pan code from
    // reading through a null pointer.
    return m_psDataContainer && m_psDataContainer->value(kLooperChannelItem, {}, 0) != 0;
}

QList<EditorPartsMixin *> SamplingSplitUnitWidget::partsChangedWith(EditorPartsMixin *part)
{
    // Null until setupParts() has created the hidden part. Only the dial brings in its partner;
    // asking for the hidden part itself gets the base class's answer.
    if (part == m_ui->pan && m_pairedPan && isStereoTone())
        return {part, m_pairedPan};
    return EditorWidgetBase::partsChangedWith(part);
}

void SamplingSplitUnitWidget::loadPartValue(EditorPartsMixin *part)
{
    if (part == m_ui->fine) {
        // A text that is no number reads as the centre.
        const uint stored = part->psDataValue(m_psDataContainer).toUInt();
        m_ui->fine->setValue(int(data::centered512ToHalf(int(stored))));
    } else if (part == m_ui->pan && isStereoTone()) {
        loadStereoPan();
    } else {
        // Loading the hidden part also reloads the dial, because the joined pan needs both
        // channels. Going back from 100 (pans 37 and 127) to 30 (0 and 94), a dial loaded with
        // only the first channel restored would show 63; this second load gives 30.
        EditorWidgetBase::loadPartValue(part);
        // The other channel is restored after the dial's own channel.
        if (part == m_pairedPan)
            loadPartValue(m_ui->pan);
    }
}

void SamplingSplitUnitWidget::loadStereoPan()
{
    // Own and other need no sorting into left and right, since the join is a plain sum less 64: 37
    // and 127 show as 100 either way round.
    const int own = m_psDataContainer->value(kSplitPanItem, {ushort(m_splitIndex)}, 0);
    const int other = m_psDataContainer->value(kSplitPanItem, {ushort(pairedSplitIndex())}, 0);
    // The dial clamps a join outside its range.
    m_ui->pan->setValue(channelPansToStereoPan(own, other));
}

// For fine tune and a stereo pan the text in `value` is not used; the dial's current position is
// converted instead.
void SamplingSplitUnitWidget::storePartValue(QWidget *widget, const QString &value)
{
    if (widget == m_ui->fine) {
        const quint64 stored = data::halfToCentered512(m_ui->fine->value());
        m_ui->fine->setPsDataValue(m_psDataContainer, QString::number(stored));
    } else if (widget == m_ui->pan && isStereoTone()) {
        storeStereoPan();
    } else {
        EditorWidgetBase::storePartValue(widget, value);
    }
}

void SamplingSplitUnitWidget::storeStereoPan()
{
    // Unlike the join, the division differs by side, so the blocks must be put in order first. For
    // split 2 the left channel is block 2 and the right one block 7.
    const ushort left = ushort(isLeftChannel() ? m_splitIndex : pairedSplitIndex());
    const ushort right = ushort(isLeftChannel() ? pairedSplitIndex() : m_splitIndex);
    int leftPan = 0;
    int rightPan = 0;
    // A pan of 100 gives 37 and 127, and a pan of 30 gives 0 and 94. On either side of the centre
    // one channel stays at its limit while the other moves.
    stereoPanToChannelPans(uint(m_ui->pan->value()), &leftPan, &rightPan);
    m_psDataContainer->setValue(leftPan, kSplitPanItem, {left}, 0, true);
    m_psDataContainer->setValue(rightPan, kSplitPanItem, {right}, 0, true);
}

// The pan takes this route for mono tones too. In stereo the centre value 64 is stored as 1 on the
// left and 127 on the right.
void SamplingSplitUnitWidget::setPartsToDefault(EditorPartsMixin *part)
{
    // The centre reaches the set through the dial's own change, so only when it moves the dial.
    if (part == m_ui->pan)
        m_ui->pan->setValue(CentrePan);
    else
        EditorWidgetBase::setPartsToDefault(part);
}

// Points moved on the panel arrive here through the editor's setSplitPoint(); this unit keeps
// nothing of them.
void SamplingSplitUnitWidget::setPoint(SplitPointType::E, double)
{
}

void SamplingSplitUnitWidget::setStereo(bool stereo)
{
    m_stereo = stereo;
}

} // namespace kez::ted::gui
