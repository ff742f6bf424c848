#include "notenames.h"

namespace kez::ted::data {

namespace {

constexpr int NoteCount = 128;

QStringList buildNoteNames()
{
    static const char *const pitches[12] = {
        "C ", "C#", "D ", "Eb", "E ", "F ", "F#", "G ", "Ab", "A ", "Bb", "B ",
    };
    QStringList names;
    names.reserve(NoteCount);
    for (int note = 0; note < NoteCount; ++note) {
        names.append(QLatin1String(pitches[note % 12])
                     + QStringLiteral("%1").arg(note / 12 - 1, 2));
    }
    return names;
}

} // namespace

QStringList noteNames()
{
    // A function-local static is initialised exactly once, safely from any thread.
    static const QStringList names = buildNoteNames();
    return names;
}

} // namespace kez::ted::data
