/*
 * Connects the Split category and a SplitEditorWidget through the common frame base.
 */
#include "spliteditor.h"

#include "spliteditorwidget.h"

namespace kez::ted::gui {

SplitEditor::SplitEditor(QWidget *parent)
    : EditorFormBase(dman::sysex::PS::Split, parent)
{
    setEditorWidget(new SplitEditorWidget(this));
}

} // namespace kez::ted::gui
