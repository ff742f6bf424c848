/*
 * Transforms one WAV file into another, one property per call, and reports the outcome as a
 * Result. Bit depth, mono to stereo and normalisation share a path: read the header, decide
 * whether there is work, open both files, size the output behind a new header, then move sample by
 * sample through file-backed arrays and flush them. Truncation and header rewriting use one block
 * copy instead, and a sampling-rate change is handed to a separate resampler. The sample loops
 * report progress, pause and notice a cancellation only at checkpoints, which run in the
 * converting thread.
 */
#include "waveconverter.h"

#include "commanderrorcode.h"
#include "filebackedarray.h"
#include "samplevalues.h"
#include "samplingformatconverter.h"
#include "wavfile.h"

#include <QFile>

#include <memory>

namespace kez::dman::audio {

namespace {

using ByteArray = etc::FileBackedArray<quint8>;

// The loops test the input offset itself, so the distance depends on the sample size: 24-bit
// samples step by 3 bytes and meet only every third multiple. An input that ends before its first
// multiple runs through without a checkpoint.
constexpr qint64 CheckpointInterval = 1024 * 1024; // progress at input offsets that are multiples of this
constexpr qint64 CopyBlockSize = 100 * 1024;
constexpr qint64 PageBytes = 64 * 1024;
constexpr int ResamplerTaps = 8;
constexpr double MaxNormalizeGain = 3.5;

// Rounds up to whole bytes: 12 bits take (12 + 7) / 8 = 2 bytes.
int bytesPerSample(int bits)
{
    return (bits + 7) / 8;
}

bool isSupportedDepth(int bits)
{
    return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Opens the input for reading and writing, and the output, emptied, likewise.
WaveConverter::Result openFiles(QFile &input, QFile &output)
{
    if (!input.open(QIODevice::ReadWrite))
        return WaveConverter::CannotOpenInput;
    if (!output.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        // The caller gets either both files open or neither.
        input.close();
        return WaveConverter::CannotWriteOutput;
    }
    return WaveConverter::Done;
}

// Sizes the output for its header and `dataBytes` (and a pad byte after odd
// data) and writes the header; false when it cannot.
bool prepareOutput(QFile &output, const QByteArray &header, qint64 dataBytes)
{
    // The size test comes first, so data too long for the header's fields fails before the file is
    // touched. Five data bytes behind a 44-byte header give 44 + 5 + 1 = 50 bytes; resizing fills
    // the new bytes with zeros, which makes the pad byte zero. The flush lets a failed header
    // write show here, as a buffered write can succeed without reaching the disk.
    return fitsWavSizeFields(dataBytes) && output.resize(header.size() + dataBytes + (dataBytes & 1))
        && output.seek(0) && output.write(header) == header.size() && output.flush();
}

[[noreturn]] void throwFileWriteError()
{
    throw comm::CommandErrorCode::FileWriteError;
}

WaveConverter::Result readHeader(WavInfo &info, const QString &path)
{
    return toWaveConverterResult(readWavInfo(info, path));
}

// The two files of a sample-wise operation with byte arrays over them.
struct SampleFiles
{
    SampleFiles(const QString &in, const QString &out)
        : input(in)
        , output(out)
    {
    }

    // The constructor only names the files, while the arrays already point at them: this has to
    // return Done before either array is used.
    WaveConverter::Result open() { return openFiles(input, output); }

    // Sizes the output and writes its header; throws when it cannot.
    void prepareOutputOrThrow(const QByteArray &header, qint64 dataBytes)
    {
        if (!prepareOutput(output, header, dataBytes))
            throwFileWriteError();
    }

    // Writes back both arrays; a file that failed on the way fails the operation.
    void flushOrThrow()
    {
        // Kept in a variable so that a failure here does not skip the flush of the target.
        const bool sourceOk = source.flush();
        if (!target.flush() || !sourceOk)
            throwFileWriteError();
    }

    QFile input;
    QFile output;
    // Declared after the files: written back before the files close.
    ByteArray source{&input, PageBytes};
    ByteArray target{&output, PageBytes};
};

// The end (exclusive) of the whole samples of the stored data.
qint64 samplesEnd(const WavInfo &info)
{
    // Added in 64 bits, so that the end of data near the 4 GiB limit does not wrap.
    return qint64(info.dataStart) + info.dataSize;
}

} // namespace

WaveConverter::WaveConverter(QObject *parent)
    : QObject(parent)
{
}

WaveConverter::~WaveConverter() = default;

// Sets the flag that reachCheckpoint() reads. A sampling-rate conversion has no such checkpoints;
// it is stopped through the signal given to setCancelSource().
void WaveConverter::setCancelled(bool cancelled)
{
    m_control.setCancelled(cancelled);
}

bool WaveConverter::isCancelled() const
{
    return m_control.isCancelled();
}

bool WaveConverter::isSuspended() const
{
    return m_control.isSuspended();
}

void WaveConverter::suspendChangeRequired(bool suspended)
{
    m_control.setSuspended(suspended);
}

// Only stored here: convertSamplingRate() makes the connection, so a source set during a
// conversion counts from the next one.
void WaveConverter::setCancelSource(QObject *sender, const char *signal)
{
    m_cancelSource = {sender, QByteArray(signal)};
}

void WaveConverter::setSuspendSource(QObject *sender, const char *signal)
{
    m_suspendSource = {sender, QByteArray(signal)};
}

// `member` needs the form that SLOT() or SIGNAL() writes. The receiver runs in the thread that
// emits, so a slow one holds up the conversion.
QMetaObject::Connection WaveConverter::connectProgress(QObject *receiver, const char *member)
{
    return connect(this, SIGNAL(progress(double)), receiver, member, Qt::DirectConnection);
}

bool WaveConverter::reachCheckpoint(double fraction)
{
    // The order matters: a listener may suspend or cancel from within this signal, and the flag is
    // read last, so a cancellation made there or during the pause takes effect at this checkpoint.
    emit progress(fraction);
    m_control.waitWhileSuspended();
    return !m_control.isCancelled();
}

WaveConverter::Result WaveConverter::convertBitDepth(const QString &in, const QString &out, int targetBits)
{
    WavInfo info;
    // Done is 0, so every other outcome counts as true here and ends the operation.
    if (const Result read = readHeader(info, in))
        return read;
    // Decided before any file is opened for writing: with nothing to do, the output stays as it
    // was.
    if (targetBits == info.bitsPerSample)
        return NothingToDo;
    if (!isSupportedDepth(info.bitsPerSample) || !isSupportedDepth(targetBits))
        return UnsupportedFormat;
    SampleFiles files(in, out);
    if (const Result opened = files.open())
        return opened;
    const int sourceBytes = bytesPerSample(info.bitsPerSample);
    const int targetBytes = bytesPerSample(targetBits);
    // Counts whole frames only. 1000 bytes of 16-bit stereo are 1000 / 4 = 250 frames and become
    // 250 * 3 * 2 = 1500 bytes at 24 bits.
    const qint64 outData = qint64(info.dataSize / info.blockAlign) * targetBytes * info.channels;
    // The cast may cut a size beyond 32 bits, but prepareOutput() tests the full value and fails
    // before it writes this header.
    const QByteArray header = makeWavHeader(quint32(outData), info.samplingRate, quint16(targetBits), info.channels);
    files.prepareOutputOrThrow(header, outData);
    const bool widening = info.bitsPerSample < targetBits;
    const qint64 outEnd = header.size() + outData;
    qint64 o = header.size();
    // Two limits: the input's end, and the end of the sized output in case the data holds samples
    // beyond its last whole frame.
    for (qint64 p = info.dataStart; p + sourceBytes <= samplesEnd(info) && o + targetBytes <= outEnd;
         p += sourceBytes, o += targetBytes) {
        if (p % CheckpointInterval == 0 && !reachCheckpoint(double(p) / (qint64(info.dataEnd) + 1)))
            return Cancelled;
        const qint64 sample = readSample(files.source, p, sourceBytes, info.bitsPerSample);
        const double converted = widening ? widenSample(sample, info.bitsPerSample, targetBits)
                                          : narrowSample(sample, info.bitsPerSample, targetBits);
        // Rounded, and held within the target width: a full-scale sample
        // plus the top dither term must not wrap to the other end.
        writeSample(files.target, o, limitToWidth(converted + 0.5, targetBits), targetBytes, targetBits);
    }
    // Flushed before the final progress, so 1.0 is reported only after a successful write.
    files.flushOrThrow();
    emit progress(1.0);
    return Done;
}

WaveConverter::Result WaveConverter::convertMonoToStereo(const QString &in, const QString &out)
{
    WavInfo info;
    if (const Result read = readHeader(info, in))
        return read;
    if (info.channels == 2)
        return NothingToDo;
    SampleFiles files(in, out);
    if (const Result opened = files.open())
        return opened;
    // Samples move as plain bytes and are never interpreted, so no depth has to be ruled out here.
    const int bytes = bytesPerSample(info.bitsPerSample);
    const qint64 outData = qint64(bytes) * (info.dataSize / info.blockAlign) * 2;
    const QByteArray header = makeWavHeader(quint32(outData), info.samplingRate, info.bitsPerSample, 2);
    files.prepareOutputOrThrow(header, outData);
    // Mono samples go to both channels; of more channels the first two stay.
    const int copies = info.channels == 1 ? 2 : 1;
    const qint64 outEnd = header.size() + outData;
    qint64 o = header.size();
    int channel = 0;
    // Testing for room for one sample covers both copies of a mono sample: outData is a multiple
    // of 2 * bytes, and mono input advances o by exactly that much each time.
    for (qint64 p = info.dataStart; p + bytes <= samplesEnd(info) && o + bytes <= outEnd; p += bytes) {
        if (p % CheckpointInterval == 0 && !reachCheckpoint(double(p) / (qint64(info.dataEnd) + 1)))
            return Cancelled;
        // Samples of the third and later channels are passed over without moving o. A 16-bit frame
        // of three channels reads 6 bytes and writes 4.
        if (channel < 2) {
            for (int copy = 0; copy < copies; ++copy, o += bytes) {
                for (int i = 0; i < bytes; ++i)
                    files.target.at(o + i) = files.source.value(p + i);
            }
        }
        channel = (channel + 1) % info.channels;
    }
    files.flushOrThrow();
    emit progress(1.0);
    return Done;
}

WaveConverter::Result WaveConverter::truncate(const QString &in, const QString &out, quint32 frames)
{
    WavInfo info;
    if (const Result read = readHeader(info, in))
        return read;
    // An input with exactly `frames` frames is still copied; only a shorter one has nothing to do.
    if (info.dataSize / info.blockAlign < frames)
        return NothingToDo;
    return copyData(in, out, info, qint64(frames) * info.blockAlign, true);
}

WaveConverter::Result WaveConverter::rewriteHeader(const QString &in, const QString &out)
{
    WavInfo info;
    if (const Result read = readHeader(info, in))
        return read;
    return copyData(in, out, info, info.dataSize, false);
}

// Writes a canonical header and `dataBytes` of the input's data behind it in
// blocks. Odd data gets the input's next byte as its pad when padFromInput,
// else (or when the input ends) a zero.
WaveConverter::Result WaveConverter::copyData(const QString &in, const QString &out, const WavInfo &info,
                                              qint64 dataBytes, bool padFromInput)
{
    QFile input(in);
    QFile output(out);
    if (const Result opened = openFiles(input, output))
        return opened;
    const QByteArray header = makeWavHeader(quint32(dataBytes), info.samplingRate, info.bitsPerSample, info.channels);
    // Leaves the output positioned right behind the header, where the block writes below continue.
    if (!prepareOutput(output, header, dataBytes))
        return CannotWriteOutput;
    if (!input.seek(info.dataStart))
        return CannotOpenInput;
    // With padFromInput the pad byte is read along with the data: 5 data bytes make 6 to copy.
    const qint64 copyBytes = dataBytes + (padFromInput ? dataBytes & 1 : 0);
    QByteArray block(int(qMin(copyBytes, CopyBlockSize)), Qt::Uninitialized);
    for (qint64 copied = 0; copied < copyBytes;) {
        const qint64 got = input.read(block.data(), qMin<qint64>(block.size(), copyBytes - copied));
        if (got < 0)
            return CannotOpenInput;
        if (got == 0)
            break; // the sized output already holds a zero pad byte
        if (output.write(block.constData(), got) != got)
            return CannotWriteOutput;
        // A read may return less than a full block; the loop goes on from what arrived.
        copied += got;
    }
    // Writes are buffered, so the last failure may show only here.
    if (!output.flush())
        return CannotWriteOutput;
    return Done;
}

WaveConverter::Result WaveConverter::normalize(const QString &in, const QString &out)
{
    WavInfo info;
    if (const Result read = readHeader(info, in))
        return read;
    if (!isSupportedDepth(info.bitsPerSample))
        return UnsupportedFormat;
    SampleFiles files(in, out);
    if (const Result opened = files.open())
        return opened;
    const QByteArray header = makeWavHeader(info);
    // The output is sized before the peak is known, so it exists at full length even when the
    // result is NothingToDo.
    files.prepareOutputOrThrow(header, info.dataSize);
    const int bytes = bytesPerSample(info.bitsPerSample);
    // The largest positive sample, 32767 at 16 bits. Computed in 64 bits, which also lets the
    // magnitude of the most negative 32-bit sample fit.
    const qint64 fullScale = (qint64(1) << (info.bitsPerSample - 1)) - 1;
    const double end = double(info.dataEnd) + 1;
    Result result = Done;
    qint64 peak = 0;
    // First pass: finds the peak and fills the first half of the progress range.
    for (qint64 p = info.dataStart; p + bytes <= samplesEnd(info); p += bytes) {
        if (p % CheckpointInterval == 0 && !reachCheckpoint(p / end * 0.5))
            return Cancelled;
        const qint64 sample = qAbs(readSample(files.source, p, bytes, info.bitsPerSample));
        if (sample > fullScale) {
            result = NothingToDo; // the most negative value: no gain keeps it in range
            break;
        }
        peak = qMax(peak, sample);
    }
    // Silence has no peak to scale, and the gain below would divide by zero.
    if (peak == 0)
        result = NothingToDo;
    if (result == Done) {
        // A 16-bit peak of 16384 gives a gain of about 2. A peak of 1000 would need 32.8, is held
        // to 3.5 and ends at 3500.
        const double gain = qMin(double(fullScale) / double(peak), MaxNormalizeGain);
        // Maps an input offset to its output offset. With the data at 80 and a 44-byte header the
        // shift is -36, so the first sample lands at 44.
        const qint64 shift = header.size() - info.dataStart;
        for (qint64 p = info.dataStart; p + bytes <= samplesEnd(info); p += bytes) {
            if (p % CheckpointInterval == 0 && !reachCheckpoint(0.5 + p / end * 0.5))
                return Cancelled;
            const qint64 sample = readSample(files.source, p, bytes, info.bitsPerSample);
            writeSample(files.target, p + shift, double(sample) * gain, bytes, info.bitsPerSample);
        }
    }
    files.flushOrThrow();
    emit progress(1.0);
    return result;
}

WaveConverter::Result WaveConverter::convertSamplingRate(const QString &in, const QString &out, int rate)
{
    WavInfo info;
    if (const Result read = readHeader(info, in))
        return read;
    if (rate == info.samplingRate)
        return NothingToDo;
    // A new resampler for each call: its connections to the sources end when it is deleted on
    // return.
    auto resampler = std::make_unique<SamplingFormatConverter>();
    connect(resampler.get(), &SamplingFormatConverter::progress, this, &WaveConverter::progress, Qt::DirectConnection);
    // The pointer turns null when the sender is destroyed, and then no connection is made.
    if (m_cancelSource.sender && !m_cancelSource.signal.isEmpty())
        connect(m_cancelSource.sender, m_cancelSource.signal.constData(), resampler.get(), SLOT(cancel()),
                Qt::DirectConnection);
    if (m_suspendSource.sender && !m_suspendSource.signal.isEmpty())
        connect(m_suspendSource.sender, m_suspendSource.signal.constData(), resampler.get(),
                SLOT(suspendChangeRequired(bool)), Qt::DirectConnection);
    // A cancellation thrown by the resampler passes on once it is deleted.
    return Result(resampler->convert(in, out, ResamplerTaps, rate));
}

} // namespace kez::dman::audio
