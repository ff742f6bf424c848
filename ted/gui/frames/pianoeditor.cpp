/*
 * Passes Piano to the base, then installs a PianoEditorWidget parented to the frame.
 */
#include "pianoeditor.h"

#include "pianoeditorwidget.h"

namespace kez::ted::gui {

PianoEditor::PianoEditor(QWidget *parent)
    : EditorFormBase(dman::sysex::PS::Piano, parent)
{
    setEditorWidget(new PianoEditorWidget(this));
}

} // namespace kez::ted::gui
