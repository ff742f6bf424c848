/*
 * Connects the eight controls of one LFO to their synth parameters, with the LFO index as block
 * number, and adds copy and paste of that block to the context menu. The sync box needs extra
 * care: for the first LFO, dropSelfSyncEntry() removes the last entry after setup and again
 * whenever the list items are reloaded.
 */
#include "synthlfounitwidget.h"

#include "psitemstringtable.h"
#include "tedtimbrelogging.h"
#include "ui_synthlfounitwidget.h"
#include "writeblockscope.h"

#include <array>

namespace kez::ted::gui {

namespace {

namespace PS = dman::sysex::PS;

// Parameter ids of one LFO block of the synth set.
enum SynthLfoItemId : uint {
    SynthLfoWaveItem = 91,
    SynthLfoSyncItem = 92,
    SynthLfoRateItem = 93,
    SynthLfoDepthItem = 94,
    SynthLfoDelayItem = 95,
    SynthLfoRiseItem = 96,
    SynthLfoClockTriggerItem = 97,
    SynthLfoModulationDepthItem = 98,
};

// Copy stores under this key and paste reads it. It holds no LFO index, which is what lets a block
// copied from one LFO go into the other.
const QString kSynthLfoClipboardKey = QStringLiteral("LfoBlock");
const QString kSynthLfoNameExpression = QStringLiteral("SYNTH_LFO_");

} // namespace

SynthLfoUnitWidget::SynthLfoUnitWidget(int lfoIndex, QWidget *parentEditor)
    : EditorWidgetBase(parentEditor)
    , m_ui(std::make_unique<Ui::SynthLfoUnitWidget>())
    , m_lfoIndex(lfoIndex)
{
    m_ui->setupUi(this);
    // A reload refills the sync box with the whole table.
    connect(this, &EditorWidgetBase::listItemsReloaded, this, &SynthLfoUnitWidget::dropSelfSyncEntry);
}

SynthLfoUnitWidget::~SynthLfoUnitWidget() = default;

EditorWidgetBase::Category SynthLfoUnitWidget::psCategory() const
{
    return PS::Synth;
}

void SynthLfoUnitWidget::setupParts()
{
    m_ui->groupBox->setTitle(tr("LFO %1").arg(m_lfoIndex + 1));

    const std::array<std::pair<EditorPartsMixin *, uint>, 8> controls = {{
        {m_ui->wave, SynthLfoWaveItem},
        {m_ui->clockTrigger, SynthLfoClockTriggerItem},
        {m_ui->sync, SynthLfoSyncItem},
        {m_ui->rate, SynthLfoRateItem},
        {m_ui->depth, SynthLfoDepthItem},
        {m_ui->delay, SynthLfoDelayItem},
        {m_ui->rise, SynthLfoRiseItem},
        {m_ui->modulationDepth, SynthLfoModulationDepthItem},
    }};
    const QVector<ushort> blocks{ushort(m_lfoIndex)};
    for (const auto &[part, id] : controls)
        registerParts(part, id, blocks, 0);
    // Has to follow the registration above, since the check inside compares the box with the full
    // text table.
    dropSelfSyncEntry();

    const QString name = tr("Lfo %1").arg(m_lfoIndex + 1);
    addContextAction(tr("Copy %1").arg(name), SLOT(copyLfoBlock()), this);
    addContextAction(tr("Paste %1").arg(name), SLOT(pasteLfoBlock()), this);
}

void SynthLfoUnitWidget::dropSelfSyncEntry()
{
    if (m_lfoIndex != 0)
        return;
    // Only a box that holds the whole table loses its last entry, so that a
    // second call cannot take away the tempo sync.
    const int tableSize = int(data::PsItemStringTable::texts(PS::Synth, SynthLfoSyncItem).size());
    // With the three sync texts, the first call takes the box from 3 entries to 2; a second call
    // finds 2 instead of 3 and leaves it alone.
    if (tableSize == 0 || m_ui->sync->count() != tableSize)
        return;
    // Removing the selected entry moves the box to another one; the scope is there so that this
    // does not replace the stored sync.
    WriteBlockScope block(m_psDataContainer);
    m_ui->sync->removeItem(m_ui->sync->count() - 1);
}

void SynthLfoUnitWidget::copyLfoBlock()
{
    copyBlockData({ushort(m_lfoIndex)}, kSynthLfoNameExpression, kSynthLfoClipboardKey);
}

void SynthLfoUnitWidget::pasteLfoBlock()
{
    if (!clipboard().contains(kSynthLfoClipboardKey))
        qCDebug(lcTedTimbre) << "LFO paste with nothing copied";
    pasteBlockData({ushort(m_lfoIndex)}, kSynthLfoClipboardKey);
    // Brings the controls in line with the block's values after the paste.
    loadAllPartValues();
}

} // namespace kez::ted::gui
