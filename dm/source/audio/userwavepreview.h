#pragma once

#include "userwavepcm.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

namespace kez::dman::audio {

// A converted user wave to render previews from: 16-bit samples (interleaved
// when stereo) at `rate`, and the five splits in frames of that rate.
struct PreviewSource
{
    QByteArray pcm;
    bool stereo = false;
    int rate = 0;
    QList<SplitPoints> splits;
};

// What a preview plays: the rendered bytes (a WAV file when a header was
// asked for) and the length of its audio in milliseconds.
struct PreviewAudio
{
    QByteArray bytes;
    qint64 durationMs = 0;
};

// The index that renders the looper: the wave from 0 to the last split's end.
constexpr int PreviewLooperIndex = -1;
// The most bytes a preview grows to: loops stop repeating once past it.
constexpr qsizetype PreviewMaxBytes = 5 * 1024 * 1024;

// Renders preview `index` of `source`: for a split (0 to 4) its start-to-end
// part, then its loop-to-end part `repeats` times; for the looper the wave
// from 0 to the last split's end, then that again `repeats` times; for any
// index below -1 the whole wave up to the capacity. Every point is clamped to
// the wave and the capacity; a part whose end is not above its start is
// empty. Repeats stop once the audio passes PreviewMaxBytes. With
// `headAtEarlierLoop` a split whose loop lies before its start starts its head
// at the loop. Empty for index 5 and above, an empty wave, an odd-length
// stereo wave or a rate that is not positive.
PreviewAudio splitAudio(const PreviewSource &source, int index, int repeats, bool withHeader, bool headAtEarlierLoop);

} // namespace kez::dman::audio
