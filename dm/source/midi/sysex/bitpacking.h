#pragma once

#include <QByteArray>

namespace kez::dman::sysex {

// Bytes that `dataLength` 8-bit bytes take as 7-bit groups: 8·L / 7 rounded up.
int packedLength(int dataLength);

// Repacks 8-bit data as a stream of 7-bit bytes, least significant bit first;
// the last group is padded with zero bits.
QByteArray packBits(const QByteArray &data);

// Inverse of packBits: collects `dataLength` bytes from the low 7 bits of the
// packedLength(dataLength) bytes at `offset`, which the caller has checked lie
// inside `packed`.
QByteArray unpackBits(const QByteArray &packed, int offset, int dataLength);

} // namespace kez::dman::sysex
