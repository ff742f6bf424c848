/*
 * Hosts a PatchEditorWidget in a frame whose base is constructed for Patch.
 */
#include "patcheditor.h"

#include "patcheditorwidget.h"

namespace kez::ted::gui {

PatchEditor::PatchEditor(QWidget *parent)
    : EditorFormBase(dman::sysex::PS::Patch, parent)
{
    setEditorWidget(new PatchEditorWidget(this));
}

} // namespace kez::ted::gui
