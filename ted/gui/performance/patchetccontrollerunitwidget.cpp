#include "patchetccontrollerunitwidget.h"

#include "patchitemids.h"
#include "pstypes.h"
#include "ui_patchetccontrollerunitwidget.h"

namespace kez::ted::gui {

namespace {

// "Looper Play/Stop" and "Looper Rec" follow one another at this position.
constexpr int kLooperPedalEntryPosition = 6;
constexpr int kLooperPedalEntryCount = 2;
constexpr uint kTouchOffVelocityItem = 159; // PATCH_ETC_TOUCH_OFF_VELOCITY

} // namespace

PatchEtcControllerUnitWidget::PatchEtcControllerUnitWidget(QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(new Ui::PatchEtcControllerUnitWidget)
{
    m_ui->setupUi(this);
}

PatchEtcControllerUnitWidget::~PatchEtcControllerUnitWidget()
{
    delete m_ui;
}

EditorWidgetBase::Category PatchEtcControllerUnitWidget::psCategory() const
{
    return dman::sysex::PS::Patch;
}

// Knob n edits block {n - 1}; the other controls have no block.
void PatchEtcControllerUnitWidget::setupParts()
{
    using namespace PatchItem;
    EditorPartsMixin *const knobTargets[] = {m_ui->knob1Target, m_ui->knob2Target, m_ui->knob3Target,
                                             m_ui->knob4Target};
    ushort knob = 0;
    for (EditorPartsMixin *target : knobTargets)
        registerParts(target, KnobParameter, {knob++}, 0);
    registerParts(m_ui->pedalAssign, Pedal, {}, 0);
    registerParts(m_ui->touchCurveType, TouchCurve, {}, 0);
    registerParts(m_ui->touchOffVelocity, kTouchOffVelocityItem, {}, 0);
    removeLooperPedalEntries();
}

// The entries after them keep their values: the combo stores value texts.
void PatchEtcControllerUnitWidget::removeLooperPedalEntries()
{
    for (int i = 0; i < kLooperPedalEntryCount; ++i)
        m_ui->pedalAssign->removeItem(kLooperPedalEntryPosition);
}

} // namespace kez::ted::gui
