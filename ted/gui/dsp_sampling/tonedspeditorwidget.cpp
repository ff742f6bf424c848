/*
 * Binds the inherited DSP editor to the Tone category and to a delegate reading tone item ids.
 */
#include "tonedspeditorwidget.h"

#include "tonedspparameterdelegate.h"

namespace kez::ted::gui {

ToneDspEditorWidget::ToneDspEditorWidget(QWidget *parent)
    : DspEditorWidget(parent)
{
}

EditorWidgetBase::Category ToneDspEditorWidget::psCategory() const
{
    return dman::sysex::PS::Tone;
}

DspParameterDelegate *ToneDspEditorWidget::createParameterDelegate() const
{
    return new ToneDspParameterDelegate;
}

void ToneDspEditorWidget::hideForParameterEditor()
{
    // The qualified call bypasses any DspEditorWidget version, leaving its handling out.
    EditorWidgetBase::hideForParameterEditor();
}

} // namespace kez::ted::gui
