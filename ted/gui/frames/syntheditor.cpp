/*
 * Specialises the common frame for Synth by installing a SynthEditorWidget as its editor.
 */
#include "syntheditor.h"

#include "syntheditorwidget.h"

namespace kez::ted::gui {

SynthEditor::SynthEditor(QWidget *parent)
    : EditorFormBase(dman::sysex::PS::Synth, parent)
{
    setEditorWidget(new SynthEditorWidget(this));
}

} // namespace kez::ted::gui
