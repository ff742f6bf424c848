/*
 * Binds the four controls of one piano split to ids 7 to 10 at a three-part block path. The
 * constructor only builds the form and keeps the two indexes; setupParts() makes the path from
 * them.
 */
#include "pianosplitwidget.h"

#include "ui_pianosplitwidget.h"

namespace kez::ted::gui {

namespace {

namespace PS = dman::sysex::PS;

// Parameter ids of one piano split.
enum PianoSplitItemId : uint {
    PianoSplitRangeTopId = 7,
    PianoSplitDamperDisableId = 8,
    PianoSplitUnitNumberId = 9,
    PianoSplitLevelId = 10,
};

} // namespace

PianoSplitWidget::PianoSplitWidget(int layerIndex, int splitIndex, QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(std::make_unique<Ui::PianoSplitWidget>())
    , m_layerIndex(layerIndex)
    , m_splitIndex(splitIndex)
{
    m_ui->setupUi(this);
}

PianoSplitWidget::~PianoSplitWidget() = default;

EditorWidgetBase::Category PianoSplitWidget::psCategory() const
{
    return PS::Piano;
}

void PianoSplitWidget::setupParts()
{
    // Key split 0: the editor shows no other.
    const QVector<ushort> block = {ushort(m_layerIndex), 0, ushort(m_splitIndex)};
    // Layer 1 and split 2 give the path {1, 0, 2}; the order must stay layer, key split, split.
    registerParts(m_ui->splitNumber, PianoSplitUnitNumberId, block, 0);
    registerParts(m_ui->damperDisable, PianoSplitDamperDisableId, block, 0);
    registerParts(m_ui->velocityRangeTop, PianoSplitRangeTopId, block, 0);
    registerParts(m_ui->splitLevel, PianoSplitLevelId, block, 0);
}

} // namespace kez::ted::gui
