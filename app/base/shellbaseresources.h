#pragma once

namespace kez::dman::gui {

// Registers the images that the shell, the data views and the parameter
// editors share (":/images/reload.png", package open and save) with Qt's
// resource system. Their own init functions call it; calling it again does nothing.
void initShellBaseResources();

} // namespace kez::dman::gui
