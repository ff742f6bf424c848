#pragma once

#include <algorithm>
#include <cmath>

namespace kez::ted::gui {

// Where the shaded zone beyond the usable length begins on a strip or ruler
// `width` pixels wide: width × fraction rounded half away from zero, the
// fraction first clamped into 0..1 so the edge always lies on the widget.
inline int capacityEdgeX(int width, double fraction)
{
    const double clamped = std::isnan(fraction) ? 1.0 : std::clamp(fraction, 0.0, 1.0);
    return int(std::lround(width * clamped));
}

} // namespace kez::ted::gui
