#pragma once

#include "testfiles.h"
#include "wavfile.h"

#include <QByteArray>
#include <QFile>
#include <QVector>
#include <QtEndian>

#include <cmath>

// 16-bit WAV files from and to sample lists, for the conversion tests.
namespace wavsamples {

using Samples = QVector<qint16>; // interleaved frames

inline QByteArray pcm16Data(const Samples &samples)
{
    QByteArray data(samples.size() * 2, '\0');
    for (int i = 0; i < samples.size(); ++i)
        qToLittleEndian(samples.at(i), data.data() + 2 * i);
    return data;
}

inline void writeWav16(const QString &path, int rate, int channels, const Samples &samples)
{
    const QByteArray data = pcm16Data(samples);
    writeBytes(path, kez::dman::audio::makeWavHeader(quint32(data.size()), rate, 16, quint16(channels)) + data);
}

// The samples of a 16-bit file's data chunk; empty when it does not read.
inline Samples readWav16(const QString &path, kez::dman::audio::WavInfo *info = nullptr)
{
    kez::dman::audio::WavInfo local;
    kez::dman::audio::WavInfo &facts = info ? *info : local;
    if (kez::dman::audio::readWavInfo(facts, path) != 0 || facts.bitsPerSample != 16)
        return {};
    const QByteArray data = readBytes(path).mid(facts.dataStart, int(facts.dataSize));
    Samples samples(data.size() / 2);
    for (int i = 0; i < samples.size(); ++i)
        samples[i] = qFromLittleEndian<qint16>(data.constData() + 2 * i);
    return samples;
}

// Deterministic noise of `frames` stereo frames.
inline Samples noise(qint64 frames, quint32 seed = 1)
{
    Samples samples(int(frames * 2));
    quint32 state = seed;
    for (qint16 &sample : samples) {
        state = state * 1664525u + 1013904223u;
        sample = qint16(int(state >> 16) - 32768);
    }
    return samples;
}

// A stereo sine of `frequency` Hz at `amplitude`.
inline Samples sine(qint64 frames, int rate, double frequency, double amplitude)
{
    Samples samples(int(frames * 2));
    for (qint64 i = 0; i < frames; ++i) {
        const auto value = qint16(std::lround(amplitude * std::sin(2 * M_PI * frequency * double(i) / rate)));
        samples[int(2 * i)] = value;
        samples[int(2 * i + 1)] = value;
    }
    return samples;
}

// The samples of raw 16-bit little-endian data; a trailing odd byte is dropped.
inline Samples pcm16Samples(const QByteArray &data)
{
    Samples samples(int(data.size() / 2));
    for (int i = 0; i < samples.size(); ++i)
        samples[i] = qFromLittleEndian<qint16>(data.constData() + 2 * i);
    return samples;
}

} // namespace wavsamples
