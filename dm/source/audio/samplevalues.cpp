/*
 * Moves PCM samples between little-endian bytes and signed values, and changes their bit width as
 * doubles, so that scaling, dither and limiting come before the truncation on writing.
 */
#include "samplevalues.h"

#include "dither.h"

#include <algorithm>
#include <cmath>

namespace kez::dman::audio {

qint64 readSample(etc::FileBackedArray<quint8> &array, qint64 offset, int bytes, int bits)
{
    quint64 value = 0;
    for (int i = std::min(bytes, 8) - 1; i >= 0; --i)
        value = (value << 8) | array.value(offset + i);
    if (bits == 8)
        return qint64(value) - 128;
    // Sign extension: at 16 bits, 0xFFFE is 65534 and becomes 65534 - 65536 = -2.
    if (bits > 0 && bits < 64 && (value >> (bits - 1)) & 1)
        return qint64(value) - (qint64(1) << bits);
    return qint64(value);
}

void writeSample(etc::FileBackedArray<quint8> &array, qint64 offset, double value, int bytes, int bits)
{
    // Far beyond any sample width; keeps the conversion to an integer defined.
    constexpr double Bound = 4.6e18;
    qint64 stored = std::isnan(value) ? 0 : qint64(std::clamp(value, -Bound, Bound));
    if (bits == 8)
        stored += 128;
    for (int i = 0; i < std::min(bytes, 8); ++i)
        array.at(offset + i) = quint8(quint64(stored) >> (8 * i));
}

double widenSample(qint64 value, int fromBits, int toBits)
{
    return double(value) * std::ldexp(1.0, toBits - fromBits);
}

double narrowSample(qint64 value, int fromBits, int toBits)
{
    // Needs fromBits >= toBits, as a negative shift is undefined. The shift rounds downward: 300
    // by 8 bits gives 1, -1 stays -1.
    return double(value >> (fromBits - toBits)) + (nextDitherValue() / 32767.0 - 0.5);
}

double limitToWidth(double value, int bits)
{
    // 16 bits give -32768 to 32767.
    const double largest = std::ldexp(1.0, bits - 1) - 1;
    return std::clamp(value, -largest - 1, largest);
}

} // namespace kez::dman::audio
