#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

namespace kez::dman::audio {

// The points of one split. Before encoding and after decoding they are in the
// editors' parameter form 2 × frame + 4 (the decoded loop shifted left by 8);
// after encoding they are stream positions (the loop shifted left by 8) and
// the two integrals hold the reconstructed 16-bit signal at start and loop.
struct WavePointRecord
{
    qint32 start = 0;
    qint32 loop = 0;
    qint32 end = 0;
    qint32 startIntegral = 0;
    qint32 loopIntegral = 0;

    bool operator==(const WavePointRecord &other) const
    {
        return start == other.start && loop == other.loop && end == other.end
            && startIntegral == other.startIntegral && loopIntegral == other.loopIntegral;
    }
};

// A wave with its split points: `samples` holds 16-bit signed little-endian
// mono PCM before encoding and after decoding, the NDPCM stream in between.
struct NdpcmWave
{
    QByteArray samples;
    QList<WavePointRecord> points;
};

// The instrument's NDPCM sample codec: blocks of a 16-bit scale and 510 signed
// 8-bit steps that drive a 24-bit accumulator, so n samples take
// n + 2 × ceil(n / 510) bytes. Without state; callable from any thread.
class NdpcmConverter : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Replaces the wave's samples by their stream and its points by their
    // stream form; returns the changed wave.
    static NdpcmWave encode(NdpcmWave &wave);
    // Replaces the wave's stream by its samples and its points by their
    // parameter form; any bytes and any points are accepted.
    static NdpcmWave decode(NdpcmWave &wave);
};

// The stream position of the step that a parameter value 2 × frame + 4
// addresses (stream sample frame + 1), in unsigned 32-bit arithmetic.
quint32 ndpcmPosition(quint32 parameterValue);
// The inverse of ndpcmPosition on every position of a step byte.
quint32 parameterFromNdpcmPosition(quint32 position);

} // namespace kez::dman::audio
