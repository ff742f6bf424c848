#pragma once

namespace kez::ted::gui {

// Registers the framework's images (":/glass.png") with Qt's resource system.
// The editor frames call it themselves; calling it again does nothing.
void initTedFrameworkResources();

} // namespace kez::ted::gui
