/*
 * Converts between 8-bit data and 7-bit groups with a small bit accumulator. New bits enter above
 * those still held and finished groups leave from the bottom, so packing and unpacking must keep
 * the same bit order to stay inverses.
 */
#include "bitpacking.h"

#include <QtGlobal>

namespace kez::dman::sysex {

int packedLength(int dataLength)
{
    // Adding 6 before the division rounds up: 7 bytes give 62 / 7 = 8 groups, 1 byte gives 14 / 7
    // = 2.
    return (8 * dataLength + 6) / 7;
}

QByteArray packBits(const QByteArray &data)
{
    QByteArray packed;
    packed.reserve(packedLength(int(data.size())));
    quint32 bits = 0;
    int bitCount = 0;
    for (char byte : data) {
        bits |= quint32(quint8(byte)) << bitCount;
        bitCount += 8;
        // Up to 6 bits can be left from the previous byte, so one byte may complete two groups (6
        // + 8 = 14).
        while (bitCount >= 7) {
            packed.append(char(bits & 0x7F));
            bits >>= 7;
            bitCount -= 7;
        }
    }
    if (bitCount > 0)
        packed.append(char(bits & 0x7F));
    return packed;
}

QByteArray unpackBits(const QByteArray &packed, int offset, int dataLength)
{
    QByteArray data;
    data.reserve(dataLength);
    quint32 bits = 0;
    int bitCount = 0;
    // Running out of input also ends the loop, so a short `packed` yields fewer than `dataLength`
    // bytes.
    for (int i = offset; data.size() < dataLength && i < packed.size(); ++i) {
        bits |= quint32(quint8(packed.at(i)) & 0x7F) << bitCount;
        bitCount += 7;
        if (bitCount >= 8) {
            data.append(char(bits & 0xFF));
            bits >>= 8;
            bitCount -= 8;
        }
    }
    return data;
}

} // namespace kez::dman::sysex
