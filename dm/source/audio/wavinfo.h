#pragma once

#include "waveheaderinfo.h"

#include <QtGlobal>

namespace kez::dman::audio {

// The header facts of one WAV file, as readWavInfo finds them.
struct WavInfo
{
    quint32 dataSize = 0;      // the "data" chunk's size as stored, without its pad byte
    qint32 samplingRate = 0;   // frames per second
    qint32 dataStart = 0;      // file offset of the first sample byte
    qint32 dataEnd = 0;        // file offset of the data chunk's last byte, pad byte included
    quint16 bitsPerSample = 0;
    quint16 blockAlign = 0;    // bytes per frame
    quint16 channels = 0;
    qint32 fmtPosition = 0;    // file offset of the "fmt " chunk's body
    file::WaveHeaderInfo sampler;
};

} // namespace kez::dman::audio
