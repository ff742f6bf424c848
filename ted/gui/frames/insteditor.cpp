/*
 * Sets up the base frame for Inst before handing it an InstEditorWidget.
 */
#include "insteditor.h"

#include "insteditorwidget.h"

namespace kez::ted::gui {

InstEditor::InstEditor(QWidget *parent)
    : EditorFormBase(dman::sysex::PS::Inst, parent)
{
    setEditorWidget(new InstEditorWidget(this));
}

} // namespace kez::ted::gui
