#include "scaledpositionconverter.h"

#include <algorithm>

namespace kez::ted::data {

uint ScaledPositionConverter::toValue(int position) const
{
    qint64 steps = std::max(qint64(position) - HalfRange, qint64(-HalfRange));
    if (steps >= HalfRange - 1)
        steps = HalfRange; // the top position reaches the full scale
    return quint16(steps * ValueStep);
}

int ScaledPositionConverter::toPosition(int value) const
{
    const int signedValue = qint16(quint16(value));
    if (signedValue < 0)
        return HalfRange - std::min(-signedValue, FullScale) / ValueStep;
    int clamped = std::min(signedValue, FullScale);
    // Values just below the full scale belong to the position under the top.
    if (clamped >= FullScale - 2 * ValueStep && clamped < FullScale)
        clamped = FullScale - 2 * ValueStep;
    return std::min(clamped / ValueStep + HalfRange, 2 * HalfRange - 1);
}

} // namespace kez::ted::data
