#include "samplingformatconverter.h"

#include "audiologging.h"
#include "biquadlowpassfilter.h"
#include "commanderrorcode.h"
#include "filebackedarray.h"
#include "lagrangecoefficients.h"
#include "safesave.h"
#include "wavfile.h"
#include "workfolder.h"

#include <QFile>
#include <QIODevice>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace kez::dman::audio {

namespace {

constexpr int IoBufferSize = 1024 * 1024;
// Elements per work-file page: large pages move the signals in few system calls.
constexpr qint64 WorkPageSize = 16 * 1024;
static_assert(WorkPageSize >= SamplingFormatConverter::MaxTaps, "an interpolation window fits a page");
// Work files and output hold samples as this machine stores them.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "WAV samples are little-endian");
constexpr double ButterworthQ = 0.7071067811865475;
// Loops that run several phases report progress every this many frames.
constexpr qint64 SpanReportInterval = 8192;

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

// Fills a work file from its start in page-sized writes: a signal written
// once, front to back, needs no page read before it is written.
class SequentialSampleWriter
{
public:
    explicit SequentialSampleWriter(QIODevice *device)
        : m_device(device)
    {
        m_block.reserve(size_t(WorkPageSize));
        m_ok = m_device && m_device->seek(0);
    }

    void put(float sample)
    {
        m_block.push_back(sample);
        if (qint64(m_block.size()) == WorkPageSize)
            writeBlock();
    }
    // Writes what is left; false when a write failed.
    bool finish()
    {
        writeBlock();
        return m_ok;
    }

private:
    void writeBlock()
    {
        const qint64 bytes = qint64(m_block.size() * sizeof(float));
        if (m_ok && bytes > 0)
            m_ok = m_device->write(reinterpret_cast<const char *>(m_block.data()), bytes) == bytes;
        m_block.clear();
    }

    QIODevice *m_device;
    std::vector<float> m_block;
    bool m_ok = false;
};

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
    }

    qint64 frames;   // input frames
    int inRate;
    int outRate;
    int taps;
    int half;
    double ratio;    // input frames per output frame
    qint64 expected = 0; // the output frame count the ratio gives
    qint64 outFrames = 0;
};

// The work files of one conversion: both channels of the input, band-limited
// when the rate goes down and rounded to single precision, with `half` zeros
// on either side so that the interpolation window never leaves them. Single
// precision holds them exactly, at half the bytes of doubles.
struct SamplingFormatConverter::Work
{
    explicit Work(const Plan &plan)
        : length(plan.taps + plan.frames)
        , folder(WorkFolder::forBytes(2 * qint64(sizeof(float)) * length))
        , p(WorkPageSize, folder)
        , q(WorkPageSize, folder)
    {
    }

    bool create()
    {
        p.resize(length);
        q.resize(length);
        return !failed();
    }

    bool failed() const { return p.hasError() || q.hasError(); }

    qint64 length;
    QString folder;
    etc::FileBackedArray<float> p;
    etc::FileBackedArray<float> q;
};

// Several phases run as one loop: reports each phase's end as the loop passes it.
struct SamplingFormatConverter::PhaseSpan
{
    unsigned first;
    unsigned last;
    unsigned current;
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

void SamplingFormatConverter::emitSpanProgress(PhaseSpan &span, double fraction, quint16 counter)
{
    double weights = 0;
    for (unsigned phase = span.first; phase <= span.last; ++phase)
        weights += PhaseShares[phase].weight;
    const double bounded = fraction >= 0 ? std::min(fraction, 1.0) : 0.0;
    const double percent = PhaseShares[span.first].offset + bounded * weights;
    while (span.current < span.last
           && percent >= PhaseShares[span.current].offset + PhaseShares[span.current].weight) {
        emitProgress(span.current, 1.0);
        ++span.current;
    }
    const PhaseShare &share = PhaseShares[span.current];
    emitProgress(span.current, (percent - share.offset) / share.weight, counter);
}

void SamplingFormatConverter::finishSpan(PhaseSpan &span)
{
    for (; span.current <= span.last; ++span.current)
        emitProgress(span.current, 1.0);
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
    Work work(plan);
    if (!work.create())
        return WaveConverter::CannotWriteOutput;
    emitProgress(SetUp, 1.0);

    qCDebug(lcAudio) << "(2) data read & band limit";
    const int input = readChannels(inPath, info, work, plan);
    if (input != WaveConverter::Done)
        return input;
    if (!work.p.flush() || !work.q.flush())
        return WaveConverter::CannotWriteOutput;

    qCDebug(lcAudio) << "(3) interpolation, lpf 2 and output file write";
    return resampleToOutput(outPath, work, plan);
}

// Reads the input's frames a block at a time into both channels: band-limited
// to the output rate's Nyquist frequency when the rate goes down, rounded to
// single precision, between `half` zeros on either side. Frames the file
// lacks read as silence.
int SamplingFormatConverter::readChannels(const QString &inPath, const WavInfo &info, Work &work, const Plan &plan)
{
    QFile input(inPath);
    if (!input.open(QIODevice::ReadOnly) || !input.seek(info.dataStart))
        return WaveConverter::CannotOpenInput;
    const bool downsampling = plan.ratio > 1;
    BiquadLowPassFilter filter;
    if (downsampling)
        filter.setLowPass(plan.inRate, plan.outRate * 0.5, ButterworthQ);
    BiquadLowPassFilter::Runner left(filter);
    BiquadLowPassFilter::Runner right(filter);
    SequentialSampleWriter p(work.p.device());
    SequentialSampleWriter q(work.q.device());
    for (qint64 j = 0; j < plan.half; ++j) {
        p.put(0);
        q.put(0);
    }
    PhaseSpan span{ReadInput, ZeroExtension, ReadInput};
    qint64 i = 0;
    const auto take = [&](qint16 leftSample, qint16 rightSample) {
        p.put(float(downsampling ? left(leftSample) : leftSample));
        q.put(float(downsampling ? right(rightSample) : rightSample));
        emitSpanProgress(span, fractionOf(i, plan.frames), quint16(i % SpanReportInterval));
        ++i;
    };
    // The sample bytes to read: the data, at most the frames' room.
    const qint64 total = std::min(qint64(info.dataEnd) - info.dataStart + 1, 4 * plan.frames);
    const auto *block = reinterpret_cast<const qint16 *>(m_ioBuffer.constData());
    for (qint64 copied = 0; copied < total && i < plan.frames;) {
        const qint64 wanted = std::min<qint64>(total - copied, m_ioBuffer.size());
        const qint64 got = input.read(m_ioBuffer.data(), wanted);
        if (got < 0)
            return WaveConverter::CannotOpenInput;
        copied += got;
        // A frame cut short by the end of the file ends in zeros.
        const qint64 frameBytes = (got + 3) / 4 * 4;
        std::fill(m_ioBuffer.data() + got, m_ioBuffer.data() + frameBytes, '\0');
        for (qint64 f = 0; f < frameBytes / 4 && i < plan.frames; ++f)
            take(block[2 * f], block[2 * f + 1]);
        if (got < wanted)
            break;
    }
    // Frames the file lacks are silence.
    while (i < plan.frames)
        take(0, 0);
    for (qint64 j = 0; j < plan.half; ++j) {
        p.put(0);
        q.put(0);
    }
    const bool written = p.finish();
    if (!q.finish() || !written)
        return WaveConverter::CannotWriteOutput;
    finishSpan(span);
    return WaveConverter::Done;
}

// Output frame n from the input frames around position half + n * ratio,
// low-passed below the input's Nyquist frequency when the rate goes up,
// clipped to 16 bits and written beside the output; the file is put in its
// place once complete.
int SamplingFormatConverter::resampleToOutput(const QString &outPath, Work &work, const Plan &plan)
{
    const qint64 dataBytes = 4 * plan.outFrames;
    const QByteArray header = makeWavHeader(quint32(dataBytes), plan.outRate, 16, 2);
    QSaveFile output(outPath);
    if (!output.open(QIODevice::WriteOnly) || !output.resize(header.size() + dataBytes)
        || output.write(header) != header.size())
        return WaveConverter::CannotWriteOutput;
    const bool upsampling = plan.outRate > plan.inRate;
    BiquadLowPassFilter filter;
    if (upsampling)
        filter.setLowPass(plan.outRate, plan.inRate * 0.5, ButterworthQ);
    BiquadLowPassFilter::Runner leftFilter(filter);
    BiquadLowPassFilter::Runner rightFilter(filter);
    LagrangeCoefficients lagrange(plan.taps);
    auto *block = reinterpret_cast<qint16 *>(m_ioBuffer.data());
    const qint64 blockFrames = m_ioBuffer.size() / 4;
    PhaseSpan span{Interpolation, SecondLowPass, Interpolation};
    double position = plan.taps * 0.5;
    qint64 filled = 0;
    for (qint64 n = 0; n < plan.outFrames; ++n) {
        double left = 0;
        double right = 0;
        // Past the input's end (never, as the frames were counted) the output is silence.
        if (qint64(position) - plan.half < plan.frames)
            interpolateFrame(work, plan, lagrange, position, left, right);
        if (upsampling) {
            left = leftFilter(left);
            right = rightFilter(right);
        }
        block[2 * filled] = clipSample(left);
        block[2 * filled + 1] = clipSample(right);
        if (++filled == blockFrames || n + 1 == plan.outFrames) {
            if (output.write(m_ioBuffer.constData(), 4 * filled) != 4 * filled)
                return WaveConverter::CannotWriteOutput;
            filled = 0;
        }
        position += plan.ratio;
        emitSpanProgress(span, fractionOf(n + 1, plan.outFrames), quint16((n + 1) % SpanReportInterval));
    }
    qCDebug(lcAudio) << "   output sample number =" << plan.outFrames;
    finishSpan(span);
    if (work.failed())
        return WaveConverter::CannotWriteOutput;
    if (!commitCompletely(output))
        return WaveConverter::CannotWriteOutput;
    emitProgress(WriteOutput, 1.0);
    return WaveConverter::Done;
}

// One output frame by Lagrange interpolation at `position`.
void SamplingFormatConverter::interpolateFrame(Work &work, const Plan &plan, LagrangeCoefficients &lagrange,
                                               double position, double &left, double &right)
{
    const qint64 i0 = qint64(position);
    const qint64 step = qint64((position - double(i0)) * LagrangeCoefficients::Steps);
    if (step == 0) {
        left = work.p.value(i0);
        right = work.q.value(i0);
        return;
    }
    const double *c = lagrange.at(int(step));
    const qint64 first = i0 - plan.half + 1;
    const float *p = work.p.values(first, plan.taps);
    const float *q = work.q.values(first, plan.taps);
    for (int j = 0; j < plan.taps; ++j) {
        left += c[j] * p[j];
        right += c[j] * q[j];
    }
}

} // namespace kez::dman::audio
