#pragma once

#include "waveheaderinfo.h"

#include <QtGlobal>

namespace kez::dman::audio {

// Format tags of integer PCM in the "fmt " chunk: the plain header and the
// extensible one (whose sub-format then names integer PCM).
constexpr quint16 WavPcmFormatTag = 1;
constexpr quint16 WavExtensibleFormatTag = 0xFFFE;

// The header facts of one WAV file, as readWavInfo finds them.
struct WavInfo
{
    quint32 dataSize = 0;      // the "data" chunk's size as stored, without its pad byte
    qint32 samplingRate = 0;   // frames per second
    qint32 dataStart = 0;      // file offset of the first sample byte
    qint32 dataEnd = 0;        // file offset of the data chunk's last byte, its pad byte included when present
    quint16 bitsPerSample = 0;
    quint16 blockAlign = 0;    // bytes per frame
    quint16 channels = 0;
    qint32 fmtPosition = 0;    // file offset of the "fmt " chunk's body
    file::WaveHeaderInfo sampler;
    quint16 formatTag = WavPcmFormatTag; // which of the two headers the file has
};

} // namespace kez::dman::audio
