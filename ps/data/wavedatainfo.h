#pragma once

#include <QString>
#include <QtGlobal>

class QIODevice;

namespace kez::ted::data {

// The encoding kind of a wave's samples: the suffix of its sample file and the
// alignment its data needs in a wave-data image.
class WaveDataInfo
{
public:
    virtual ~WaveDataInfo() = default;

    virtual QString suffix() const = 0;
    // Alignment bytes the data would need before it when written at `position`.
    virtual qint64 paddingAt(qint64 position) const;
    // Writes those bytes at the device's position; returns their number
    // (-1 when they could not be written).
    qint64 pad(QIODevice *device) const;
};

class EtcWaveDataInfo final : public WaveDataInfo
{
public:
    QString suffix() const override { return QString(); }
};

class EdpcmWaveDataInfo final : public WaveDataInfo
{
public:
    QString suffix() const override { return QStringLiteral("_e"); }
};

// Starts its data on a 512-byte boundary, padding with 0xFF.
class NdpcmWaveDataInfo final : public WaveDataInfo
{
public:
    static constexpr qint64 Alignment = 512;

    QString suffix() const override { return QStringLiteral("_n"); }
    qint64 paddingAt(qint64 position) const override;
};

} // namespace kez::ted::data
