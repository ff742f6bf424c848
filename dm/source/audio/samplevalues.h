#pragma once

#include "filebackedarray.h"

namespace kez::dman::audio {

// PCM sample values in byte arrays over WAV files. A sample of `bits` bits
// takes `bytes` bytes, little-endian; 8-bit samples are unsigned with 128
// for silence, wider ones two's complement. Values are signed either way.

// The sample at byte `offset`.
qint64 readSample(etc::FileBackedArray<quint8> &array, qint64 offset, int bytes, int bits);
// Stores `value`, truncated toward zero, at byte `offset`.
void writeSample(etc::FileBackedArray<quint8> &array, qint64 offset, double value, int bytes, int bits);
// value * 2^(toBits - fromBits).
double widenSample(qint64 value, int fromBits, int toBits);
// value shifted right by fromBits - toBits, plus a dither term in -0.5 .. 0.5.
double narrowSample(qint64 value, int fromBits, int toBits);
// `value` limited to the range of a `bits`-bit sample.
double limitToWidth(double value, int bits);

} // namespace kez::dman::audio
