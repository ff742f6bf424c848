/*
 * Puts together the editor of a piano set: the two LFOs are registered here without a block, and
 * the other parts come from nested child editors, layers first and splits inside them. Ids run on
 * across the three levels: 0 to 6 for a layer, 7 to 10 for a split, 11 to 24 for the LFOs.
 * registerItemStrings() sets list texts for all three levels.
 */
#include "pianoeditorwidget.h"

#include "pianolayerwidget.h"
#include "psitemstringtable.h"
#include "ui_pianoeditorwidget.h"

#include <QVBoxLayout>

namespace kez::ted::gui {

namespace {

namespace PS = dman::sysex::PS;
using data::PsItemStringTable;

// Parameter ids of the piano set that carry list texts.
enum PianoListItemId : int {
    PianoTuneTableId = 1,
    PianoPanKeyScalingTableId = 6,
    PianoSplitNumberId = 9,
    PianoLfoVibWaveId = 11,
    PianoLfoAmpWaveId = 18,
};

} // namespace

PianoEditorWidget::PianoEditorWidget(QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(std::make_unique<Ui::PianoEditorWidget>())
{
    m_ui->setupUi(this);
}

PianoEditorWidget::~PianoEditorWidget() = default;

EditorWidgetBase::Category PianoEditorWidget::psCategory() const
{
    return PS::Piano;
}

void PianoEditorWidget::registerItemStrings()
{
    PsItemStringTable::setLfoWaveItems(PS::Piano, PianoLfoVibWaveId);
    PsItemStringTable::setLfoWaveItems(PS::Piano, PianoLfoAmpWaveId);
    PsItemStringTable::setTableItems(PS::Piano, PianoTuneTableId);
    PsItemStringTable::setTableItems(PS::Piano, PianoPanKeyScalingTableId);
    PsItemStringTable::setItemsFromPresetList(PS::Piano, PianoSplitNumberId, PS::Split);
}

void PianoEditorWidget::setupParts()
{
    // The LFO parts in load order: vibrato ids 11 to 17, amplitude 18 to 24.
    const QList<EditorPartsMixin *> lfoParts = {
        m_ui->lfoVibWave,      m_ui->lfoVibRate,     m_ui->lfoVibAutoDelay,  m_ui->lfoVibAutoRise,
        m_ui->lfoVibAutoDepth, m_ui->lfoVibModDepth, m_ui->lfoVibAfterDepth, m_ui->lfoAmpWave,
        m_ui->lfoAmpRate,      m_ui->lfoAmpAutoDelay, m_ui->lfoAmpAutoRise,  m_ui->lfoAmpAutoDepth,
        m_ui->lfoAmpModDepth,  m_ui->lfoAmpAfterDepth,
    };
    // The id follows from the list position: lfoAmpWave at index 7 gets 11 + 7 = 18, which is
    // PianoLfoAmpWaveId, and the last part gets 24. Inserting an entry would bind the parts after
    // it to other parameters.
    for (int i = 0; i < lfoParts.size(); ++i)
        registerParts(lfoParts.at(i), uint(PianoLfoVibWaveId + i), {}, 0);

    auto *layers = new QVBoxLayout;
    layers->setContentsMargins(0, 0, 0, 0);
    for (int layer = 0; layer < LayerCount; ++layer) {
        auto *unit = new PianoLayerWidget(layer, this);
        addChildEditor(unit);
        layers->addWidget(unit);
    }
    m_ui->layerPanel->setLayout(layers);
}

} // namespace kez::ted::gui
