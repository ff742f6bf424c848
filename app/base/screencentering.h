#pragma once

class QWidget;

namespace kez::dman::gui {

// Moves the top-level `window` so that the centre of its frame geometry is the
// centre of the primary screen's available geometry. Without a screen the
// window stays where it is.
void centerOnPrimaryScreen(QWidget *window);

} // namespace kez::dman::gui
