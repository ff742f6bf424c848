/*
 * Combines the Sampling category with a SamplingEditorWidget; all other behaviour is inherited.
 */
#include "samplingeditor.h"

#include "samplingeditorwidget.h"

namespace kez::ted::gui {

SamplingEditor::SamplingEditor(QWidget *parent)
    : EditorFormBase(dman::sysex::PS::Sampling, parent)
{
    setEditorWidget(new SamplingEditorWidget(this));
}

} // namespace kez::ted::gui
