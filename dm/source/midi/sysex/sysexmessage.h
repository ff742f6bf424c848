#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace kez::dman::sysex {

// MIDI manufacturer id written at offset 1 of every message.
constexpr quint8 manufacturerId = 0x7D;

// Message kinds, the byte at offset 5.
namespace MsgKind {
enum : int {
    IPR = 0,
    IPS = 1,
    HBR = 4,
    HBS = 5,
    SBS = 8,
    EXI = 9,
    ACK = 10,
    RJC = 11,
    ESS = 13,
    EBS = 14,
    ERR = 15
};
} // namespace MsgKind

// Offsets and fixed bytes of the frame.
constexpr int KindOffset = 5;
constexpr int BodyOffset = 6;
// A parameter message (IPR, IPS) names its parameter with a 14-bit id here.
constexpr int ParameterIdOffset = 18;
constexpr quint8 ParameterIdBits = 14;
constexpr char SysExStart = char(0xF0);
constexpr char SysExEnd = char(0xF7);

// Bytes an N-bit number takes on the wire: N / 7 rounded up.
int bit2byteLength(quint8 bitWidth);

// Appends an N-bit number as 7-bit groups, least significant group first.
// Widths below 32 mask the value to its low N bits; width 0 appends nothing.
void appendValue(QByteArray &msg, quint8 bitWidth, quint32 value);

// Reads an N-bit number written by appendValue from `offset` on. Top bits of the
// bytes are ignored and the result is not masked to N bits. Empty when the number
// would reach past the end of `msg` (or `offset` is negative).
std::optional<int> readValue(const QByteArray &msg, int offset, quint8 bitWidth);

// The parameter id of a parameter message; empty for a message too short to hold it.
std::optional<int> parameterIdOf(const QByteArray &msg);

// The kind byte at offset 5. Throws msg_error 1 for a message of 5 bytes or fewer.
int messageKind(const QByteArray &msg);

} // namespace kez::dman::sysex
