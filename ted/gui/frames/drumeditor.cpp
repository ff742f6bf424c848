/*
 * Pairs the Drum category, fixed at construction, with a DrumEditorWidget as content.
 */
#include "drumeditor.h"

#include "drumeditorwidget.h"

namespace kez::ted::gui {

DrumEditor::DrumEditor(QWidget *parent)
    : EditorFormBase(dman::sysex::PS::Drum, parent)
{
    setEditorWidget(new DrumEditorWidget(this));
}

} // namespace kez::ted::gui
