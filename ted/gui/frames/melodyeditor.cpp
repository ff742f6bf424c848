/*
 * Supplies the two things that differ per frame: Melody category and MelodyEditorWidget.
 */
#include "melodyeditor.h"

#include "melodyeditorwidget.h"

namespace kez::ted::gui {

MelodyEditor::MelodyEditor(QWidget *parent)
    : EditorFormBase(dman::sysex::PS::Melody, parent)
{
    setEditorWidget(new MelodyEditorWidget(this));
}

} // namespace kez::ted::gui
