/*
 * Binds the controls of a melody tone to their parameters and builds one child editor per split.
 * The constructor only creates the form; setupParts() registers the block-less parts, then adds
 * the split units, then attaches the copy and paste groups. Ids 4 to 8 are absent from the parts
 * table because each split unit registers them itself under its own block. List texts are set
 * apart from the parts, by category and id.
 */
#include "melodyeditorwidget.h"

#include "melodysplitunitwidget.h"
#include "psitemstringtable.h"
#include "ui_melodyeditorwidget.h"

#include <QVBoxLayout>

#include <array>

namespace kez::ted::gui {

namespace {

namespace PS = dman::sysex::PS;
using data::PsItemStringTable;

// Parameter ids of the melody set that carry list texts.
enum MelodyListItemId : int {
    MelodyPanKeyScalingTableId = 3,
    // The split units register this id, each at its own block; the call that sets its texts takes
    // no block.
    MelodySplitNumberId = 4,
    MelodyLfoVibWaveId = 9,
    MelodyLfoAmpWaveId = 16,
};

} // namespace

MelodyEditorWidget::MelodyEditorWidget(QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(std::make_unique<Ui::MelodyEditorWidget>())
{
    m_ui->setupUi(this);
}

MelodyEditorWidget::~MelodyEditorWidget() = default;

EditorWidgetBase::Category MelodyEditorWidget::psCategory() const
{
    return PS::Melody;
}

void MelodyEditorWidget::registerItemStrings()
{
    PsItemStringTable::setItemsFromPresetList(PS::Melody, MelodySplitNumberId, PS::Split);
    PsItemStringTable::setTableItems(PS::Melody, MelodyPanKeyScalingTableId);
    PsItemStringTable::setLfoWaveItems(PS::Melody, MelodyLfoVibWaveId);
    PsItemStringTable::setLfoWaveItems(PS::Melody, MelodyLfoAmpWaveId);
}

void MelodyEditorWidget::setupParts()
{
    // The block-less parts in load order, with their parameter ids.
    const std::array<std::pair<EditorPartsMixin *, uint>, 30> parts = {{
        {m_ui->redamper, 2},         {m_ui->dcoNumber, 1},         {m_ui->panKsTable, 3},
        {m_ui->lfoVibWave, 9},       {m_ui->lfoAmpWave, 16},       {m_ui->volume, 0},
        {m_ui->lfoVibRate, 10},      {m_ui->lfoVibAutoDelay, 11},  {m_ui->lfoVibAutoRise, 12},
        {m_ui->lfoVibAutoDepth, 13}, {m_ui->lfoVibModDepth, 14},   {m_ui->lfoVibAfterDepth, 15},
        {m_ui->lfoAmpRate, 17},      {m_ui->lfoAmpAutoDelay, 18},  {m_ui->lfoAmpAutoRise, 19},
        {m_ui->lfoAmpAutoDepth, 20}, {m_ui->lfoAmpModDepth, 21},   {m_ui->lfoAmpAfterDepth, 22},
        {m_ui->editAttackTime, 23},  {m_ui->editReleaseTime, 24},  {m_ui->editCutoffFreq, 25},
        {m_ui->editVibratoType, 26}, {m_ui->editVibratoDepth, 27}, {m_ui->editVibratoSpeed, 28},
        {m_ui->editVibratoDelay, 29}, {m_ui->editOctaveShift, 30}, {m_ui->editVolume, 31},
        {m_ui->editTouchSense, 32},  {m_ui->editReverbSend, 33},   {m_ui->editChorusSend, 34},
    }};
    // The empty block path marks a parameter that the tone holds once; the split units pass
    // {index} instead.
    for (const auto &[part, id] : parts)
        registerParts(part, id, {}, 0);

    auto *splits = new QVBoxLayout;
    for (int index = 0; index < SplitCount; ++index) {
        auto *unit = new MelodySplitUnitWidget(index, this);
        addChildEditor(unit);
        splits->addWidget(unit);
    }
    // setLayout() makes the group box the Qt parent of the units, which were created with this
    // editor as parent, so a unit's parentWidget() is not the editor afterwards.
    m_ui->splitGroupBox->setLayout(splits);
    m_ui->splitGroupBox->setContentsMargins(0, 0, 0, 0);

    addCopyAndPasteGroup(this, tr("All Melody"), QStringLiteral(".+"));
    addCopyAndPasteGroup(m_ui->basicGroupBox, tr("Basic"), QStringLiteral("^\\|MELODY_(?!LFO).+"));
    // This prefix also matches the names the Vib pattern accepts: a name starting with
    // |MELODY_LFO_VIB_ belongs to both groups.
    addCopyAndPasteGroup(m_ui->lfoGroupBox, tr("LFO"), QStringLiteral("^\\|MELODY_LFO_"));
    addCopyAndPasteGroup(m_ui->lfoVibGroupBox, tr("Vib"), QStringLiteral("^\\|MELODY_LFO_VIB_"));
    addCopyAndPasteGroup(m_ui->lfoAmpGroupBox, tr("Amp"), QStringLiteral("^\\|MELODY_LFO_LFO_"));
    addCopyAndPasteGroup(m_ui->splitGroupBox, tr("All Split"), QStringLiteral("\\|MELODY_MELODY_SPLITS_"));
}

} // namespace kez::ted::gui
