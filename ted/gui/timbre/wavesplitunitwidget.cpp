/*
 * Ties the controls of one wave split to the split parameters stored under a one-number block
 * path, the split's index. setupParts registers the controls at the path of the index given at
 * construction; setSplitNumber later moves the same controls to another split. Copy and paste take
 * the index as it is when they are triggered, so m_splitIndex, the action texts and the path shown
 * have to change together.
 */
#include "wavesplitunitwidget.h"

#include "psdatacontainer.h"
#include "psparameterattrib.h"
#include "showblock.h"
#include "simplefader.h"
#include "tedtimbrelogging.h"
#include "ui_wavesplitunitwidget.h"
#include "writeblockscope.h"

#include <QAction>

#include <array>
#include <tuple>

namespace kez::ted::gui {

namespace {

namespace PS = dman::sysex::PS;

// Parameter ids of one wave split.
enum WaveSplitUnitItemId : uint {
    // These numbers go to registerParts and, for the three offsets, to PsGetParameterAttrib, so
    // they have to agree with the ids of the PS::Split category.
    WaveSplitUnitKeyHighId = 19,
    WaveSplitUnitWaveNumberId = 20,
    WaveSplitUnitGainOffsetId = 21,
    WaveSplitUnitCutoffOffsetId = 22,
    WaveSplitUnitAmpOffsetId = 23,
    WaveSplitUnitTvfEnvId = 24,
    WaveSplitUnitTvaEnvId = 25,
    WaveSplitUnitStartTypeId = 26,
    WaveSplitUnitLoopTypeId = 27,
};

// Every wave-split item but the two keys.
const QString kWaveSplitBlockNameExpression = QStringLiteral("SPLIT_WAVE_SPLITS_(?!KEY_)");

} // namespace

WaveSplitUnitWidget::WaveSplitUnitWidget(int index, QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(std::make_unique<Ui::WaveSplitUnitWidget>())
    , m_splitIndex(index)
{
    m_ui->setupUi(this);
}

// Defaulted here, where the generated ui header is included, because unique_ptr needs the complete
// Ui type to delete it.
WaveSplitUnitWidget::~WaveSplitUnitWidget() = default;

EditorWidgetBase::Category WaveSplitUnitWidget::psCategory() const
{
    return PS::Split;
}

void WaveSplitUnitWidget::setupParts()
{
    const QVector<ushort> block = {ushort(m_splitIndex)};
    registerParts(m_ui->waveNumber, WaveSplitUnitWaveNumberId, block, 0);
    m_ui->waveNumber->setCategory(PS::WaveParam);
    m_ui->waveNumber->connectPsFileSpecified(this, SIGNAL(otherEditorRequired(int,QString)));

    // The offset faders show their raw values shifted around the centre. A
    // fader reports every value it is given: that is no edit.
    const std::array<std::tuple<SimpleFader *, uint, qint64>, 3> offsets = {{
        {m_ui->freqOffset, WaveSplitUnitGainOffsetId, 128},
        {m_ui->cutoff, WaveSplitUnitCutoffOffsetId, 64},
        {m_ui->tvaOffset, WaveSplitUnitAmpOffsetId, 128},
    }};
    for (const auto &[fader, id, offset] : offsets) {
        registerParts(fader, id, block, 0);
        // Lasts to the end of the iteration, so what the fader reports during both setup calls
        // below falls inside the scope.
        WriteBlockScope unsent(m_psDataContainer);
        fader->setParameterAttribute(&PsGetParameterAttrib(PS::Split, int(id)));
        fader->setDisplayOffset(offset);
    }
    registerParts(m_ui->keyRangeHigh, WaveSplitUnitKeyHighId, block, 0);
    registerParts(m_ui->waveStartType, WaveSplitUnitStartTypeId, block, 0);
    registerParts(m_ui->waveLoopType, WaveSplitUnitLoopTypeId, block, 0);
    registerParts(m_ui->tvfEnvType, WaveSplitUnitTvfEnvId, block, 0);
    registerParts(m_ui->tvaEnvType, WaveSplitUnitTvaEnvId, block, 0);
    // The parent editor's container comes first, so that the unit and its window work on the same
    // set; without a parent editor the unit keeps its own.
    attachPsDataContainer(m_parentEditor ? m_parentEditor->psDataContainer() : m_psDataContainer);

    // Made without a text, since the text depends on the split; renewActionTexts fills it in here
    // and after a change of split.
    m_copyAction = addContextAction(QString(), SLOT(copyWaveSplitBlock()), this);
    m_pasteAction = addContextAction(QString(), SLOT(pasteWaveSplitBlock()), this);
    renewActionTexts();
}

void WaveSplitUnitWidget::setSplitNumber(int index)
{
    m_ui->rootGroupBox->setTitle(tr("Split %1").arg(index + 1));
    m_splitIndex = index;
    // The actions name the split shown, so that a paste lands where it says.
    renewActionTexts();
    // Index 15 is the last split, whose upper key is held at 127, so there is nothing to edit.
    m_ui->keyRangeHigh->setEnabled(index != 15);
    showBlock(*this, m_parts, {ushort(index)});
}

void WaveSplitUnitWidget::reloadKeyRangeHigh()
{
    reloadPartValue(m_ui->keyRangeHigh);
}

void WaveSplitUnitWidget::loadPartValue(EditorPartsMixin *part)
{
    // A set without an upper key for this split first gets the control's maximum stored, so that
    // the base class finds a value to load.
    if (part == m_ui->keyRangeHigh && m_psDataContainer) {
        const QString key = partsKey(m_ui->keyRangeHigh);
        if (!m_psDataContainer->contains(key))
            m_psDataContainer->setValueText(key, QString::number(m_ui->keyRangeHigh->maximum()));
    }
    EditorWidgetBase::loadPartValue(part);
}

void WaveSplitUnitWidget::renewActionTexts()
{
    const QString split = tr("WaveSplit %1").arg(m_splitIndex + 1);
    // Both actions are null until setupParts has made them; the checks let setSplitNumber run
    // before that.
    if (m_copyAction)
        m_copyAction->setText(tr("Copy %1 (except KeyRange)").arg(split));
    if (m_pasteAction)
        m_pasteAction->setText(tr("Paste %1 (except KeyRange)").arg(split));
}

void WaveSplitUnitWidget::copyWaveSplitBlock()
{
    // The expression's lookahead drops names that go on with KEY_, so the split pasted into keeps
    // its own key range.
    copyBlockData({ushort(m_splitIndex)}, kWaveSplitBlockNameExpression, QString::fromLatin1(BlockClipKey));
    qCDebug(lcTedTimbre) << "wave split" << m_splitIndex << "copied";
}

void WaveSplitUnitWidget::pasteWaveSplitBlock()
{
    // The target is the split shown now, not the one copied from; the controls are then loaded
    // again to show what was written.
    pasteBlockData({ushort(m_splitIndex)}, QString::fromLatin1(BlockClipKey));
    loadAllPartValues();
}

} // namespace kez::ted::gui
