/*
 * Opens the common frame on the Tone category with a ToneEditorWidget inside.
 */
#include "toneeditor.h"

#include "toneeditorwidget.h"

namespace kez::ted::gui {

ToneEditor::ToneEditor(QWidget *parent)
    : EditorFormBase(dman::sysex::PS::Tone, parent)
{
    setEditorWidget(new ToneEditorWidget(this));
}

} // namespace kez::ted::gui
