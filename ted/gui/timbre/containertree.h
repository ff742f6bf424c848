#pragma once

namespace kez::ted::data {
class PsDataContainer;
}

namespace kez::ted::gui {

class EditorWidgetBase;

// Gives the editor and every child editor below it the container, without
// loading anything: an owner hands a window the set it edits now, and the
// window's units follow. GUI thread only.
void setPsDataContainerOfTree(EditorWidgetBase *editor, data::PsDataContainer *container);

} // namespace kez::ted::gui
