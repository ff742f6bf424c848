/*
 * Carries wave parameters between the data container and the faders, converting where the shown
 * number differs from the stored one. setupParts() registers the parts under their parameter ids,
 * then gives the start and loop parts the blocks chosen in the selectors. After that
 * loadPartValue() and storePartValue() sort the parts alike: points, loop top, pitch, and the rest
 * for the base class. A store that meets the parameter's maximum ends in showLimited(), which
 * loads the stored value back into the fader.
 */
#include "waveparameditorwidget.h"

#include "psparameterattrib.h"
#include "showblock.h"
#include "simplefader.h"
#include "tedtimbrelogging.h"
#include "ui_waveparameditorwidget.h"
#include "writeblockscope.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <utility>

namespace kez::ted::gui {

namespace {

namespace PS = dman::sysex::PS;

// Parameter ids of the wave parameter set.
enum WaveParamItemId : uint {
    WaveParamSamplingRateId = 0,
    // One parameter behind two faders, coarse and fine; storePitch() joins them.
    WaveParamPitchId = 1,
    WaveParamLoopTuneLevelId = 2,
    WaveParamLoopTuneRateId = 3,
    WaveParamFormatId = 4,
    WaveParamNormalizationId = 5,
    WaveParamOriginalKeyId = 6,
    WaveParamPwmEnabledId = 7,
    WaveParamStartPointId = 8,
    WaveParamStartBankId = 9,
    WaveParamStartIntegralExpId = 10,
    WaveParamStartIntegralWaveId = 11,
    // One parameter behind two faders, the whole part and the fraction; storeLoopTop() joins them.
    WaveParamLoopTopId = 12,
    WaveParamLoopEndId = 13,
    WaveParamLoopIntegralExpId = 14,
    WaveParamLoopIntegralWaveId = 15,
};

// The coarse fader reaches -64 (raw 0).
constexpr quint64 kWaveParamCoarseMinimum = 0;
// The loop top's fraction: the low 8 bits of the stored value.
constexpr int kWaveParamLoopTopFractionBits = 8;
// Must cover exactly the bits counted by kWaveParamLoopTopFractionBits, or splitting and joining
// the loop top would no longer match.
constexpr quint64 kWaveParamLoopTopFractionMask = 0xFF;

// The clipboard keys of the block copies and the names they copy.
const QString kWaveParamStartClipKey = QStringLiteral("Start");
const QString kWaveParamStartNames = QStringLiteral("WAVEPARAM_START_");
// Differs from the start key, so that pasting a loop block asks for loop data and not for a copied
// start block.
const QString kWaveParamLoopClipKey = QStringLiteral("Loop");
const QString kWaveParamLoopNames = QStringLiteral("WAVEPARAM_LOOP_");

// The largest value the parameter holds.
quint64 waveParamMaximum(uint id)
{
    return PsGetParameterAttrib(PS::WaveParam, int(id)).max;
}

} // namespace

WaveParamEditorWidget::WaveParamEditorWidget(QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(std::make_unique<Ui::WaveParamEditorWidget>())
{
    m_ui->setupUi(this);
    // The pair works on faders that exist only once setupUi() has run.
    m_pitch = std::make_unique<CoarseFinePair>(m_ui->coarseWidget, m_ui->fineWidget, kWaveParamCoarseMinimum);
    // The selectors are connected after setupUi(), so index changes made while the form is filled
    // do not reach the slots before the parts are registered.
    connect(m_ui->startTypeWidget, &QComboBox::currentIndexChanged, this, &WaveParamEditorWidget::changeStartBlock);
    connect(m_ui->loopTypeWidget, &QComboBox::currentIndexChanged, this, &WaveParamEditorWidget::changeLoopBlock);
}

WaveParamEditorWidget::~WaveParamEditorWidget() = default;

EditorWidgetBase::Category WaveParamEditorWidget::psCategory() const
{
    return PS::WaveParam;
}

// The parts that changeStartBlock() moves to another block; a start parameter missing here would
// not follow the selector.
QList<EditorPartsMixin *> WaveParamEditorWidget::startBlockParts() const
{
    return {m_ui->startBankWidget, m_ui->startAddressWidget, m_ui->startIntegralExpWidget,
            m_ui->startIntegralWaveWidget};
}

// Both loop top faders belong here: they show one parameter and must point at the same block.
QList<EditorPartsMixin *> WaveParamEditorWidget::loopBlockParts() const
{
    return {m_ui->loopTuneCoarseFineWidget, m_ui->loopTuneRateWidget, m_ui->loopTopWidget, m_ui->loopTopDecWidget,
            m_ui->loopEndWidget, m_ui->loopIntegralExpWidget, m_ui->loopIntegralWaveWidget};
}

void WaveParamEditorWidget::setupParts()
{
    // The parts in load order, with their parameter ids; the block parts are
    // given their blocks below.
    const std::array<std::pair<EditorPartsMixin *, uint>, 18> parts = {{
        {m_ui->samplingRateWidget, WaveParamSamplingRateId},
        {m_ui->waveFormatWidget, WaveParamFormatId},
        {m_ui->normalizationWidget, WaveParamNormalizationId},
        {m_ui->coarseWidget, WaveParamPitchId},
        {m_ui->fineWidget, WaveParamPitchId},
        {m_ui->originalKeyWidget, WaveParamOriginalKeyId},
        {m_ui->startBankWidget, WaveParamStartBankId},
        {m_ui->startAddressWidget, WaveParamStartPointId},
        {m_ui->startIntegralExpWidget, WaveParamStartIntegralExpId},
        {m_ui->startIntegralWaveWidget, WaveParamStartIntegralWaveId},
        {m_ui->loopTuneCoarseFineWidget, WaveParamLoopTuneLevelId},
        {m_ui->loopTuneRateWidget, WaveParamLoopTuneRateId},
        {m_ui->loopTopWidget, WaveParamLoopTopId},
        {m_ui->loopTopDecWidget, WaveParamLoopTopId},
        {m_ui->loopEndWidget, WaveParamLoopEndId},
        {m_ui->loopIntegralExpWidget, WaveParamLoopIntegralExpId},
        {m_ui->loopIntegralWaveWidget, WaveParamLoopIntegralWaveId},
        {m_ui->pwmEnabled, WaveParamPwmEnabledId},
    }};
    // The format stands ahead of the point faders, because loading a point asks isPcmWaveFormat(),
    // which reads the format box.
    for (const auto &[part, id] : parts)
        registerParts(part, id, {}, 0);

    // Narrowing and showing in another base move the faders: no edit.
    m_pitch->setUp(m_psDataContainer);
    {
        WriteBlockScope unsent(m_psDataContainer);
        for (SimpleFader *fader : {m_ui->startAddressWidget, m_ui->startIntegralWaveWidget, m_ui->loopTopWidget,
                                   m_ui->loopEndWidget, m_ui->loopIntegralWaveWidget, m_ui->loopTopDecWidget})
            fader->setDisplayBase(SimpleFader::Hexadecimal);
        // Registered under the loop top's id, but holding only its low 8 bits, so the fader is
        // narrowed to 0 to 255.
        m_ui->loopTopDecWidget->setRange(0, kWaveParamLoopTopFractionMask);
    }

    // Called directly, as a selector that keeps its index sends no signal. The parts must already
    // be registered, since until now they have no block.
    changeStartBlock(m_ui->startTypeWidget->currentIndex());
    changeLoopBlock(m_ui->loopTypeWidget->currentIndex());

    addCopyAndPasteGroup(this, tr("All WaveParam"), QStringLiteral(".+"));
    // Anchored at the start: the bar must be the key's first character, with a capital letter
    // right after it. The two block patterns below are not anchored and name no block number, so
    // they take in the blocks that are not shown as well.
    addCopyAndPasteGroup(m_ui->commonGroupBox, tr("Common Group"), QStringLiteral("^\\|[A-Z]"));
    addCopyAndPasteGroup(m_ui->startGroupBox, tr("All Start Block"), QStringLiteral("\\|WAVEPARAM_START_POINTS_"));
    addCopyAndPasteGroup(m_ui->loopGroupBox, tr("All Loop Block"), QStringLiteral("\\|WAVEPARAM_LOOP_"));

    // The slots are given as text, so renaming one of them still compiles and fails only at run
    // time.
    addContextAction(tr("Copy Current Start Block"), SLOT(copyCurrentStartBlock()), m_ui->startGroupBox);
    addContextAction(tr("Paste Current Start Block"), SLOT(pasteCurrentStartBlock()), m_ui->startGroupBox);
    addContextAction(tr("Copy Current Loop Block"), SLOT(copyCurrentLoopBlock()), m_ui->loopGroupBox);
    addContextAction(tr("Paste Current Loop Block"), SLOT(pasteCurrentLoopBlock()), m_ui->loopGroupBox);
}

bool WaveParamEditorWidget::isPcmWaveFormat() const
{
    // The comparison is exact, including case, so these texts must agree with the entries of the
    // format box. Any other text counts as not PCM and leaves the points undoubled.
    static const QStringList pcmFormats = {QStringLiteral("PCM"), QStringLiteral("PCM Reverse")};
    return pcmFormats.contains(m_ui->waveFormatWidget->currentText());
}

// --- showing blocks ------------------------------------------------------------

void WaveParamEditorWidget::changeStartBlock(int index)
{
    // A combo box without a selection reports -1, which as ushort would become 65535; block 0 is
    // shown instead.
    showBlock(*this, startBlockParts(), {ushort(std::max(index, 0))});
}

void WaveParamEditorWidget::changeLoopBlock(int index)
{
    // As for the start block, -1 leads to block 0.
    showBlock(*this, loopBlockParts(), {ushort(std::max(index, 0))});
}

// --- loading -------------------------------------------------------------------

quint64 WaveParamEditorWidget::storedNumber(EditorPartsMixin *part)
{
    bool ok = false;
    // The stored text is decimal even where the fader shows hexadecimal.
    const quint64 number = valueTextOfParts(part).toULongLong(&ok, 10);
    return ok ? number : 0;
}

quint64 WaveParamEditorWidget::shownPoint(EditorPartsMixin *part)
{
    const quint64 stored = storedNumber(part);
    // An odd stored number loses its lowest bit: 8193 shows as 4096, and storing that again gives
    // 8192.
    return isPcmWaveFormat() ? stored >> 1 : stored;
}

void WaveParamEditorWidget::showLoopTop()
{
    // For a PCM format a stored 0x24680 is halved to 0x12340, which shows as whole part 0x123 and
    // fraction 0x40. The halving comes before the split, so the whole part's lowest bit moves into
    // the fraction.
    const quint64 shown = shownPoint(m_ui->loopTopWidget);
    // The faders are set one after the other; a store in between would join the new whole part
    // with the old fraction.
    WriteBlockScope unsent(m_psDataContainer);
    m_ui->loopTopWidget->setValue(shown >> kWaveParamLoopTopFractionBits);
    m_ui->loopTopDecWidget->setValue(shown & kWaveParamLoopTopFractionMask);
}

void WaveParamEditorWidget::loadPartValue(EditorPartsMixin *part)
{
    if (part == m_ui->startAddressWidget || part == m_ui->loopEndWidget) {
        WriteBlockScope unsent(m_psDataContainer);
        // The cast holds because both parts named in the condition are SimpleFaders.
        static_cast<SimpleFader *>(part->widget())->setValue(shownPoint(part));
    } else if (part == m_ui->loopTopWidget || part == m_ui->loopTopDecWidget) {
        // Either fader refreshes both, from the value held under loopTopWidget.
        showLoopTop();
    } else if (m_pitch->holds(part)) {
        // Either pitch fader shows both, so undo, redo and "Default" refresh the pair.
        m_pitch->show(valueTextOfParts(m_ui->coarseWidget), m_psDataContainer);
    } else {
        EditorWidgetBase::loadPartValue(part);
    }
}

// --- storing -------------------------------------------------------------------

void WaveParamEditorWidget::storePartValue(QWidget *widget, const QString &value)
{
    // Only the points and the base class use the value passed in. Loop top and pitch are read from
    // their two faders, since the one that moved holds just a part of the parameter.
    if (widget == m_ui->startAddressWidget || widget == m_ui->loopEndWidget)
        storePoint(static_cast<SimpleFader *>(widget), value);
    else if (widget == m_ui->loopTopWidget || widget == m_ui->loopTopDecWidget)
        storeLoopTop();
    else if (widget == m_ui->coarseWidget || widget == m_ui->fineWidget)
        storePitch();
    else
        EditorWidgetBase::storePartValue(widget, value);
}

void WaveParamEditorWidget::storePoint(SimpleFader *fader, const QString &value)
{
    // Text that is no decimal number gives 0.
    quint64 point = value.toULongLong();
    if (isPcmWaveFormat())
        point *= 2;
    // The limit is that of the stored number, so it applies after the doubling. With a maximum of
    // 1000, a shown 600 doubles to 1200, is stored as 1000 and then shows as 500.
    const quint64 maximum = waveParamMaximum(EditorPartsMixin::psIdOf(fader));
    fader->setPsDataValue(m_psDataContainer, QString::number(std::min(point, maximum)));
    // The fader still shows the number entered, so it has to be loaded again from what was stored.
    if (point > maximum)
        showLimited(fader);
}

void WaveParamEditorWidget::storeLoopTop()
{
    // The whole part holds up to 32 bits, so the sum needs up to 41: it is
    // limited to the parameter's 32 bits.
    quint64 top = (m_ui->loopTopWidget->value() << kWaveParamLoopTopFractionBits)
        | (m_ui->loopTopDecWidget->value() & kWaveParamLoopTopFractionMask);
    // Doubled only after joining, so that the fraction's top bit carries into the whole part:
    // 0x123 and 0x80 join to 0x12380 and are stored as 0x24700.
    if (isPcmWaveFormat())
        top *= 2;
    const quint64 maximum = waveParamMaximum(WaveParamLoopTopId);
    // The whole-part fader stores for both, whichever of them moved, so the parameter has a single
    // way into the container.
    m_ui->loopTopWidget->setPsDataValue(m_psDataContainer, QString::number(std::min(top, maximum)));
    if (top > maximum)
        showLimited(m_ui->loopTopWidget);
}

void WaveParamEditorWidget::storePitch()
{
    // The coarse fader stores for both, with the text the pair makes of the two positions.
    m_ui->coarseWidget->setPsDataValue(m_psDataContainer, m_pitch->storedText());
    if (m_pitch->isLimited())
        showLimited(m_ui->coarseWidget);
}

// To be called after the limited value is stored: loading reads the container, and before the
// store it would bring back the previous value.
void WaveParamEditorWidget::showLimited(EditorPartsMixin *part)
{
    qCDebug(lcTedTimbre) << "wave parameter limited to its range:" << partsKey(part->widget());
    // Without the block, setting the fader here could count as another edit and start a further
    // store.
    WriteBlockScope unsent(m_psDataContainer);
    loadPartValue(part);
}

// --- block copy and paste ------------------------------------------------------

void WaveParamEditorWidget::copyCurrentStartBlock()
{
    // The block number is taken from the selector at the moment of copying; the paste takes it
    // afresh, so the target can be another block.
    copyBlockData({ushort(m_ui->startTypeWidget->currentIndex())}, kWaveParamStartNames, kWaveParamStartClipKey);
}

void WaveParamEditorWidget::pasteCurrentStartBlock()
{
    pasteBlockData({ushort(m_ui->startTypeWidget->currentIndex())}, kWaveParamStartClipKey);
    // The paste is made on the container's data, so the faders are loaded again to show it.
    loadAllPartValues();
}

void WaveParamEditorWidget::copyCurrentLoopBlock()
{
    copyBlockData({ushort(m_ui->loopTypeWidget->currentIndex())}, kWaveParamLoopNames, kWaveParamLoopClipKey);
}

void WaveParamEditorWidget::pasteCurrentLoopBlock()
{
    pasteBlockData({ushort(m_ui->loopTypeWidget->currentIndex())}, kWaveParamLoopClipKey);
    loadAllPartValues();
}

} // namespace kez::ted::gui
