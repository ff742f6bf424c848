/*
 * Binds the analog-input strip's controls to their patch items. boundParts() holds the pairs as a
 * table, and setupParts() registers them with the base editor.
 */
#include "mixerextunitwidget.h"

#include "patchitemids.h"
#include "pstypes.h"
#include "ui_mixerextunitwidget.h"

namespace kez::ted::gui {

MixerExtUnitWidget::MixerExtUnitWidget(QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(new Ui::MixerExtUnitWidget)
{
    m_ui->setupUi(this);
}

MixerExtUnitWidget::~MixerExtUnitWidget()
{
    // Frees only the form's pointers; the controls are child widgets and go with the strip.
    delete m_ui;
}

EditorWidgetBase::Category MixerExtUnitWidget::psCategory() const
{
    return dman::sysex::PS::Patch;
}

// The form is filled in the constructor, so this can be called before setupParts().
QList<QPair<int, EditorPartsMixin *>> MixerExtUnitWidget::boundParts() const
{
    const Ui::MixerExtUnitWidget &ui = *m_ui;
    return {
        {PatchItem::AnalogInputEnable, ui.partOnOff},
        {PatchItem::AnalogInputLevel, ui.volume},
        {PatchItem::AnalogInputPan, ui.pan},
        {PatchItem::AnalogInputLineSelect, ui.dsp},
        {PatchItem::AnalogInputReverbSend, ui.reverbSend},
        {PatchItem::AnalogInputChorusSend, ui.chorusSend},
        {PatchItem::AnalogInputGateThreshold, ui.thresh},
        {PatchItem::AnalogInputGateRelease, ui.release},
        {PatchItem::AnalogInputAutoLevel, ui.autoLevel},
    };
}

void MixerExtUnitWidget::setupParts()
{
    // The block number is empty because these values belong to the patch, not to a numbered part.
    for (const auto &[item, part] : boundParts())
        registerParts(part, uint(item), {}, 0);
}

} // namespace kez::ted::gui
