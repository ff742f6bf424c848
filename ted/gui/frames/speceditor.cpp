/*
 * Constructs the base with Spec, so the frame exists before SpecEditorWidget joins it.
 */
#include "speceditor.h"

#include "speceditorwidget.h"

namespace kez::ted::gui {

SpecEditor::SpecEditor(QWidget *parent)
    : EditorFormBase(dman::sysex::PS::Spec, parent)
{
    setEditorWidget(new SpecEditorWidget(this));
}

} // namespace kez::ted::gui
