#pragma once

namespace kez::ped::gui {

// Registers the tool-row images of the parameter editors (":/images/button_undo.png"
// and the like), the mixer tab's icon, the shared images they show and the
// models' wave and drum-instrument lists of the publish editors with Qt's
// resource system. The editor frame and the page's root call it themselves;
// calling it again does nothing.
void initPedResources();

} // namespace kez::ped::gui
