#include "lagrangecoefficients.h"

namespace kez::dman::audio {

namespace {

// Sets of at most this many coefficients are cached for every step (4 MiB for 8).
constexpr int MaxCachedTaps = 8;

} // namespace

LagrangeCoefficients::LagrangeCoefficients(int taps)
    : m_taps(taps)
    , m_factorials(std::size_t(taps), 1.0)
    , m_scratch(std::size_t(taps))
{
    for (int i = 1; i < taps; ++i)
        m_factorials[std::size_t(i)] = m_factorials[std::size_t(i - 1)] * i;
    if (taps <= MaxCachedTaps) {
        m_cache.resize(std::size_t(Steps) * std::size_t(taps));
        m_cached.resize(std::size_t(Steps));
    }
}

const double *LagrangeCoefficients::at(int step)
{
    const double x = double(step) / Steps;
    if (m_cache.empty()) {
        compute(x, m_scratch.data());
        return m_scratch.data();
    }
    double *set = &m_cache[std::size_t(step) * std::size_t(m_taps)];
    if (!m_cached[std::size_t(step)]) {
        compute(x, set);
        m_cached[std::size_t(step)] = true;
    }
    return set;
}

// Basis polynomial j of node m_j at x:
// (-1)^(N-1-j) * prod_k (x - m_k) / ((N-1-j)! * j! * (x - m_j)).
void LagrangeCoefficients::compute(double x, double *target) const
{
    const int firstNode = -m_taps / 2 + 1;
    double product = 1;
    for (int k = 0; k < m_taps; ++k)
        product *= x - (firstNode + k);
    for (int j = 0; j < m_taps; ++j) {
        const double sign = (m_taps - 1 - j) % 2 == 0 ? 1.0 : -1.0;
        target[j] = sign * product
            / (m_factorials[std::size_t(m_taps - 1 - j)] * m_factorials[std::size_t(j)] * (x - (firstNode + j)));
    }
}

} // namespace kez::dman::audio
