#pragma once

class QStyle;

namespace kez::ted::gui {

// The one Fusion style the framework's parts share so that they look the same
// whatever the application style is. Created on first use and owned by the
// application object; a later application gets a new one. GUI thread only.
QStyle *editorPartsStyle();

} // namespace kez::ted::gui
