/*
 * Builds a Drawbar-category frame, then fills it with a DrawbarEditorWidget parented to it.
 */
#include "drawbareditor.h"

#include "drawbareditorwidget.h"

namespace kez::ted::gui {

DrawbarEditor::DrawbarEditor(QWidget *parent)
    : EditorFormBase(dman::sysex::PS::Drawbar, parent)
{
    setEditorWidget(new DrawbarEditorWidget(this));
}

} // namespace kez::ted::gui
