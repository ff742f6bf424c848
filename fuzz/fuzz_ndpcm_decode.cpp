// NDPCM streams with split points, as a user-wave tone file holds them. The
// first byte gives the number of point records (0 to 15), each 20 bytes of
// five little-endian int32; the rest is the stream. Decoding gives one sample
// per step byte; the decoded wave encodes again to a stream of the stated size.
#include "fuzzsupport.h"
#include "ndpcmconverter.h"

#include <QtEndian>

#include <algorithm>
#include <cstdlib>

using namespace kez::dman::audio;

namespace {

constexpr int RecordBytes = 20;
constexpr qsizetype BlockSamples = 510;

// One sample per step byte: every block is a 2-byte scale and up to 510 steps.
qsizetype stepCount(qsizetype streamBytes)
{
    qsizetype steps = 0;
    while (streamBytes >= 2) {
        const qsizetype block = std::min(BlockSamples, streamBytes - 2);
        steps += block;
        streamBytes -= 2 + block;
    }
    return steps;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t count = data[0] & 0x0F;
    if (size < 1 + count * RecordBytes)
        return 0;
    NdpcmWave wave;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t *record = data + 1 + i * RecordBytes;
        wave.points.append({qFromLittleEndian<qint32>(record), qFromLittleEndian<qint32>(record + 4),
                            qFromLittleEndian<qint32>(record + 8), qFromLittleEndian<qint32>(record + 12),
                            qFromLittleEndian<qint32>(record + 16)});
    }
    const QList<WavePointRecord> stored = wave.points;
    const size_t header = 1 + count * RecordBytes;
    wave.samples = kez::fuzz::toByteArray(data + header, size - header);
    const qsizetype steps = stepCount(wave.samples.size());

    NdpcmConverter::decode(wave);
    if (wave.samples.size() != 2 * steps || wave.points.size() != stored.size())
        abort();
    for (int i = 0; i < stored.size(); ++i) {
        if (wave.points.at(i).startIntegral != stored.at(i).startIntegral
            || wave.points.at(i).loopIntegral != stored.at(i).loopIntegral)
            abort();
    }

    NdpcmConverter::encode(wave);
    if (wave.samples.size() != steps + 2 * ((steps + BlockSamples - 1) / BlockSamples))
        abort();
    return 0;
}
