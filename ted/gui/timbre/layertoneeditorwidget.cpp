/*
 * Builds the editor of a layer tone from tone-level parts and six layer units. setupParts fixes
 * the order: the synchroniser first, then the tone-level parts, then each unit is created, added
 * as a child editor and placed, and last the units' area is put into the form. Creating, placing
 * and finishing go through virtual hooks, so a variant can change the layout while this sequence
 * stays the same.
 */
#include "layertoneeditorwidget.h"

#include "layertoneoscunitwidget.h"
#include "layertonepartssynchronizer.h"
#include "notenames.h"
#include "psitemstringtable.h"
#include "ui_layertoneeditorwidget.h"

#include <QGridLayout>

#include <array>
#include <utility>

namespace kez::ted::gui {

namespace {

namespace PS = dman::sysex::PS;
using data::PsItemStringTable;

// Parameter ids of a layer tone that the editor's texts and parts name.
enum LayerToneEditorItemId : uint {
    LayerToneSplitNumberId = 1,
    LayerToneKeyRangeLowId = 15,
    LayerToneKeyRangeHighId = 16,
    LayerToneDetuneNumberId = 19,
    LayerToneLfoVibWaveId = 21,
    LayerToneLfoAmpWaveId = 28,
};

// Units 0 to 2 fill the first row and 3 to 5 the second.
constexpr int kLayerToneUnitsPerRow = 3;

} // namespace

LayerToneEditorWidget::LayerToneEditorWidget(QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(std::make_unique<Ui::LayerToneEditorWidget>())
{
    m_ui->setupUi(this);
}

LayerToneEditorWidget::~LayerToneEditorWidget() = default;

EditorWidgetBase::Category LayerToneEditorWidget::psCategory() const
{
    return PS::LayerTone;
}

void LayerToneEditorWidget::registerItemStrings()
{
    // Goes through the virtual hook, so a variant's own split names are registered in place of the
    // preset list.
    registerSplitNumberNames();
    PsItemStringTable::setLfoWaveItems(PS::LayerTone, LayerToneLfoVibWaveId);
    PsItemStringTable::setLfoWaveItems(PS::LayerTone, LayerToneLfoAmpWaveId);
    const QStringList notes = data::noteNames();
    // Both key bounds get the same note list, so an index means the same note in either box and
    // the units can compare the two indexes directly.
    PsItemStringTable::setItems(PS::LayerTone, LayerToneKeyRangeLowId, notes);
    PsItemStringTable::setItems(PS::LayerTone, LayerToneKeyRangeHighId, notes);
}

void LayerToneEditorWidget::registerSplitNumberNames()
{
    PsItemStringTable::setItemsFromPresetList(PS::LayerTone, LayerToneSplitNumberId, PS::Split);
}

void LayerToneEditorWidget::setupParts()
{
    // Installed before the units are added, so that all six share it.
    m_synchronizer = new LayerTonePartsSynchronizer(m_psDataContainer, this);
    registerToneLevelParts();
    // The hooks for layout and placing belong together: placeOscUnit is handed whatever
    // createOscUnitLayout returned.
    QLayout *layout = createOscUnitLayout(m_ui->oscillators);
    for (int index = 0; index < OscCount; ++index) {
        LayerToneOscUnitWidget *unit = createOscUnit(index);
        addChildEditor(unit);
        placeOscUnit(layout, unit, index);
        // Appended in loop order, so a unit's place in the list is its layer index. The list is
        // not cleared first, so setupParts is to run once per editor.
        m_oscUnits.append(unit);
    }
    // Runs after the loop because it moves the container that the units have just been placed in.
    finishOscUnitLayout();
    addCopyAndPasteGroup(this, tr("All Layertone"), QStringLiteral(".+"));
}

void LayerToneEditorWidget::registerToneLevelParts()
{
    // In load order: the pitch LFO, the amp LFO, then the detune.
    const std::array<std::pair<EditorPartsMixin *, uint>, 15> parts = {{
        {m_ui->lfoVibWave, LayerToneLfoVibWaveId},
        {m_ui->lfoVibRate, 22},
        {m_ui->lfoVibAutoDelay, 23},
        {m_ui->lfoVibAutoRise, 24},
        {m_ui->lfoVibAutoDepth, 25},
        {m_ui->lfoVibModDepth, 26},
        {m_ui->lfoVibAfterDepth, 27},
        {m_ui->lfoAmpWave, LayerToneLfoAmpWaveId},
        {m_ui->lfoAmpRate, 29},
        {m_ui->lfoAmpAutoDelay, 30},
        {m_ui->lfoAmpAutoRise, 31},
        {m_ui->lfoAmpAutoDepth, 32},
        {m_ui->lfoAmpModDepth, 33},
        {m_ui->lfoAmpAfterDepth, 34},
        {m_ui->detuneNumber, LayerToneDetuneNumberId},
    }};
    for (const auto &[part, id] : parts)
        registerParts(part, id, {}, 0);
}

LayerToneOscUnitWidget *LayerToneEditorWidget::createOscUnit(int index)
{
    return new LayerToneOscUnitWidget(index, this);
}

QLayout *LayerToneEditorWidget::createOscUnitLayout(QWidget *container)
{
    // A layout built on a widget installs itself there, so the container must not have a layout
    // yet.
    return new QGridLayout(container);
}

void LayerToneEditorWidget::placeOscUnit(QLayout *layout, QWidget *unit, int index)
{
    // Unit 4 goes to row 1, column 1. With a layout that is no grid nothing is placed, so a
    // variant that returns another kind must override this hook too.
    if (auto *grid = qobject_cast<QGridLayout *>(layout))
        grid->addWidget(unit, index / kLayerToneUnitsPerRow, index % kLayerToneUnitsPerRow);
}

void LayerToneEditorWidget::finishOscUnitLayout()
{
    // All six units at once, without scrolling: the units' area leaves the
    // scroll area for the group box itself.
    QWidget *oscillators = m_ui->scrollArea->takeWidget();
    m_ui->oscillatorsGroupBox->layout()->addWidget(oscillators);
    m_ui->scrollArea->hide();
}

} // namespace kez::ted::gui
