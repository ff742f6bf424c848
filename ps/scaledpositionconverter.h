#pragma once

#include <QtGlobal>

namespace kez::ted::data {

// A signed 16-bit pitch of -FullScale..+FullScale shown on a dial 0..511
// centred on HalfRange, one position per FullScale / HalfRange of value.
class ScaledPositionConverter
{
public:
    static constexpr int FullScale = 12288;
    static constexpr int HalfRange = 256;
    static constexpr int ValueStep = FullScale / HalfRange;

    // The 16-bit pattern of a position; 511 and above give the full scale.
    uint toValue(int position) const;
    // The position of a value; only its low 16 bits count (signed).
    int toPosition(int value) const;
};

} // namespace kez::ted::data
