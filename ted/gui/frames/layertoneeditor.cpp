/*
 * Gives the shared frame its LayerTone category first, then a LayerToneEditorWidget to host.
 */
#include "layertoneeditor.h"

#include "layertoneeditorwidget.h"

namespace kez::ted::gui {

LayerToneEditor::LayerToneEditor(QWidget *parent)
    : EditorFormBase(dman::sysex::PS::LayerTone, parent)
{
    setEditorWidget(new LayerToneEditorWidget(this));
}

} // namespace kez::ted::gui
