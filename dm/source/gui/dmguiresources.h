#pragma once

namespace kez::dman::gui {

// Registers the images of the data transfer views, with the shared ones they
// show (reload, package open and save), with Qt's resource system;
// the program and the tests call it before building any view.
void initDmGuiResources();

} // namespace kez::dman::gui
