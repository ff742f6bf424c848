#include "samplingformatconverter.h"

#include "audiologging.h"
#include "biquadlowpassfilter.h"
#include "commanderrorcode.h"
#include "filebackedarray.h"
#include "lagrangecoefficients.h"
#include "safesave.h"
#include "wavfile.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kez::dman::audio {

namespace {

constexpr int IoBufferSize = 1024 * 1024;
// Elements per work-file page: large pages move the signals in few system calls.
constexpr qint64 WorkPageSize = 16 * 1024;
static_assert(WorkPageSize >= SamplingFormatConverter::MaxTaps, "an interpolation window fits a page");
// Work files and output hold samples as this machine stores them.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "WAV samples are little-endian");
constexpr double ButterworthQ = 0.7071067811865475;

enum Phase : unsigned { SetUp, ReadInput, BandLimit, ZeroExtension, Interpolation, SecondLowPass, WriteOutput };

struct PhaseShare
{
    double offset;
    double weight;
};
// Each phase's share of the whole conversion, in percent.
constexpr PhaseShare PhaseShares[] = {{0, 5}, {5, 5}, {10, 10}, {20, 25}, {45, 40}, {85, 10}, {95, 5}};

qint16 clipSample(double value)
{
    if (std::isnan(value))
        return 0;
    if (value > 32767.0)
        return 32767;
    if (value < -32768.0)
        return -32768;
    return qint16(value);
}

double fractionOf(qint64 done, qint64 total)
{
    return total > 0 ? double(done) / double(total) : 1.0;
}

} // namespace

// The sizes of one conversion.
struct SamplingFormatConverter::Plan
{
    Plan(const WavInfo &info, int taps, int outRate)
        : frames(info.dataSize / info.blockAlign)
        , inRate(info.samplingRate)
        , outRate(outRate)
        , taps(taps)
        , half(taps / 2)
        , ratio(double(inRate) / outRate)
    {
        // Far beyond any WAV file's size, the count is only known to be too large.
        const double exact = double(frames) / ratio + 0.5;
        expected = exact < double(std::numeric_limits<qint32>::max()) ? qint64(exact) + 1
                                                                       : std::numeric_limits<qint32>::max();
    }

    // Counts the output frames: frame n stands at input position
    // half + n * ratio, accumulated exactly as the interpolation does it.
    void countOutputFrames()
    {
        double position = taps * 0.5;
        while (qint64(position) - half < frames) {
            position += ratio;
            ++outFrames;
        }
        capacity = std::max({expected, outFrames, frames});
    }

    qint64 frames;   // input frames
    int inRate;
    int outRate;
    int taps;
    int half;
    double ratio;    // input frames per output frame
    qint64 expected = 0; // the output frame count the ratio gives
    qint64 outFrames = 0;
    qint64 capacity = 0;
};

// The work files of one conversion: the input's 16-bit frames, both channels
// with zeros at both ends, and both channels at the output rate.
struct SamplingFormatConverter::Work
{
    bool create(const Plan &plan)
    {
        w.resize(2 * plan.frames);
        p.resize(plan.taps + plan.capacity);
        q.resize(plan.taps + plan.capacity);
        l.resize(plan.capacity);
        r.resize(plan.capacity);
        return !failed();
    }

    bool failed() const { return w.hasError() || p.hasError() || q.hasError() || l.hasError() || r.hasError(); }

    etc::FileBackedArray<qint16> w{WorkPageSize};
    etc::FileBackedArray<double> p{WorkPageSize};
    etc::FileBackedArray<double> q{WorkPageSize};
    etc::FileBackedArray<double> l{WorkPageSize};
    etc::FileBackedArray<double> r{WorkPageSize};
};

SamplingFormatConverter::SamplingFormatConverter(QObject *parent)
    : QObject(parent)
    , m_ioBuffer(IoBufferSize, Qt::Uninitialized)
{
}

SamplingFormatConverter::~SamplingFormatConverter() = default;

void SamplingFormatConverter::cancel()
{
    m_control.setCancelled(true);
}

void SamplingFormatConverter::suspendChangeRequired(bool suspended)
{
    m_control.setSuspended(suspended);
}

void SamplingFormatConverter::emitProgress(unsigned phase, double fraction, quint16 counter)
{
    if (counter != 0)
        return;
    const PhaseShare &share = PhaseShares[std::min<unsigned>(phase, WriteOutput)];
    const double bounded = fraction >= 0 ? std::min(fraction, 1.0) : 0.0;
    emit progress((share.offset + bounded * share.weight) / 100);
    m_control.waitWhileSuspended();
    if (m_control.isCancelled())
        throw comm::CommandErrorCode::Cancelled;
}

int SamplingFormatConverter::convert(const QString &inPath, const QString &outPath, int taps, int outRate)
{
    qCDebug(lcAudio) << "(1) read input wav file" << inPath;
    WavInfo info;
    const int read = readWavInfo(info, inPath);
    if (read != WavReadOk)
        return toWaveConverterResult(read);
    if (outRate <= 0 || taps < 2 || taps > MaxTaps || taps % 2 != 0)
        return WaveConverter::UnsupportedFormat;
    Plan plan(info, taps, outRate);
    qCDebug(lcAudio) << "   expected output sample number =" << plan.expected;
    // An output too large for a WAV header is refused before any work.
    if (!fitsWavSizeFields(4 * plan.expected))
        return WaveConverter::CannotWriteOutput;
    plan.countOutputFrames();
    if (!fitsWavSizeFields(4 * plan.outFrames))
        return WaveConverter::CannotWriteOutput;
    Work work;
    if (!work.create(plan))
        return WaveConverter::CannotWriteOutput;
    emitProgress(SetUp, 1.0);

    qCDebug(lcAudio) << "(2) data read & band limit";
    const int input = readInput(inPath, info, work);
    if (input != WaveConverter::Done)
        return input;
    splitChannels(work, plan);
    extendWithZeros(work, plan);
    if (work.failed())
        return WaveConverter::CannotWriteOutput;

    qCDebug(lcAudio) << "(3) interpolation";
    interpolate(work, plan);
    qCDebug(lcAudio) << "   output sample number =" << plan.outFrames;
    emitProgress(Interpolation, 1.0);
    qCDebug(lcAudio) << "(3.5) lpf 2";
    lowPassOutput(work, plan);

    qCDebug(lcAudio) << "(4) output file write";
    if (work.failed())
        return WaveConverter::CannotWriteOutput;
    return writeOutput(outPath, work, plan);
}

// Copies the input's sample bytes to the 16-bit work file.
int SamplingFormatConverter::readInput(const QString &inPath, const WavInfo &info, Work &work)
{
    QFile input(inPath);
    if (!input.open(QIODevice::ReadOnly) || !input.seek(info.dataStart))
        return WaveConverter::CannotOpenInput;
    const qint64 toEndOfFile = input.size() - info.dataStart;
    const qint64 total = std::min(qint64(info.dataEnd) - info.dataStart + 1, work.w.size() * qint64(sizeof(qint16)));
    QIODevice *target = work.w.device();
    if (!target->seek(0))
        return WaveConverter::CannotWriteOutput;
    qint64 copied = 0;
    while (copied < total) {
        const qint64 got = input.read(m_ioBuffer.data(), std::min<qint64>(total - copied, m_ioBuffer.size()));
        if (got < 0)
            return WaveConverter::CannotOpenInput;
        if (target->write(m_ioBuffer.constData(), got) != got)
            return WaveConverter::CannotWriteOutput;
        copied += got;
        if (got < m_ioBuffer.size())
            break;
        emitProgress(ReadInput, fractionOf(copied, toEndOfFile));
    }
    emitProgress(ReadInput, 1.0);
    return WaveConverter::Done;
}

// Splits the frames into the two channels, band-limited to the output rate's
// Nyquist frequency when the rate goes down.
void SamplingFormatConverter::splitChannels(Work &work, const Plan &plan)
{
    const bool downsampling = plan.ratio > 1;
    BiquadLowPassFilter filter;
    if (downsampling)
        filter.setLowPass(plan.inRate, plan.outRate * 0.5, ButterworthQ);
    BiquadLowPassFilter::Runner left(filter);
    BiquadLowPassFilter::Runner right(filter);
    for (qint64 i = 0; i < plan.frames; ++i) {
        const qint16 *frame = work.w.values(2 * i, 2);
        work.l.at(i) = downsampling ? left(frame[0]) : frame[0];
        work.r.at(i) = downsampling ? right(frame[1]) : frame[1];
        emitProgress(BandLimit, fractionOf(i, plan.frames), quint16(i));
    }
    emitProgress(BandLimit, 1.0);
}

// Places both channels, rounded to single precision, between `half` zeros
// on either side, so that the interpolation window never leaves the arrays.
void SamplingFormatConverter::extendWithZeros(Work &work, const Plan &plan)
{
    for (qint64 j = 0; j < plan.half; ++j) {
        work.p.at(j) = 0;
        work.q.at(j) = 0;
    }
    for (qint64 j = 0; j < plan.frames; ++j) {
        work.p.at(plan.half + j) = double(float(work.l.value(j)));
        work.q.at(plan.half + j) = double(float(work.r.value(j)));
        emitProgress(ZeroExtension, fractionOf(j, plan.frames), quint16(j));
    }
    for (qint64 j = 0; j < plan.half; ++j) {
        work.p.at(plan.half + plan.frames + j) = 0;
        work.q.at(plan.half + plan.frames + j) = 0;
    }
    emitProgress(ZeroExtension, 1.0);
}

// Output frame n from the input frames around position half + n * ratio.
void SamplingFormatConverter::interpolate(Work &work, const Plan &plan)
{
    LagrangeCoefficients lagrange(plan.taps);
    double position = plan.taps * 0.5;
    qint64 n = 0;
    while (qint64(position) - plan.half < plan.frames && n < plan.outFrames) {
        const qint64 i0 = qint64(position);
        const qint64 step = qint64((position - double(i0)) * LagrangeCoefficients::Steps);
        if (step == 0) {
            work.l.at(n) = work.p.value(i0);
            work.r.at(n) = work.q.value(i0);
        } else {
            const double *c = lagrange.at(int(step));
            const qint64 first = i0 - plan.half + 1;
            const double *p = work.p.values(first, plan.taps);
            const double *q = work.q.values(first, plan.taps);
            double left = 0;
            double right = 0;
            for (int j = 0; j < plan.taps; ++j) {
                left += c[j] * p[j];
                right += c[j] * q[j];
            }
            work.l.at(n) = left;
            work.r.at(n) = right;
        }
        position += plan.ratio;
        ++n;
        emitProgress(Interpolation, (position - plan.half) / double(plan.frames), quint16(n));
    }
}

// Removes what lies above the input's Nyquist frequency when the rate goes up.
void SamplingFormatConverter::lowPassOutput(Work &work, const Plan &plan)
{
    if (plan.outRate > plan.inRate) {
        BiquadLowPassFilter filter;
        filter.setLowPass(plan.outRate, plan.inRate * 0.5, ButterworthQ);
        for (int channel = 0; channel < 2; ++channel) {
            etc::FileBackedArray<double> &signal = channel == 0 ? work.l : work.r;
            BiquadLowPassFilter::Runner run(filter);
            for (qint64 i = 0; i < plan.outFrames; ++i) {
                double &sample = signal.at(i);
                sample = run(sample);
                emitProgress(SecondLowPass, 0.5 * channel + fractionOf(i, plan.outFrames) * 0.5, quint16(i));
            }
        }
    }
    emitProgress(SecondLowPass, 1.0);
}

// Writes the header and the output frames, clipped to 16 bits, beside the
// output and puts the file in its place once complete.
int SamplingFormatConverter::writeOutput(const QString &outPath, Work &work, const Plan &plan)
{
    const qint64 dataBytes = 4 * plan.outFrames;
    const QByteArray header = makeWavHeader(quint32(dataBytes), plan.outRate, 16, 2);
    QSaveFile output(outPath);
    if (!output.open(QIODevice::WriteOnly) || !output.resize(header.size() + dataBytes)
        || output.write(header) != header.size())
        return WaveConverter::CannotWriteOutput;
    auto *block = reinterpret_cast<qint16 *>(m_ioBuffer.data());
    const qint64 blockFrames = m_ioBuffer.size() / 4;
    qint64 filled = 0;
    for (qint64 i = 0; i < plan.outFrames; ++i) {
        block[2 * filled] = clipSample(work.l.value(i));
        block[2 * filled + 1] = clipSample(work.r.value(i));
        if (++filled == blockFrames || i + 1 == plan.outFrames) {
            if (output.write(m_ioBuffer.constData(), 4 * filled) != 4 * filled)
                return WaveConverter::CannotWriteOutput;
            filled = 0;
        }
        emitProgress(WriteOutput, fractionOf(i, plan.outFrames), quint16(i));
    }
    if (work.failed())
        return WaveConverter::CannotWriteOutput;
    emitProgress(WriteOutput, 1.0);
    if (!commitCompletely(output))
        return WaveConverter::CannotWriteOutput;
    return WaveConverter::Done;
}

} // namespace kez::dman::audio
