/*
 * Converts stored parameter values to dial or panel positions and back, by arithmetic for the
 * centred range and by lookup tables for fine tune.
 */
#include "valueconversions.h"

#include <algorithm>

namespace kez::ted::data {

quint64 centered512ToHalf(int stored)
{
    // The pattern 0xFE00 reads as -512 and gives position 0; a stored 0 gives 256.
    const int value = std::clamp(int(qint16(quint16(stored))), -512, 512);
    return quint32(value + 512) >> 1;
}

quint64 halfToCentered512(qint64 position)
{
    // Unsigned arithmetic: any position wraps to a 16-bit pattern without overflow.
    const quint64 unsignedPosition = quint64(position);
    const quint64 value = unsignedPosition <= 510 ? 2 * unsignedPosition - 512 : 2 * unsignedPosition - 510;
    return quint16(value);
}

int valueToSliderPos(int value)
{
    const int index = std::clamp(value, 0, finetune::ValueCount - 1);
    return finetune::kPositionOfValue[index] - finetune::MaxPosition;
}

int sliderPosToValue(int position)
{
    const int half = (finetune::PositionCount - 1) / 2;
    const int index = std::clamp(position, -half, half) + half;
    // Table entries are sixteenfold: position 0 finds 8192, which gives 512.
    return finetune::kValueOfPosition[index] >> 4;
}

} // namespace kez::ted::data
