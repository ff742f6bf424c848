/*
 * Reads and writes the numbers of a message as 7-bit groups, lowest first, and picks out its kind
 * and parameter id. For example, 300 at 14 bits is written as 2C 02.
 */
#include "sysexmessage.h"

#include "msgerror.h"

namespace kez::dman::sysex {

int bit2byteLength(quint8 bitWidth)
{
    return bitWidth / 7 + (bitWidth % 7 != 0 ? 1 : 0);
}

void appendValue(QByteArray &msg, quint8 bitWidth, quint32 value)
{
    // Shifting a 32-bit value by 32 is undefined, so the full width skips the mask.
    if (bitWidth < 32)
        value &= (quint32(1) << bitWidth) - 1;
    const int count = bit2byteLength(bitWidth);
    for (int i = 0; i < count; ++i) {
        const int shift = 7 * i;
        // Groups beyond bit 31 are written as zero, for the same reason.
        msg.append(char(shift < 32 ? (value >> shift) & 0x7F : 0));
    }
}

std::optional<int> readValue(const QByteArray &msg, int offset, quint8 bitWidth)
{
    const int count = bit2byteLength(bitWidth);
    // Subtracting `count` from the size also rejects a message shorter than the number, as the
    // limit is then negative.
    if (offset < 0 || offset > msg.size() - count)
        return std::nullopt;
    quint32 value = 0;
    for (int i = 0; i < count; ++i) {
        const int shift = 7 * i;
        if (shift < 32)
            value |= quint32(quint8(msg.at(offset + i)) & 0x7F) << shift;
    }
    // A 32-bit number with its top bit set comes out negative; casting back to quint32, as
    // HBSDecoder does, restores it.
    return int(value);
}

std::optional<int> parameterIdOf(const QByteArray &msg)
{
    return readValue(msg, ParameterIdOffset, ParameterIdBits);
}

int messageKind(const QByteArray &msg)
{
    if (msg.size() <= KindOffset)
        throw msg_error{msg_error::Malformed};
    return quint8(msg.at(KindOffset));
}

} // namespace kez::dman::sysex
