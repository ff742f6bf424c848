#include "containertree.h"

#include "editorwidgetbase.h"

namespace kez::ted::gui {

void setPsDataContainerOfTree(EditorWidgetBase *editor, data::PsDataContainer *container)
{
    editor->setPsDataContainer(container);
    for (EditorWidgetBase *child : editor->childEditors())
        setPsDataContainerOfTree(child, container);
}

} // namespace kez::ted::gui
