#pragma once

#include <QList>
#include <QPair>
#include <QtGlobal>

namespace kez::dman::file {

// The sampler facts of a WAV file: what its "smpl" chunk holds, or what the
// header builder is to write as one.
struct WaveHeaderInfo
{
    bool hasLoops = false; // a "smpl" chunk is present (read) or is to be written
    quint8 unityNote = 65; // MIDI unity note
    qint32 pitchFraction = 0;
    QList<QPair<qint32, qint32>> loops; // (start, end) in frames, in file order
};

} // namespace kez::dman::file
