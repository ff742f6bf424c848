#pragma once

#include "filebackedarray.h"

namespace kez::dman::audio {

// A second-order low-pass section (the audio-EQ cookbook form), run in direct
// form I. It keeps no history between calls: each call starts from silence.
class BiquadLowPassFilter
{
public:
    // Sampling rate, cut-off frequency and quality factor.
    void setLowPass(double fs, double fc, double q);

    // Filters elements 0 .. count - 1 of `in` into `out`; returns count.
    qint64 process(etc::FileBackedArray<double> &in, etc::FileBackedArray<double> &out, qint64 count) const;

    // One running section over consecutive samples, for callers that stream.
    class Runner
    {
    public:
        explicit Runner(const BiquadLowPassFilter &filter);
        double operator()(double in)
        {
            const double out = m_c0 * in + m_c1 * m_x1 + m_c2 * m_x2 - m_c3 * m_y1 - m_c4 * m_y2;
            m_x2 = m_x1;
            m_x1 = in;
            m_y2 = m_y1;
            m_y1 = out;
            return out;
        }

    private:
        double m_c0, m_c1, m_c2, m_c3, m_c4;
        double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
    };

private:
    double m_a0 = 0;
    double m_a1 = 0;
    double m_a2 = 0;
    double m_b0 = 0;
    double m_b1 = 0;
    double m_b2 = 0;
};

} // namespace kez::dman::audio
