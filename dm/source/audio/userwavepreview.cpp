#include "userwavepreview.h"

#include "wavfile.h"

#include <algorithm>

namespace kez::dman::audio {

namespace {

constexpr int kPreviewSplitCount = 5;
constexpr quint16 kPreviewBits = 16;

// The frames of one preview: where its head starts, where its loop starts and
// where both end, all within the wave.
struct PreviewSpan
{
    qint64 head = 0;
    qint64 loop = 0;
    qint64 end = 0;
};

PreviewSpan previewSpan(const PreviewSource &source, int index, qint64 usable, bool headAtEarlierLoop)
{
    const auto clamp = [usable](qint64 frame) { return std::clamp<qint64>(frame, 0, usable); };
    PreviewSpan span;
    if (index >= 0) {
        const SplitPoints points = source.splits.value(index);
        span = {clamp(points.start), clamp(points.loop), clamp(points.end)};
        if (headAtEarlierLoop && span.loop < span.head)
            span.head = span.loop;
    } else if (index == PreviewLooperIndex) {
        span.end = source.splits.isEmpty() ? 0 : clamp(source.splits.constLast().end);
    } else {
        span.end = usable;
    }
    return span;
}

// Bytes `from` to `to` of the wave, or nothing when `to` is not above `from`.
QByteArray previewPart(const QByteArray &pcm, qint64 from, qint64 to)
{
    return to > from ? pcm.mid(from, to - from) : QByteArray();
}

} // namespace

PreviewAudio splitAudio(const PreviewSource &source, int index, int repeats, bool withHeader, bool headAtEarlierLoop)
{
    if (index >= kPreviewSplitCount || source.pcm.isEmpty() || source.rate <= 0
        || (source.stereo && source.pcm.size() % 2 != 0))
        return {};
    const int frameBytes = source.stereo ? 4 : 2;
    const qint64 usable = std::min<qint64>(capacityFor(source.stereo), source.pcm.size() / frameBytes);
    const PreviewSpan span = previewSpan(source, index, usable, headAtEarlierLoop);

    QByteArray audio = previewPart(source.pcm, span.head * frameBytes, span.end * frameBytes);
    const QByteArray loop = previewPart(source.pcm, span.loop * frameBytes, span.end * frameBytes);
    for (int i = 0; !loop.isEmpty() && i < repeats && audio.size() <= PreviewMaxBytes; ++i)
        audio += loop;

    PreviewAudio preview;
    // In 64 bits: a long mono render overflows an int on the way.
    preview.durationMs = qint64(audio.size() / frameBytes) * 1000 / source.rate;
    preview.bytes = audio;
    if (withHeader)
        preview.bytes.prepend(
            makeWavHeader(quint32(audio.size()), source.rate, kPreviewBits, quint16(source.stereo ? 2 : 1)));
    return preview;
}

} // namespace kez::dman::audio
