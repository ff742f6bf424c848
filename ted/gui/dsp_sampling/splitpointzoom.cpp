#include "splitpointzoom.h"

#include "splitpointeditor.h"

#include <QScrollBar>

namespace kez::ted::gui {

namespace {

// A step that lands within this of the largest magnification is not cut.
constexpr double kSplitZoomUpperSlack = 0.2;
// A step that lands below this is set to the smallest magnification.
constexpr double kSplitZoomLowerCut = 1.2;

} // namespace

double zoomSplitPointEditor(SplitPointEditor &editor, QWidget &zoomIn, QWidget &zoomOut, double requested)
{
    // Exactly 500.0 leaves the button enabled; only a step past the slack cuts and disables.
    const bool pastTop = requested - kSplitZoomUpperSlack > SplitPointZoomMaximum;
    const bool belowBottom = requested < kSplitZoomLowerCut;
    double magnification = pastTop ? SplitPointZoomMaximum : requested;
    if (belowBottom)
        magnification = SplitPointZoomMinimum;
    zoomIn.setEnabled(!pastTop);
    zoomOut.setEnabled(!belowBottom);

    QScrollBar *bar = editor.horizontalScrollBar();
    const int value = bar->value();
    const int oldMaximum = bar->maximum();
    editor.setMagnification(magnification);
    const int newMaximum = bar->maximum();
    // Nothing scrolled before: there is no place to keep.
    bar->setValue(oldMaximum == 0 ? 0 : int(double(value) / oldMaximum * newMaximum));
    return magnification;
}

} // namespace kez::ted::gui
