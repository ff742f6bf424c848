#pragma once

namespace kez::dman::gui {

// Registers the shell's images and the build revision text with Qt's resource
// system, with the images shared with the data views and parameter editors;
// the program and tests call it once before building any window.
void initShellResources();

} // namespace kez::dman::gui
