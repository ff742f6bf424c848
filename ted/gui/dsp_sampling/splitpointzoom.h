#pragma once

class QWidget;

namespace kez::ted::gui {

class SplitPointEditor;

// The magnification range and the factor of one zoom step.
constexpr double SplitPointZoomMinimum = 1.0;
constexpr double SplitPointZoomMaximum = 500.0;
constexpr double SplitPointZoomStep = 1.4;

// The zoom of a split point editor with its "Zoom In" and "Zoom Out" buttons,
// shared by the panels that show one. A request is kept within 1.0 .. 500.0:
// "Zoom In" is disabled once a request passes 500.2, "Zoom Out" below 1.2. The
// horizontal scroll bar keeps its relative place (0 when nothing scrolled).
// Returns the magnification the editor now has.
double zoomSplitPointEditor(SplitPointEditor &editor, QWidget &zoomIn, QWidget &zoomOut, double requested);

} // namespace kez::ted::gui
