/*
 * Joins the Dsp category to a DspEditorWidget created as the frame's child.
 */
#include "dspeditor.h"

#include "dspeditorwidget.h"

namespace kez::ted::gui {

DspEditor::DspEditor(QWidget *parent)
    : EditorFormBase(dman::sysex::PS::Dsp, parent)
{
    setEditorWidget(new DspEditorWidget(this));
}

} // namespace kez::ted::gui
