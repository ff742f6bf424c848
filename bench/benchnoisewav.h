#pragma once

#include "wavfile.h"

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QString>

// Writes `seconds` of 16-bit stereo noise at `rate` as a WAV file: the input
// of the audio benchmarks. False when it cannot be written.
inline bool writeNoiseWav(const QString &path, int seconds, int rate)
{
    const qint64 frames = qint64(seconds) * rate;
    QByteArray data(int(frames * 4), Qt::Uninitialized);
    QRandomGenerator random(7);
    auto *samples = reinterpret_cast<qint16 *>(data.data());
    for (qint64 i = 0; i < frames * 2; ++i)
        samples[i] = qint16(int(random.bounded(20000)) - 10000);
    QFile file(path);
    const QByteArray header = kez::dman::audio::makeWavHeader(quint32(data.size()), rate, 16, 2);
    return file.open(QIODevice::WriteOnly) && file.write(header + data) == header.size() + data.size();
}
