#pragma once

#include <QtGlobal>

// The instrument's step envelope generator as plain functions: a 15-bit
// amplitude updated once per sample at EnvelopeSampleRate, rising linearly by
// a fixed increment per sample and falling exponentially by a fixed factor per
// sample. Every argument is taken by its bits, so no value is out of range.
namespace kez::ted::gui {

constexpr double EnvelopeSampleRate = 42819.0;
// Full scale of the graph level; the amplitude it gives.
constexpr uint EnvelopeMaxLevel = 12287;
constexpr uint EnvelopeMaxAmplitude = 32752;

// The 15-bit amplitude (0 to 32752) of a graph level. Levels from 12288 wrap
// to small amplitudes, as on the instrument.
uint levelToAmplitude(uint level);
// The amplitude divided by 32767.
double amplitudeToFraction(uint amplitude);

// The 8-bit rate codes (exponent in the high, mantissa in the low four bits)
// of a 10-bit rate value, for a rising and for a falling segment.
uint risingRateCode(uint rate);
uint fallingRateCode(uint rate);
// The rise per sample of a rate code, in 1/256 amplitude units.
uint riseIncrement(uint code);
// The decay coefficient k of a rate code: the amplitude is multiplied by
// (1 - k / 16) per sample.
double decayCoefficient(uint code);

// The duration of the segment from amplitude `from` to amplitude `to` whose
// target step has the rate value `rate`; 0 when the amplitudes are equal.
// Amplitudes are taken by their low 15 bits.
double segmentSeconds(uint from, uint to, uint rate);

} // namespace kez::ted::gui
