#include "userwavepcm.h"

#include "audiologging.h"
#include "commanderrorcode.h"
#include "conversionworkfiles.h"
#include "resultmessageids.h"
#include "waveconverter.h"
#include "wavfile.h"
#include "wavinfo.h"
#include "workfolder.h"

#include <QBuffer>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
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
// The work files of one step, in bytes per byte of its input: the input, an
// output up to twice as large, and the resampler's two channels.
constexpr qint64 kUserWaveWorkBytesPerInputByte = 5;

qint16 userWaveSampleAt(const char *data, qsizetype offset)
{
    return qFromLittleEndian<qint16>(data + offset);
}

void appendUserWaveInt32(QByteArray &out, qint32 value)
{
    char bytes[4];
    qToLittleEndian<qint32>(value, bytes);
    out.append(bytes, 4);
}

// The first sample of each frame into `left`, the second into `right` when
// given, each channel followed by `silence` zero bytes.
void splitUserWaveFrames(const QByteArray &frames, int frameBytes, QByteArray &left, QByteArray *right,
                         qsizetype silence)
{
    const qsizetype count = frames.size() / frameBytes;
    const qsizetype bytes = count * kUserWaveSampleBytes;
    const char *data = frames.constData();
    const auto take = [&](QByteArray &channel, int offset) {
        channel = QByteArray(bytes + silence, Qt::Uninitialized);
        char *out = channel.data();
        for (qsizetype f = 0; f < count; ++f)
            std::memcpy(out + f * kUserWaveSampleBytes, data + f * frameBytes + offset, kUserWaveSampleBytes);
        std::fill(out + bytes, out + bytes + silence, '\0');
    };
    take(left, 0);
    if (right)
        take(*right, kUserWaveSampleBytes);
}

// Writes the frames of interleaveStereo(source) to `out`, which has room.
void interleaveUserWaveFrames(const PcmPair &source, char *out)
{
    const QByteArray &left = source.first;
    const QByteArray &right = source.second.isEmpty() ? left : source.second;
    const qsizetype count = left.size() / kUserWaveSampleBytes;
    for (qsizetype f = 0; f < count; ++f) {
        std::memcpy(out + f * kUserWaveFrameBytes, left.constData() + f * kUserWaveSampleBytes, kUserWaveSampleBytes);
        std::memcpy(out + f * kUserWaveFrameBytes + kUserWaveSampleBytes, right.constData() + f * kUserWaveSampleBytes,
                    kUserWaveSampleBytes);
    }
}

// Whether interleaveStereo takes `source`: whole samples, and a stereo
// source's channels of equal length.
bool isInterleavableUserWave(const PcmPair &source)
{
    return source.first.size() % kUserWaveSampleBytes == 0
        && (source.second.isEmpty() || source.second.size() == source.first.size());
}

// What copying `dataBytes` of a WAV file's data behind a canonical header
// gives: the output sized for the data and a zero pad byte after odd data,
// the pad taken from the input's next byte when `padFromInput`, and zeros
// where the input ends early. A wave that already is that copy comes back
// as it is, uncopied.
QByteArray canonicalUserWaveCopy(const QByteArray &wav, const WavInfo &info, qint64 dataBytes, bool padFromInput)
{
    const QByteArray header = makeWavHeader(quint32(dataBytes), info.samplingRate, info.bitsPerSample, info.channels);
    const qint64 paddedBytes = dataBytes + (dataBytes & 1);
    const qint64 copyBytes = padFromInput ? paddedBytes : dataBytes;
    if (info.dataStart == header.size() && wav.size() == header.size() + paddedBytes && wav.startsWith(header)
        && (copyBytes == paddedBytes || wav.back() == '\0'))
        return wav;
    QByteArray copy(header.size() + paddedBytes, Qt::Uninitialized);
    std::memcpy(copy.data(), header.constData(), size_t(header.size()));
    const qint64 present = std::clamp<qint64>(wav.size() - info.dataStart, 0, copyBytes);
    std::memcpy(copy.data() + header.size(), wav.constData() + info.dataStart, size_t(present));
    std::fill(copy.data() + header.size() + present, copy.data() + copy.size(), '\0');
    return copy;
}

bool isUserWaveFormatIndex(int index)
{
    return index >= 0 && index < int(UserWaveFormats.size());
}

// The last resamplings of user waves, shared by every converter, the newest
// first: each user-wave page resamples the same empty tone as it is made, half
// a million frames through work files, and a format chosen again (21 kHz,
// 42 kHz and back) resamples the same wave to one of the two rates.
class UserWaveResamplings
{
public:
    // The frames and error of an earlier resampling of `source`; false when none is kept.
    bool take(const PcmPair &source, int sourceRate, int targetRate, QByteArray &frames, int &error)
    {
        const QMutexLocker locker(&m_mutex);
        const auto hit = std::find_if(m_kept.begin(), m_kept.end(), [&](const Kept &k) {
            return k.sourceRate == sourceRate && k.targetRate == targetRate && k.source.first == source.first
                && k.source.second == source.second;
        });
        if (hit == m_kept.end())
            return false;
        std::rotate(m_kept.begin(), hit, hit + 1);
        frames = m_kept.front().frames;
        error = m_kept.front().error;
        return true;
    }

    // Keeps a resampling in place of the oldest.
    void keep(const PcmPair &source, int sourceRate, int targetRate, const QByteArray &frames, int error)
    {
        const QMutexLocker locker(&m_mutex);
        std::rotate(m_kept.begin(), m_kept.end() - 1, m_kept.end());
        m_kept.front() = {source, sourceRate, targetRate, frames, error};
    }

    void clear()
    {
        const QMutexLocker locker(&m_mutex);
        m_kept.fill(Kept());
    }

    static UserWaveResamplings &instance()
    {
        static UserWaveResamplings resamplings;
        return resamplings;
    }

private:
    struct Kept
    {
        PcmPair source;
        int sourceRate = 0;
        int targetRate = 0;
        QByteArray frames;
        int error = 0;
    };
    QMutex m_mutex;
    // One for each rate of the formats.
    std::array<Kept, 2> m_kept;
};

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

void deinterleaveStereo(const QByteArray &frames, QByteArray &left, QByteArray &right, qsizetype silenceBytes)
{
    splitUserWaveFrames(frames, kUserWaveFrameBytes, left, &right, std::max<qsizetype>(silenceBytes, 0));
}

void splitChannels(const QByteArray &converted, bool stereo, QByteArray &left, QByteArray &right)
{
    right.clear();
    if (stereo)
        deinterleaveStereo(converted, left, right);
    else
        splitUserWaveFrames(converted, kUserWaveSampleBytes, left, nullptr, 0);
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
    if (!isInterleavableUserWave(source))
        return QByteArray();
    QByteArray out(source.first.size() * 2, Qt::Uninitialized);
    interleaveUserWaveFrames(source, out.data());
    return out;
}

QByteArray stereoToMono(const QByteArray &frames, bool mix)
{
    const qsizetype count = frames.size() / kUserWaveFrameBytes;
    QByteArray out(count * kUserWaveSampleBytes, Qt::Uninitialized);
    const char *data = frames.constData();
    char *target = out.data();
    for (qsizetype f = 0; f < count; ++f) {
        const int left = userWaveSampleAt(data, f * kUserWaveFrameBytes);
        const int right = mix ? userWaveSampleAt(data, f * kUserWaveFrameBytes + kUserWaveSampleBytes) : left;
        // Integer division truncates toward zero: (-3 + 0) / 2 is -1.
        const qint16 sample = mix ? qint16((left + right) / 2) : qint16(left);
        qToLittleEndian<qint16>(sample, target + f * kUserWaveSampleBytes);
    }
    return out;
}

// --- UserWaveConverter -------------------------------------------------------------

QByteArray UserWaveConverter::convertWave(int operation, const QByteArray &wav, int argument, bool dataOnly)
{
    if (operation < SamplingRate || operation > RewriteHeader)
        return QByteArray();
    QByteArray inMemory;
    if (convertInMemory(operation, wav, argument, dataOnly, inMemory))
        return inMemory;
    ConversionWorkFiles files(WorkFolder::forBytes(kUserWaveWorkBytesPerInputByte * wav.size()));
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

// The steps that need no work file, with the result the file route gives:
// one whose property the wave already has gives its input; the header
// rewrite and a truncation copy the data behind a canonical header. False,
// with nothing changed, when the file route must run (for its error too).
bool UserWaveConverter::convertInMemory(int operation, const QByteArray &wav, int argument, bool dataOnly,
                                        QByteArray &result)
{
    QBuffer buffer;
    buffer.setData(wav);
    WavInfo info;
    if (readWavInfo(info, buffer) != WavReadOk || info.blockAlign == 0)
        return false;
    const qint64 padded = qint64(info.dataSize) + (info.dataSize & 1);
    const bool nothingToDo = (operation == SamplingRate && info.samplingRate == argument)
        || (operation == BitDepth && info.bitsPerSample == argument)
        || (operation == MonoToStereo && info.channels == 2)
        || (operation == Truncate && info.dataSize / info.blockAlign < quint32(argument));
    if (nothingToDo) {
        if (dataOnly && wav.size() < info.dataStart + padded)
            return false;
        m_lastConvertError = gui::waveConvertResultMessageId(WaveConverter::NothingToDo);
        result = dataOnly ? wav.mid(info.dataStart, padded) : wav;
        return true;
    }
    if (operation != RewriteHeader && operation != Truncate)
        return false;
    const bool truncating = operation == Truncate;
    const qint64 dataBytes = truncating ? qint64(quint32(argument)) * info.blockAlign : qint64(info.dataSize);
    if (!fitsWavSizeFields(dataBytes))
        return false;
    const QByteArray copy = canonicalUserWaveCopy(wav, info, dataBytes, truncating);
    m_lastConvertError = gui::waveConvertResultMessageId(WaveConverter::Done);
    result = dataOnly ? copy.mid(copy.size() - dataBytes - (dataBytes & 1)) : copy;
    return true;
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
    if (!isInterleavableUserWave(source) || source.first.isEmpty())
        return QByteArray();
    UserWaveResamplings &resamplings = UserWaveResamplings::instance();
    QByteArray frames;
    if (targetRate == sourceRate) {
        frames = interleaveStereo(source);
    } else if (!resamplings.take(source, sourceRate, targetRate, frames, m_lastConvertError)) {
        const qsizetype dataBytes = source.first.size() * 2;
        if (!fitsWavSizeFields(dataBytes)) {
            qCWarning(lcAudio) << "user wave too long to convert:" << dataBytes << "bytes";
            return QByteArray();
        }
        // The header and the interleaved frames in one buffer, built in place.
        const QByteArray header =
            makeWavHeader(quint32(dataBytes), sourceRate, kUserWaveSampleBytes * 8, kUserWaveFrameBytes / 2);
        QByteArray wav(header.size() + dataBytes, Qt::Uninitialized);
        std::memcpy(wav.data(), header.constData(), size_t(header.size()));
        interleaveUserWaveFrames(source, wav.data() + header.size());
        frames = waveSamplingRate(wav, targetRate, true);
        if (!frames.isEmpty())
            resamplings.keep(source, sourceRate, targetRate, frames, m_lastConvertError);
    }
    if (!targetStereo && !frames.isEmpty())
        frames = stereoToMono(frames, !source.second.isEmpty());
    return frames;
}

void UserWaveConverter::forgetKeptResamplings()
{
    UserWaveResamplings::instance().clear();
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
