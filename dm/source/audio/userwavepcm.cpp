#include "userwavepcm.h"

#include "audiologging.h"
#include "commanderrorcode.h"
#include "conversionworkfiles.h"
#include "resultmessageids.h"
#include "waveconverter.h"
#include "wavfile.h"
#include "wavinfo.h"

#include <QFile>
#include <QtEndian>

#include <cmath>
#include <limits>

namespace kez::dman::audio {

namespace {

constexpr int kUserWaveSampleBytes = 2;
constexpr int kUserWaveFrameBytes = 4;
// The tone file's room per channel, in bytes.
constexpr int kUserWaveMonoChannelBytes = 820000;
constexpr int kUserWaveStereoChannelBytes = 410000;
constexpr int kUserWaveHeaderBlockBytes = 508;
constexpr int kUserWaveBlockBytes = 512;
// Frames kept beyond the mono capacity by the import's truncation.
constexpr int kUserWaveTruncationMargin = 1000;
constexpr double kUserWaveUnityTolerance = 1e-7;

qint16 userWaveSampleAt(const char *data, qsizetype offset)
{
    return qFromLittleEndian<qint16>(data + offset);
}

void appendUserWaveSample(QByteArray &out, qint16 sample)
{
    char bytes[kUserWaveSampleBytes];
    qToLittleEndian<qint16>(sample, bytes);
    out.append(bytes, kUserWaveSampleBytes);
}

void appendUserWaveInt32(QByteArray &out, qint32 value)
{
    char bytes[4];
    qToLittleEndian<qint32>(value, bytes);
    out.append(bytes, 4);
}

// The first sample of each frame into `left`, the second into `right` when given.
void splitUserWaveFrames(const QByteArray &frames, int frameBytes, QByteArray &left, QByteArray *right)
{
    left.clear();
    const qsizetype count = frames.size() / frameBytes;
    left.reserve(count * kUserWaveSampleBytes);
    if (right) {
        right->clear();
        right->reserve(count * kUserWaveSampleBytes);
    }
    const char *data = frames.constData();
    for (qsizetype f = 0; f < count; ++f) {
        left.append(data + f * frameBytes, kUserWaveSampleBytes);
        if (right)
            right->append(data + f * frameBytes + kUserWaveSampleBytes, kUserWaveSampleBytes);
    }
}

bool isUserWaveFormatIndex(int index)
{
    return index >= 0 && index < int(UserWaveFormats.size());
}

} // namespace

int formatRate(int index)
{
    return isUserWaveFormatIndex(index) ? UserWaveFormats[std::size_t(index)].rate : 1;
}

bool formatStereo(int index)
{
    return isUserWaveFormatIndex(index) && UserWaveFormats[std::size_t(index)].stereo;
}

int formatIndexOf(int rate, bool stereo)
{
    if (rate == UserWaveRate42kHz)
        return stereo ? 3 : 2;
    return stereo ? 1 : 0;
}

uint capacityFor(bool stereo)
{
    return stereo ? UserWaveStereoCapacity : UserWaveMonoCapacity;
}

quint32 truncationLimit(int sourceRate)
{
    // Extended precision, so that the frames come out exactly as at the
    // instrument's own rates.
    const long double frames =
        std::trunc(static_cast<long double>(UserWaveMonoCapacity)
                   / (static_cast<long double>(UserWaveRate21kHz) / static_cast<long double>(sourceRate)));
    constexpr long double largest = std::numeric_limits<quint32>::max() - kUserWaveTruncationMargin;
    // A rate of 0 or below keeps only the margin.
    if (!(frames > 0))
        return kUserWaveTruncationMargin;
    return quint32(std::min(frames, largest)) + kUserWaveTruncationMargin;
}

QByteArray applyGain(const QByteArray &samples, double factor)
{
    if (std::abs(factor - 1.0) <= kUserWaveUnityTolerance)
        return samples;
    QByteArray out = samples;
    char *data = out.data();
    const qsizetype whole = out.size() - out.size() % kUserWaveSampleBytes;
    for (qsizetype i = 0; i < whole; i += kUserWaveSampleBytes) {
        const double scaled = std::trunc(factor * userWaveSampleAt(data, i));
        const double clipped = std::clamp(scaled, double(std::numeric_limits<qint16>::min()),
                                          double(std::numeric_limits<qint16>::max()));
        qToLittleEndian<qint16>(qint16(clipped), data + i);
    }
    return out;
}

void deinterleaveStereo(const QByteArray &frames, QByteArray &left, QByteArray &right)
{
    splitUserWaveFrames(frames, kUserWaveFrameBytes, left, &right);
}

void splitChannels(const QByteArray &converted, bool stereo, QByteArray &left, QByteArray &right)
{
    right.clear();
    if (stereo)
        deinterleaveStereo(converted, left, right);
    else
        splitUserWaveFrames(converted, kUserWaveSampleBytes, left, nullptr);
    const int room = stereo ? kUserWaveStereoChannelBytes : kUserWaveMonoChannelBytes;
    left.truncate(room);
    right.truncate(room);
}

QByteArray channelSizeFields(bool stereo, int size)
{
    QByteArray out;
    appendUserWaveInt32(out, size);
    appendUserWaveInt32(out, stereo ? size : 0);
    return out;
}

QByteArray waveHeaderBlock(bool stereo, int size)
{
    QByteArray out = channelSizeFields(stereo, size);
    out.append(kUserWaveHeaderBlockBytes - out.size(), '\0');
    return out;
}

QByteArray emptyWaveBlock()
{
    return QByteArray(kUserWaveBlockBytes, '\0');
}

QByteArray interleaveStereo(const PcmPair &source)
{
    const QByteArray &left = source.first;
    const bool stereo = !source.second.isEmpty();
    if (left.size() % kUserWaveSampleBytes != 0 || (stereo && source.second.size() != left.size()))
        return QByteArray();
    const QByteArray &right = stereo ? source.second : left;
    QByteArray out;
    out.reserve(left.size() * 2);
    for (qsizetype i = 0; i < left.size(); i += kUserWaveSampleBytes) {
        out.append(left.constData() + i, kUserWaveSampleBytes);
        out.append(right.constData() + i, kUserWaveSampleBytes);
    }
    return out;
}

QByteArray stereoToMono(const QByteArray &frames, bool mix)
{
    QByteArray out;
    const qsizetype count = frames.size() / kUserWaveFrameBytes;
    out.reserve(count * kUserWaveSampleBytes);
    const char *data = frames.constData();
    for (qsizetype f = 0; f < count; ++f) {
        const int left = userWaveSampleAt(data, f * kUserWaveFrameBytes);
        if (!mix) {
            appendUserWaveSample(out, qint16(left));
            continue;
        }
        const int right = userWaveSampleAt(data, f * kUserWaveFrameBytes + kUserWaveSampleBytes);
        // Integer division truncates toward zero: (-3 + 0) / 2 is -1.
        appendUserWaveSample(out, qint16((left + right) / 2));
    }
    return out;
}

// --- UserWaveConverter -------------------------------------------------------------

QByteArray UserWaveConverter::convertWave(int operation, const QByteArray &wav, int argument, bool dataOnly)
{
    if (operation < SamplingRate || operation > RewriteHeader)
        return QByteArray();
    ConversionWorkFiles files;
    const QString in = files.create(0);
    if (in.isEmpty() || !writeInput(in, wav)) {
        m_lastConvertError = comm::CommandErrorCode::FileWriteError;
        return QByteArray();
    }
    const QString out = files.create(1);
    if (out.isEmpty()) {
        m_lastConvertError = comm::CommandErrorCode::FileWriteError;
        return QByteArray();
    }

    WaveConverter converter;
    WaveConverter::Result result = WaveConverter::Done;
    try {
        switch (operation) {
        case SamplingRate:
            result = converter.convertSamplingRate(in, out, argument);
            break;
        case BitDepth:
            result = converter.convertBitDepth(in, out, argument);
            break;
        case MonoToStereo:
            result = converter.convertMonoToStereo(in, out);
            break;
        case Truncate:
            result = converter.truncate(in, out, quint32(argument));
            break;
        default:
            result = converter.rewriteHeader(in, out);
            break;
        }
    } catch (comm::CommandErrorCode::T code) {
        // A work file that cannot be sized (a full disk) fails this step only.
        qCWarning(lcAudio) << "wave conversion step" << operation << "failed with code" << code;
        m_lastConvertError = code;
        return QByteArray();
    }
    m_lastConvertError = gui::waveConvertResultMessageId(result);
    if (result == WaveConverter::NothingToDo)
        return dataOnly ? readResult(in, true) : wav;
    if (result != WaveConverter::Done)
        return QByteArray();
    return readResult(out, dataOnly);
}

bool UserWaveConverter::writeInput(const QString &path, const QByteArray &wav)
{
    QFile input(path);
    if (input.open(QIODevice::WriteOnly) && input.write(wav) == wav.size() && input.flush())
        return true;
    qCWarning(lcAudio) << "cannot write the wave to convert:" << input.errorString();
    return false;
}

QByteArray UserWaveConverter::readResult(const QString &path, bool dataOnly)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_lastConvertError = comm::CommandErrorCode::FileReadError;
        return QByteArray();
    }
    if (!dataOnly)
        return file.readAll();
    WavInfo info;
    if (readWavInfo(info, file) != WavReadOk) {
        m_lastConvertError = comm::CommandErrorCode::DataFormatError;
        return QByteArray();
    }
    const qint64 bytes = qint64(info.dataSize) + (info.dataSize & 1);
    if (!file.seek(info.dataStart)) {
        m_lastConvertError = comm::CommandErrorCode::FileReadError;
        return QByteArray();
    }
    const QByteArray data = file.read(bytes);
    if (data.size() != bytes) {
        m_lastConvertError = comm::CommandErrorCode::FileReadError;
        return QByteArray();
    }
    return data;
}

QByteArray UserWaveConverter::convertSource(const PcmPair &source, int sourceRate, int targetRate, bool targetStereo)
{
    QByteArray frames = interleaveStereo(source);
    if (frames.isEmpty())
        return frames;
    if (targetRate != sourceRate) {
        if (!fitsWavSizeFields(frames.size())) {
            qCWarning(lcAudio) << "user wave too long to convert:" << frames.size() << "bytes";
            return QByteArray();
        }
        const QByteArray header =
            makeWavHeader(quint32(frames.size()), sourceRate, kUserWaveSampleBytes * 8, kUserWaveFrameBytes / 2);
        frames = waveSamplingRate(header + frames, targetRate, true);
    }
    if (!targetStereo && !frames.isEmpty())
        frames = stereoToMono(frames, !source.second.isEmpty());
    return frames;
}

QByteArray UserWaveConverter::rewriteWaveHeader(const QByteArray &wav)
{
    return convertWave(RewriteHeader, wav, 0, false);
}

QByteArray UserWaveConverter::truncateWave(const QByteArray &wav, quint32 frames, bool dataOnly)
{
    return convertWave(Truncate, wav, int(frames), dataOnly);
}

QByteArray UserWaveConverter::truncateWaveToLimit(const QByteArray &wav, int sourceRate, bool dataOnly)
{
    return truncateWave(wav, truncationLimit(sourceRate), dataOnly);
}

QByteArray UserWaveConverter::waveMonoToStereo(const QByteArray &wav, bool dataOnly)
{
    return convertWave(MonoToStereo, wav, 0, dataOnly);
}

QByteArray UserWaveConverter::waveBitDepth(const QByteArray &wav, int bits, bool dataOnly)
{
    return convertWave(BitDepth, wav, bits, dataOnly);
}

QByteArray UserWaveConverter::waveSamplingRate(const QByteArray &wav, int rate, bool dataOnly)
{
    return convertWave(SamplingRate, wav, rate, dataOnly);
}

} // namespace kez::dman::audio
