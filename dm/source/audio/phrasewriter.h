#pragma once

#include "phraseconverter.h"
#include "phrasesong.h"

#include <QByteArray>

#include <vector>

namespace kez::dman::etc {

// Writes the phrase file image of a song read from a MIDI file: the 30-byte
// header and one 5-byte record per kept event from the chosen start to the
// chosen end, times in output ticks.
class PhraseWriter
{
public:
    // Where the phrase starts.
    enum StartRule {
        SongStart = 0,
        FirstNote = 1,
        FirstNoteMeasure = 2,
        FirstEvent = 3,
        FirstEventMeasure = 4,
    };
    // Where the phrase ends.
    enum EndRule {
        SongEnd = 0,
        LastEvent = 1,
        LastEventMeasure = 2,
    };

    // Rules out of range count as SongStart and SongEnd.
    PhraseWriter(const PhraseSong &song, uint startRule, uint endRule);

    // The whole file image, or the reason there is none.
    PhraseConverter::Result write(QByteArray &image);

private:
    using Result = PhraseConverter::Result;

    void findNoteEnds();
    std::size_t findStart();
    // Moves the measure position on to `time`, passing the time signatures on the way.
    void advanceTo(qint64 time);
    Result writeEvent(const PhraseEvent &event, std::size_t index);
    Result writeEnd(const PhraseEvent &event);
    Result writeRecord(qint64 delta, quint8 b1, quint8 b2, quint8 b3, quint8 b4);
    qint64 deltaTo(qint64 time) const;
    QByteArray header() const;

    const PhraseSong &m_song;
    StartRule m_startRule;
    EndRule m_endRule;
    std::vector<qint64> m_noteEnds;  // per event: when a note-on's note ends
    QByteArray m_records;
    int m_eventRecords = 0;          // records other than long deltas and the end
    qint64 m_previous = 0;           // time of the previous record
    qint64 m_measureLength;
    qint64 m_measurePosition = 0;    // time since the last bar line
    std::size_t m_nextMeasure = 0;   // first time signature not passed yet
    bool m_lastWasNote = false;
    qint64 m_lastNoteEnd = 0;
};

} // namespace kez::dman::etc
