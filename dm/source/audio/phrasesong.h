#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <vector>

namespace kez::dman::etc {

// One kept channel event at its absolute time in internal ticks.
struct PhraseEvent
{
    // Commands as kept: note-on with velocity 0 is kept as a note-off, and
    // controllers 66 and 67 as controller 64.
    enum Command : quint8 {
        NoteOff = 0x80,
        NoteOn = 0x90,
        ControlChange = 0xB0,
        PitchBend = 0xE0,
        End = 0xFC, // the song's end, always the last event
    };

    qint64 time = 0;
    quint8 command = 0;
    quint8 data1 = 0;
    quint8 data2 = 0;
};

// A time signature: from `time` on, a measure lasts `length` internal ticks.
struct PhraseMeasure
{
    qint64 time = 0;
    qint64 length = 0;
};

// What the phrase writer needs of a standard MIDI file.
struct PhraseSong
{
    static constexpr int NameSize = 12;

    // Sorted by time, events of equal time in the order read; the end event last.
    std::vector<PhraseEvent> events;
    // Sorted by time.
    std::vector<PhraseMeasure> measures;
    // The first track's name, NameSize bytes padded with spaces.
    QByteArray name = QByteArrayLiteral("Untitled    ");
    // Internal ticks of one quarter note.
    qint64 quarterTicks = 96;
    // Internal ticks per output tick.
    qint64 divisor = 1;
};

} // namespace kez::dman::etc
