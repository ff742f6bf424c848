// A WAV file's header read from any bytes. An accepted file must describe a
// data chunk inside the input and a usable integer PCM format (plain or
// extensible header), and the canonical header built from its facts,
// followed by its data, must read back to the same facts.
#include "fuzzsupport.h"
#include "wavfile.h"

#include <QBuffer>

#include <cstdlib>

using namespace kez::dman::audio;

namespace {

void checkAccepted(const WavInfo &info, const QByteArray &image)
{
    const qint64 paddedSize = qint64(info.dataSize) + (info.dataSize & 1);
    // Odd data that ends the input may lack its pad byte.
    const bool padless = qint64(info.dataEnd) == info.dataStart + qint64(info.dataSize) - 1 && paddedSize != info.dataSize
        && info.dataEnd == image.size() - 1;
    if (info.dataStart < 12 || (qint64(info.dataEnd) != info.dataStart + paddedSize - 1 && !padless)
        || info.dataEnd >= image.size() || info.blockAlign == 0 || info.samplingRate <= 0 || info.bitsPerSample == 0
        || info.channels == 0)
        abort();
    // An extensible header is taken only for whole samples that fill their frames.
    if (info.formatTag == WavExtensibleFormatTag
        && ((info.bitsPerSample % 8) != 0 || info.bitsPerSample > 32
            || info.blockAlign != info.channels * (info.bitsPerSample / 8)))
        abort();
    if (info.formatTag != WavPcmFormatTag && info.formatTag != WavExtensibleFormatTag)
        abort();
    // Rebuilt headers carry the frame size and byte rate the sample width gives.
    const qint64 blockAlign = qint64(info.channels) * ((info.bitsPerSample + 7) / 8);
    if (info.dataSize == 0 || blockAlign > 0xFFFF || blockAlign * info.samplingRate > 0x7FFFFFFF
        || !fitsWavSizeFields(qint64(info.dataSize) + 24 * info.sampler.loops.size() + 44))
        return;
    QByteArray rebuilt = makeWavHeader(info.dataSize, info.samplingRate, info.bitsPerSample, info.channels, info.sampler);
    rebuilt += image.mid(info.dataStart, int(paddedSize));
    QBuffer buffer(&rebuilt);
    WavInfo again;
    if (readWavInfo(again, buffer) != 0 || again.dataSize != info.dataSize || again.samplingRate != info.samplingRate
        || again.channels != info.channels || again.bitsPerSample != info.bitsPerSample
        || again.sampler.hasLoops != info.sampler.hasLoops || again.sampler.loops != info.sampler.loops
        || again.sampler.unityNote != info.sampler.unityNote)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray image = kez::fuzz::toByteArray(data, size);
    QBuffer buffer;
    buffer.setData(image);
    WavInfo info;
    const int result = readWavInfo(info, buffer);
    if (result == 0)
        checkAccepted(info, image);
    else if (result != 1)
        abort();
    return 0;
}
