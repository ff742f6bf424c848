#pragma once

#include <QPixmap>

namespace kez::dman::gui {

// A copy of `source` scaled smoothly by `scale` (sizes truncated, aspect ratio
// kept) whose opacity is multiplied by `opacity` (0.0 to 1.0, as
// trunc(opacity x 255) out of 255). An opaque source thus gets that alpha
// everywhere; transparent parts stay transparent. A scale that gives an empty
// or unreasonably large size gives a null pixmap.
QPixmap translucentPixmap(const QPixmap &source, double scale, double opacity);

} // namespace kez::dman::gui
