/*
 * Computes second-order low-pass coefficients and runs them over file-backed samples. A Runner
 * takes its coefficients when built, so setLowPass has to come first.
 */
#include "biquadlowpassfilter.h"

#include <cmath>

namespace kez::dman::audio {

void BiquadLowPassFilter::setLowPass(double fs, double fc, double q)
{
    const double w0 = 6.283185307179586 * fc / fs;
    const double alpha = std::sin(w0) / (2 * q);
    const double cosW0 = std::cos(w0);
    // The b and a terms both sum to 2 - 2 * cosW0, so a constant level passes unchanged.
    m_b0 = (1 - cosW0) / 2;
    m_b1 = 1 - cosW0;
    m_b2 = (1 - cosW0) / 2;
    m_a0 = 1 + alpha;
    m_a1 = -2 * cosW0;
    m_a2 = 1 - alpha;
}

qint64 BiquadLowPassFilter::process(etc::FileBackedArray<double> &in, etc::FileBackedArray<double> &out,
                                    qint64 count) const
{
    Runner run(*this);
    for (qint64 i = 0; i < count; ++i)
        out.at(i) = run(in.value(i));
    return count;
}

// Dividing by m_a0 once here spares the division per sample.
BiquadLowPassFilter::Runner::Runner(const BiquadLowPassFilter &filter)
    : m_c0(filter.m_b0 / filter.m_a0)
    , m_c1(filter.m_b1 / filter.m_a0)
    , m_c2(filter.m_b2 / filter.m_a0)
    , m_c3(filter.m_a1 / filter.m_a0)
    , m_c4(filter.m_a2 / filter.m_a0)
{
}

} // namespace kez::dman::audio
