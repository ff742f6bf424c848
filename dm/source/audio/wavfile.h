#pragma once

#include "commanderrorcode.h"
#include "waveconverter.h"
#include "waveheaderinfo.h"
#include "wavinfo.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// Reading, building and checking WAV headers. Free functions without shared
// state, callable from any thread.
namespace kez::dman::audio {

// The two sampling rates the instrument's SD card plays.
constexpr qint32 CardSamplingRate = 44100;
constexpr qint32 CardAlternateSamplingRate = 42819;

// Results of readWavInfo.
enum WavReadResult : int {
    WavReadOk = 0,
    WavReadInvalid = 1,  // the file breaks a rule of the RIFF/WAVE layout we take
    WavReadCannotOpen = 2,
};

// Reads and checks the header of the WAV file at `path`; fills `info` (partly,
// when the file is refused). Only integer PCM with "fmt " and "data" chunks
// is accepted, with the plain header or the extensible one (whole 8, 16, 24
// or 32-bit samples); a "smpl" chunk gives the sampler facts.
int readWavInfo(WavInfo &info, const QString &path);
// The same on a random-access device, read from its start; a device that is
// not open is opened for reading.
int readWavInfo(WavInfo &info, QIODevice &device);

// The canonical header in front of `dataSize` bytes of PCM data, with a
// "smpl" chunk when sampler.hasLoops. The RIFF size does not count the pad
// byte after odd-sized data; writers of odd-sized data append it themselves.
QByteArray makeWavHeader(quint32 dataSize, qint32 samplingRate, quint16 bitsPerSample, quint16 channels,
                         const file::WaveHeaderInfo &sampler = file::WaveHeaderInfo());
// The canonical header, without sampler facts, for the format and data size of `info`.
QByteArray makeWavHeader(const WavInfo &info);
// "RIFF", totalSize - 8, "WAVE".
QByteArray makeRiffHeader(qint32 totalSize);

// True when `dataSize` bytes of data, with their pad byte, fit the size
// fields of a canonical header without sampler facts, read as signed 32-bit.
bool fitsWavSizeFields(qint64 dataSize);

// 1 for 42,819 Hz, 2 for 44,100 Hz, -1 for any other rate or a record whose
// format cannot be played at all (no frame size, rate or sample width).
int cardSamplingRateCode(const WavInfo &info);
// True when the file plays for less than 6,000 seconds.
bool isCardWavLengthValid(const WavInfo &info);
// True when the file already has the card's format: the plain PCM header,
// 16-bit stereo at one of the card's rates, shorter than 6,000 seconds.
bool isCardWavFormat(const WavInfo &info);

// Maps a readWavInfo result to a converter result.
WaveConverter::Result toWaveConverterResult(int readResult);
// Maps a readWavInfo result to a command's code: an unopenable file is a
// read error, any refused header a data format error.
comm::CommandErrorCode::T toCommandErrorCode(int readResult);

} // namespace kez::dman::audio
