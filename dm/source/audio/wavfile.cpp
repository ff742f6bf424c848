/*
 * Builds little-endian WAV headers in memory, checks header facts against the card's rules and
 * translates read results into converter and command codes. The header builders put the "data"
 * chunk header last, so the sample bytes can follow directly. The card checks build on each other:
 * isCardWavFormat needs a valid rate code and length, and both of those first make sure that the
 * format has no zero divisor.
 */
#include "wavfile.h"

#include <QDataStream>
#include <QIODevice>

#include <limits>

namespace kez::dman::audio {

namespace {

constexpr quint32 CanonicalRiffBodySize = 36; // "WAVE", "fmt " chunk, "data" chunk header
constexpr quint32 SamplerChunkBodySize = 36;  // "smpl" body without its loops
constexpr quint32 SamplerLoopSize = 24;
constexpr quint32 CardMaxSeconds = 5999;

void writeId(QDataStream &out, const char *id)
{
    // Raw bytes, because streaming a const char * would put a length in front and add the
    // terminating zero.
    out.writeRawData(id, 4);
}

void writeSamplerChunk(QDataStream &out, const file::WaveHeaderInfo &sampler)
{
    const auto loopCount = quint32(sampler.loops.size());
    writeId(out, "smpl");
    // Two loops give 36 + 24 * 2 = 84; readSampler refuses a chunk whose size does not match its
    // loop count.
    out << quint32(SamplerChunkBodySize + SamplerLoopSize * loopCount);
    out << qint32(0) << qint32(0) << qint32(0); // manufacturer, product, sample period
    // The note is a quint8; without the cast it would take one byte instead of four and shift all
    // later fields.
    out << qint32(sampler.unityNote) << sampler.pitchFraction;
    out << qint32(0) << qint32(0); // SMPTE format and offset
    out << loopCount << qint32(0); // sampler-data size
    for (const auto &loop : sampler.loops) {
        out << qint32(0) << qint32(0); // cue point id, forward loop
        out << loop.first << loop.second;
        out << qint32(0) << qint32(0); // fraction, play count
    }
}

// Frame size, rate and sample width are all present; the card rules divide by them.
bool hasPlayableFormat(const WavInfo &info)
{
    // The rate is signed, so a negative one is refused here before isCardWavLengthValid casts it
    // to unsigned.
    return info.blockAlign != 0 && info.samplingRate > 0 && info.bitsPerSample != 0;
}

} // namespace

QByteArray makeWavHeader(quint32 dataSize, qint32 samplingRate, quint16 bitsPerSample, quint16 channels,
                         const file::WaveHeaderInfo &sampler)
{
    // Rounds up to whole bytes: 12 bits take (12 + 7) / 8 = 2.
    const quint32 bytesPerSample = (quint32(bitsPerSample) + 7) / 8;
    // The 8 is the chunk's id and size field. One loop adds 8 + 36 + 24 = 68 bytes; hasLoops with
    // an empty list still adds 44.
    const quint32 samplerSize = sampler.hasLoops ? 8 + SamplerChunkBodySize + SamplerLoopSize * quint32(sampler.loops.size()) : 0;
    QByteArray header;
    QDataStream out(&header, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    writeId(out, "RIFF");
    out << quint32(CanonicalRiffBodySize + samplerSize + dataSize);
    writeId(out, "WAVE");
    writeId(out, "fmt ");
    out << quint32(16) << quint16(1) << channels << samplingRate;
    // Bytes per second, 44100 * 2 * 2 = 176400 for 16-bit stereo; readFormat refuses a header
    // where this differs from frame size times rate.
    out << quint32(channels * quint32(samplingRate) * bytesPerSample);
    out << quint16(bytesPerSample * channels) << bitsPerSample;
    if (sampler.hasLoops)
        writeSamplerChunk(out, sampler);
    writeId(out, "data");
    out << dataSize;
    return header;
}

QByteArray makeWavHeader(const WavInfo &info)
{
    return makeWavHeader(info.dataSize, info.samplingRate, info.bitsPerSample, info.channels);
}

QByteArray makeRiffHeader(qint32 totalSize)
{
    QByteArray header;
    QDataStream out(&header, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    writeId(out, "RIFF");
    out << qint32(quint32(totalSize) - 8);
    writeId(out, "WAVE");
    return header;
}

// The largest size accepted is 2147483610: one byte more is odd, and its pad byte takes the sum to
// 2^31.
bool fitsWavSizeFields(qint64 dataSize)
{
    // The RIFF size must stay below 2^31: readers, ours included, take it as signed.
    return dataSize >= 0 && dataSize + (dataSize & 1) + CanonicalRiffBodySize <= std::numeric_limits<qint32>::max();
}

int cardSamplingRateCode(const WavInfo &info)
{
    if (!hasPlayableFormat(info))
        return -1;
    if (info.samplingRate == CardAlternateSamplingRate)
        return 1;
    if (info.samplingRate == CardSamplingRate)
        return 2;
    return -1;
}

bool isCardWavLengthValid(const WavInfo &info)
{
    if (!hasPlayableFormat(info))
        return false;
    // Both divisions round down, so a part of a second is dropped: at 44100 Hz and 4 bytes per
    // frame, 1058400000 bytes (6000 s) fail and one byte less passes.
    return info.dataSize / info.blockAlign / quint32(info.samplingRate) <= CardMaxSeconds;
}

bool isCardWavFormat(const WavInfo &info)
{
    // The card plays the plain PCM header only, the one makeWavHeader writes.
    return info.formatTag == WavPcmFormatTag && info.bitsPerSample == 16 && info.channels == 2 && info.blockAlign == 4
        && cardSamplingRateCode(info) > 0 && isCardWavLengthValid(info);
}

WaveConverter::Result toWaveConverterResult(int readResult)
{
    switch (readResult) {
    case WavReadOk:
        return WaveConverter::Done;
    case WavReadInvalid:
        return WaveConverter::InvalidInput;
    case WavReadCannotOpen:
        return WaveConverter::CannotOpenInput;
    default:
        return WaveConverter::Cancelled;
    }
}

// Unlike toWaveConverterResult, an unknown value counts as a format error here, not as a
// cancellation.
comm::CommandErrorCode::T toCommandErrorCode(int readResult)
{
    switch (readResult) {
    case WavReadOk:
        return comm::CommandErrorCode::NoError;
    case WavReadCannotOpen:
        return comm::CommandErrorCode::FileReadError;
    default:
        return comm::CommandErrorCode::DataFormatError;
    }
}

} // namespace kez::dman::audio
