/*
 * Configures the common frame for WaveParam, with a WaveParamEditorWidget child as its editor.
 */
#include "waveparameditor.h"

#include "waveparameditorwidget.h"

namespace kez::ted::gui {

WaveParamEditor::WaveParamEditor(QWidget *parent)
    : EditorFormBase(dman::sysex::PS::WaveParam, parent)
{
    setEditorWidget(new WaveParamEditorWidget(this));
}

} // namespace kez::ted::gui
