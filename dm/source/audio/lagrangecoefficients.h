#pragma once

#include <cstddef>
#include <vector>

namespace kez::dman::audio {

// Coefficients of Lagrange interpolation through `taps` equally spaced
// points (nodes -taps/2 + 1 .. taps/2) at fractions that are multiples of
// 1 / Steps. Each conversion keeps its own; small sets are cached per step.
class LagrangeCoefficients
{
public:
    static constexpr int Steps = 65535;

    explicit LagrangeCoefficients(int taps);

    // The `taps` coefficients at x = step / Steps, 0 < step < Steps.
    const double *at(int step);

private:
    void compute(double x, double *target) const;

    int m_taps;
    std::vector<double> m_factorials;
    std::vector<double> m_cache; // Steps sets of taps coefficients, when small enough
    std::vector<bool> m_cached;
    std::vector<double> m_scratch;
};

} // namespace kez::dman::audio
