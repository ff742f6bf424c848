#pragma once

#include "conversioncontrol.h"

#include <QByteArray>
#include <QObject>

namespace kez::dman::audio {

struct WavInfo;
class LagrangeCoefficients;

// Changes the sampling rate of a 16-bit stereo WAV file: a band-limiting
// low-pass when the rate goes down, Lagrange interpolation at a fractional
// read position, a low-pass when the rate goes up, clipping to 16 bits and a
// canonical output header. The input's channels live in work files of single
// precision (in a memory-backed folder when it has room); the output is made
// from them in one pass, so files of any length convert in bounded memory.
//
// The caller creates it on the heap and runs convert() once in its own thread;
// cancel() and suspendChangeRequired() may come from any thread through
// direct connections.
class SamplingFormatConverter : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxTaps = 1024;

    explicit SamplingFormatConverter(QObject *parent = nullptr);
    ~SamplingFormatConverter() override;

    // Converts `inPath` to `outRate` with `taps` interpolation points (even,
    // at most MaxTaps) into `outPath`, which is written only at the end.
    // Returns a WaveConverter::Result: 0 done, 3 or 4 for the input, 5 when a
    // work file or the output cannot be made, sized, read or written, 6 for
    // an output rate of 0 or below or an unusable number of taps.
    // Throws CommandErrorCode::Cancelled once cancelled; no output then exists.
    int convert(const QString &inPath, const QString &outPath, int taps, int outRate);

public Q_SLOTS:
    void cancel();
    void suspendChangeRequired(bool suspended);

Q_SIGNALS:
    // The fraction 0..1 of the whole conversion; it never runs back.
    void progress(double fraction);

private:
    struct Plan;
    struct Work;
    struct PhaseSpan;

    // Reports progress within `phase` unless counter (the low 16 bits of a
    // loop index) is non-zero, waits while suspended, throws when cancelled.
    void emitProgress(unsigned phase, double fraction, quint16 counter = 0);
    // Progress of a loop that runs the phases of `span` as one.
    void emitSpanProgress(PhaseSpan &span, double fraction, quint16 counter);
    void finishSpan(PhaseSpan &span);
    int readChannels(const QString &inPath, const WavInfo &info, Work &work, const Plan &plan);
    int resampleToOutput(const QString &outPath, Work &work, const Plan &plan);
    static void interpolateFrame(Work &work, const Plan &plan, LagrangeCoefficients &lagrange, double position,
                                 double &left, double &right);

    ConversionControl m_control;
    QByteArray m_ioBuffer; // block buffer for file copies
};

} // namespace kez::dman::audio
