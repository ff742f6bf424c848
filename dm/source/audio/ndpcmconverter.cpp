#include "ndpcmconverter.h"

#include "audiologging.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace kez::dman::audio {

namespace {

constexpr int BlockSamples = 510;
constexpr quint32 BlockBytes = 512;
constexpr int ScaleBytes = 2;
constexpr int StartGain = 32639;
constexpr int GainStep = 100;
constexpr int MaxScale = 65535;
constexpr qint32 AccumulatorMin = -(1 << 23);
constexpr qint32 AccumulatorMax = (1 << 23) - 1;
constexpr int SampleMax = 32767;
constexpr int LoopShift = 8;

// The 16-bit sample of a 24-bit accumulator, rounded. The top accumulator
// values round to 32768, one past a 16-bit sample, and are held at 32767.
qint32 roundedSample(qint32 accumulator)
{
    return std::min((accumulator + 128) >> 8, SampleMax);
}

void appendUint16Le(QByteArray &out, quint16 value)
{
    out.append(char(value & 0xFF));
    out.append(char(value >> 8));
}

// Encodes the whole wave at one gain: the stream and one reconstruction per
// input sample. False when the accumulator leaves its 24 bits.
class StreamEncoder
{
public:
    explicit StreamEncoder(const QByteArray &pcm)
        : m_pcm(pcm)
        , m_count(pcm.size() / 2)
    {
    }

    bool run(int gain)
    {
        m_gain = gain;
        m_stream.clear();
        m_stream.reserve(m_count + ScaleBytes * ((m_count + BlockSamples - 1) / BlockSamples));
        m_reconstruction.assign(size_t(m_count), 0);
        qint32 accumulator = 0;
        qint32 previous = 0;
        for (qsizetype first = 0; first < m_count; first += BlockSamples) {
            const int count = int(std::min<qsizetype>(BlockSamples, m_count - first));
            m_block[0] = previous;
            for (int i = 1; i <= count; ++i)
                m_block[i] = inputSample(first + i - 1);
            previous = m_block[count];
            if (!encodeBlock(count, first, accumulator))
                return false;
        }
        return true;
    }

    const QByteArray &stream() const { return m_stream; }

    // The rounded reconstruction of input sample index; an index outside the
    // wave takes the nearest recorded one, an empty wave 0.
    qint32 integral(qint64 index) const
    {
        if (m_reconstruction.empty())
            return 0;
        index = std::clamp<qint64>(index, 0, qint64(m_reconstruction.size()) - 1);
        return roundedSample(m_reconstruction[size_t(index)]);
    }

private:
    qint32 inputSample(qsizetype index) const
    {
        return qFromLittleEndian<qint16>(m_pcm.constData() + 2 * index);
    }

    // The block of m_block[1..count] after m_block[0], from the accumulator
    // left by the previous block; re-encoded with a larger scale whenever a
    // difference exceeds it.
    bool encodeBlock(int count, qsizetype first, qint32 &accumulator)
    {
        int scale = 0;
        for (int i = 1; i <= count; ++i)
            scale = std::max(scale, std::abs(m_block[i] - m_block[i - 1]));
        if (scale == 0)
            scale = MaxScale;
        for (;;) {
            qint32 a = accumulator;
            int i = 1;
            for (; i <= count; ++i) {
                const int difference = m_block[i] - (a >> 8);
                if (std::abs(difference) > scale)
                    break;
                const int step = int((qint64(m_gain) * difference / scale + 128) >> 8);
                m_steps[i - 1] = qint8(step);
                a += step * scale * 2;
                m_reconstruction[size_t(first + i - 1)] = a;
                if (a < AccumulatorMin || a > AccumulatorMax)
                    return false;
            }
            if (i <= count) {
                scale = std::min(std::abs(m_block[i] - (a >> 8)), MaxScale);
                continue;
            }
            appendUint16Le(m_stream, quint16(scale));
            m_stream.append(reinterpret_cast<const char *>(m_steps.data()), count);
            accumulator = a;
            return true;
        }
    }

    const QByteArray &m_pcm;
    const qsizetype m_count;
    int m_gain = StartGain;
    QByteArray m_stream;
    std::vector<qint32> m_reconstruction;
    std::array<qint32, BlockSamples + 1> m_block{};
    std::array<qint8, BlockSamples> m_steps{};
};

QByteArray decodeStream(const QByteArray &stream)
{
    QByteArray pcm;
    pcm.reserve(stream.size() * 2);
    const qsizetype size = stream.size();
    qsizetype pos = 0;
    qint32 a = 0;
    while (size - pos >= ScaleBytes) {
        const int scale = qFromLittleEndian<quint16>(stream.constData() + pos);
        pos += ScaleBytes;
        for (int i = 0; i < BlockSamples && pos < size; ++i, ++pos) {
            a = std::clamp(a + qint8(stream.at(pos)) * scale * 2, AccumulatorMin, AccumulatorMax);
            appendUint16Le(pcm, quint16(qint16(roundedSample(a))));
        }
    }
    return pcm;
}

} // namespace

quint32 ndpcmPosition(quint32 parameterValue)
{
    const quint32 k = (parameterValue - 4) / 2 + 1;
    return k % BlockSamples + BlockBytes * (k / BlockSamples) + ScaleBytes;
}

quint32 parameterFromNdpcmPosition(quint32 position)
{
    const quint32 c = position % BlockBytes + BlockSamples * (position / BlockBytes) - 3;
    return 2 * c + 4;
}

NdpcmWave NdpcmConverter::encode(NdpcmWave &wave)
{
    StreamEncoder encoder(wave.samples);
    int gain = StartGain;
    // Each overflow lowers the gain for good; at a small gain every step is 0,
    // so the accumulator cannot leave its range and the loop ends.
    while (!encoder.run(gain)) {
        gain -= GainStep;
        qCDebug(lcAudio) << "NDPCM accumulator overflow; gain lowered to" << gain;
    }
    for (WavePointRecord &point : wave.points) {
        point.startIntegral = encoder.integral(qint64(point.start) / 2 + 1);
        point.loopIntegral = encoder.integral(qint64(point.loop) / 2 + 1);
        point.start = qint32(ndpcmPosition(quint32(point.start)));
        point.loop = qint32(ndpcmPosition(quint32(point.loop)) << LoopShift);
        point.end = qint32(ndpcmPosition(quint32(point.end)));
    }
    wave.samples = encoder.stream();
    return wave;
}

NdpcmWave NdpcmConverter::decode(NdpcmWave &wave)
{
    for (WavePointRecord &point : wave.points) {
        point.start = qint32(parameterFromNdpcmPosition(quint32(point.start)));
        point.loop = qint32(parameterFromNdpcmPosition(quint32(point.loop) >> LoopShift) << LoopShift);
        point.end = qint32(parameterFromNdpcmPosition(quint32(point.end)));
    }
    wave.samples = decodeStream(wave.samples);
    return wave;
}

} // namespace kez::dman::audio
