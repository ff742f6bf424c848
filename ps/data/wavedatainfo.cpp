/*
 * Works out and writes the 0xFF bytes that bring a device to the alignment of a sample encoding.
 */
#include "wavedatainfo.h"

#include <QByteArray>
#include <QIODevice>

namespace kez::ted::data {

qint64 WaveDataInfo::paddingAt(qint64) const
{
    return 0;
}

qint64 WaveDataInfo::pad(QIODevice *device) const
{
    const qint64 count = paddingAt(device->pos());
    if (count == 0)
        return 0;
    const QByteArray bytes(count, char(0xFF));
    return device->write(bytes) == count ? count : -1;
}

qint64 NdpcmWaveDataInfo::paddingAt(qint64 position) const
{
    const qint64 rest = position % Alignment;
    // Position 1000 leaves a rest of 488 and needs 24 bytes; position 1024 needs none.
    return rest == 0 ? 0 : Alignment - rest;
}

} // namespace kez::ted::data
