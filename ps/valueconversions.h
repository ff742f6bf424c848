#pragma once

#include <QtGlobal>

#include <array>

namespace kez::ted::data {

// A signed stored value -512..+512 (low 16 bits, signed; clamped to that range)
// to a dial position 0..512.
quint64 centered512ToHalf(int stored);
// A dial position to the stored 16-bit pattern; 511 and above reach +512.
quint64 halfToCentered512(qint64 position);

// A stored fine tune 0..1023 (centre 512) to a panel position -99..+99 and back.
// Arguments outside 0..1023 and -100..+100 are clamped.
int valueToSliderPos(int value);
int sliderPosToValue(int position);

namespace finetune {

constexpr int ValueCount = 1024;
constexpr int PositionCount = 201; // -100..+100
constexpr int MaxPosition = 99;

// Position + 99 of each stored value: the smallest position whose value is at
// least the stored value, except that 937 reads as position 83.
constexpr std::array<quint8, ValueCount> makePositionOfValue()
{
    std::array<quint8, ValueCount> table{};
    for (int value = 0; value < ValueCount; ++value) {
        const int entry = (value * (PositionCount - 1) + ValueCount - 1) / ValueCount - 1;
        table[value] = quint8(entry < 0 ? 0 : entry > 2 * MaxPosition ? 2 * MaxPosition : entry);
    }
    table[937] = 182;
    return table;
}

// Sixteen times the stored value of each position + 100: the nearest integer
// to index × 16384 / 200, the last one kept below 16384.
constexpr std::array<qint16, PositionCount> makeValueOfPosition()
{
    std::array<qint16, PositionCount> table{};
    for (int index = 0; index < PositionCount; ++index)
        table[index] = qint16((2 * index * 16384 + (PositionCount - 1)) / (2 * (PositionCount - 1)));
    table[PositionCount - 1] = 16383;
    return table;
}

inline constexpr std::array<quint8, ValueCount> kPositionOfValue = makePositionOfValue();
inline constexpr std::array<qint16, PositionCount> kValueOfPosition = makeValueOfPosition();

} // namespace finetune
} // namespace kez::ted::data
