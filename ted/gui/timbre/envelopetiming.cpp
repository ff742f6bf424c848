/*
 * Turns envelope levels and rates into segment durations. segmentSeconds compares two amplitudes,
 * picks the rising or the falling rate code, and divides the distance, linear or logarithmic, by
 * the speed that code gives; levelToAmplitude supplies such amplitudes from graph levels. The
 * functions keep no state and share only constant tables.
 */
#include "envelopetiming.h"

#include <array>
#include <cmath>

namespace kez::ted::gui {

namespace {

// Amplitude of exponent n: base(n) + mantissa × step(n).
constexpr std::array<uint, 8> kEnvelopeAmplitudeBase = {0, 256, 528, 1072, 2160, 4336, 8688, 17392};
constexpr std::array<uint, 8> kEnvelopeAmplitudeStep = {16, 16, 32, 64, 128, 256, 512, 1024};

constexpr uint kEnvelopeFastestCode = 0xFF;

uint envelopeBits(uint value, int low, int count)
{
    return (value >> low) & ((1u << count) - 1);
}

// A rate code from exponent and mantissa; a mantissa of 0 counts as 1.
uint envelopeRateCode(uint exponent, uint mantissa)
{
    // This keeps code 0 from arising, whose increment of 0 segmentSeconds would divide by.
    return (exponent << 4) | (mantissa == 0 ? 1 : mantissa);
}

} // namespace

uint levelToAmplitude(uint level)
{
    uint exponent = 0;
    uint mantissa = 0;
    // Groups 1 to 5 select exponents 3 to 7, then the modulo wraps: level 12287 has group 5 and
    // mantissa 15, giving 17392 + 15 × 1024 = 32752, while 12288 has group 6, exponent 0 and
    // mantissa 0, giving 0.
    if (const uint group = envelopeBits(level, 11, 3); group != 0) {
        exponent = (group + 2) % 8;
        mantissa = envelopeBits(level, 7, 4);
    } else if (envelopeBits(level, 10, 1)) {
        exponent = 2;
        mantissa = envelopeBits(level, 6, 4);
    } else {
        exponent = envelopeBits(level, 9, 1);
        mantissa = envelopeBits(level, 5, 4);
    }
    return kEnvelopeAmplitudeBase[exponent] + mantissa * kEnvelopeAmplitudeStep[exponent];
}

double amplitudeToFraction(uint amplitude)
{
    return amplitude / 32767.0;
}

uint risingRateCode(uint rate)
{
    const uint high = envelopeBits(rate, 6, 4);
    if (high == 15)
        return kEnvelopeFastestCode;
    // Rate 500 has high 7 and mantissa 13, so its code is 0x8D, which riseIncrement turns into 29
    // × 128 + 127 = 3839.
    if (high != 0)
        return envelopeRateCode(high + 1, envelopeBits(rate, 2, 4));
    return envelopeRateCode(envelopeBits(rate, 5, 1), envelopeBits(rate, 1, 4));
}

uint fallingRateCode(uint rate)
{
    // Falling exponents are high + 2, so 14 would already need a fifth bit; rising ones, high + 1,
    // get there only at 15.
    const uint high = envelopeBits(rate, 6, 4);
    if (high >= 14)
        return kEnvelopeFastestCode;
    if (high != 0)
        return envelopeRateCode(high + 2, envelopeBits(rate, 2, 4));
    if (envelopeBits(rate, 5, 1))
        return envelopeRateCode(2, envelopeBits(rate, 1, 4));
    return envelopeRateCode(envelopeBits(rate, 4, 1), envelopeBits(rate, 0, 4));
}

uint riseIncrement(uint code)
{
    const uint exponent = envelopeBits(code, 4, 4);
    const uint mantissa = envelopeBits(code, 0, 4);
    if (exponent == 0)
        return mantissa;
    if (exponent == 1)
        return mantissa + 16;
    // The mantissa shifted up, with all shifted-in low bits set.
    const uint power = 1u << (exponent - 1);
    return (mantissa + 16) * power + (power - 1);
}

double decayCoefficient(uint code)
{
    const uint exponent = envelopeBits(code, 4, 4);
    const uint mantissa = envelopeBits(code, 0, 4);
    const double unit = std::ldexp(1.0, -21);
    if (exponent == 0)
        return 4.0 * mantissa * unit;
    return std::ldexp(1.0, int(exponent) + 1) * (mantissa + 16) * unit;
}

double segmentSeconds(uint from, uint to, uint rate)
{
    // Amplitudes are 15 bits wide.
    from = envelopeBits(from, 0, 15);
    to = envelopeBits(to, 0, 15);
    if (from <= to) {
        const uint increment = riseIncrement(risingRateCode(rate));
        return double(to - from) / (increment * EnvelopeSampleRate * 0.00390625);
    }
    // Only from > to reaches this point, so from is not 0 and can be divided by.
    const double k = decayCoefficient(fallingRateCode(rate));
    // Down to 0 the generator stops at 1/4096 of the whole-number ratio.
    const double ratio = to != 0 ? (to / 32767.0) / (from / 32767.0) : (32767 / from) * 0.000244140625;
    // After n samples the ratio is (1 - k / 16) to the power n; solving for n gives samples, and
    // the sample rate makes them seconds.
    return std::log(ratio) / std::log(1.0 - k * 0.0625) / EnvelopeSampleRate;
}

} // namespace kez::ted::gui
