/*
 * Converts between entry indexes and raw values, with rangeEnd() as the shared bucket bound.
 */
#include "dspenumparametertype.h"

namespace kez::ted::data {

int DspEnumParameterType::indexOfValue(int value) const
{
    for (int index = 0; index < count; ++index) {
        if (value < rangeEnd(index))
            return index;
    }
    return count - 1;
}

int DspEnumParameterType::valueOfIndex(int index) const
{
    if (index == 0)
        return 0;
    if (index == count - 1)
        return 127;
    // With count 4, index 1 gives 128 / 3 = 42, inside its bucket 32..63.
    return index * 128 / (count - 1);
}

QPair<int, int> DspEnumParameterType::valueRange(int index) const
{
    return {index * 128 / count, rangeEnd(index)};
}

} // namespace kez::ted::data
