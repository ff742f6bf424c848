/*
 * Turns a time-sorted song into a header and a run of 5-byte records. write() works out where each
 * note ends, picks the first event, then walks forward to the end event, writing every event on
 * the way except note-offs. m_previous carries the time of the last record from step to step and
 * deltas are reckoned from it, so events must be handled in order. Records and counters are never
 * reset, so one writer serves one write().
 */
#include "phrasewriter.h"
#include "audiologging.h"
#include "filenamesanitizer.h"
#include "phrasecontrollers.h"

#include <QtEndian>

#include <array>

using kez::dman::audio::lcAudio;

namespace kez::dman::etc {

namespace {

constexpr char Tag[] = "PVRN";
constexpr std::array<quint8, 10> FixedHeaderFields{0x01, 0x00, 0x01, 0x48, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};
constexpr int PhraseHeaderSize = 30;
constexpr int RecordSize = 5;
constexpr qint64 MaxShortDelta = 0xFF;
constexpr qint64 MaxLongDelta = 0xFFFFFFFF;
constexpr qint64 MaxNoteLength = 0x7FFF;
constexpr int KeyCount = 256; // a broken file may carry keys above 127

// The byte after the delta tells records apart. A note puts its key there, and keys up to 127 stay
// below 0x80, the lowest of the other marks.
enum : quint8 {
    LongDeltaRecord = 0xFF,
    ChannelRecord = 0x80,
    PedalRecord = 0xA9,
    KnobRecord = 0xA8,
    EndRecord = 0xFC,
    PedalDown = 0xFF,
    PedalUp = 0x00,
    PedalThreshold = 64,
    ModulationController = 1,
    HoldController = 64,
};

int knobIndex(quint8 controller)
{
    for (const PhraseController &c : PhraseControllers) {
        if (c.keptAs == controller)
            return c.kind - PhraseConvertSetting::Knob1;
    }
    return 0;
}

} // namespace

// Keeps a reference, so the song must outlive the writer. Until a time signature is passed, a
// measure counts as four quarter notes.
PhraseWriter::PhraseWriter(const PhraseSong &song, uint startRule, uint endRule)
    : m_song(song),
      m_startRule(startRule <= FirstEventMeasure ? StartRule(startRule) : SongStart),
      m_endRule(endRule <= LastEventMeasure ? EndRule(endRule) : SongEnd),
      m_measureLength(song.quarterTicks * 4)
{
}

PhraseConverter::Result PhraseWriter::write(QByteArray &image)
{
    const std::vector<PhraseEvent> &events = m_song.events;
    if (events.empty())
        return PhraseConverter::ConvertError;
    findNoteEnds();
    for (std::size_t index = findStart(); index < events.size(); ++index) {
        const PhraseEvent &event = events[index];
        // The length in the note-on's record already covers the release. m_previous stays put, so
        // the time skipped here goes into the next delta.
        if (event.command == PhraseEvent::NoteOff)
            continue;
        const Result result = event.command == PhraseEvent::End ? writeEnd(event) : writeEvent(event, index);
        if (result != PhraseConverter::Success)
            return result;
    }
    qCDebug(lcAudio, "Records = %d bytes", int(m_records.size()));
    if (m_eventRecords == 0)
        return PhraseConverter::ConvertError;
    image = header() + m_records;
    return PhraseConverter::Success;
}

// A note lasts until the next note-off or note-on of its key; one that nothing
// ends lasts to the end of the song.
void PhraseWriter::findNoteEnds()
{
    const std::vector<PhraseEvent> &events = m_song.events;
    m_noteEnds.assign(events.size(), 0);
    std::array<qint64, KeyCount> nextNoteEvent;
    nextNoteEvent.fill(events.back().time);
    // Going backwards, the entry is read before it is overwritten, or a note would end at its own
    // start. Key 60 struck at 0 and 96 and released at 192 gives ends 96 and 192.
    for (std::size_t index = events.size(); index-- > 0;) {
        const PhraseEvent &event = events[index];
        if (event.command == PhraseEvent::NoteOn)
            m_noteEnds[index] = nextNoteEvent[event.data1];
        if (event.command == PhraseEvent::NoteOn || event.command == PhraseEvent::NoteOff)
            nextNoteEvent[event.data1] = event.time;
    }
}

std::size_t PhraseWriter::findStart()
{
    const std::vector<PhraseEvent> &events = m_song.events;
    if (m_startRule == SongStart)
        return 0;
    std::size_t index = 0;
    if (m_startRule == FirstNote || m_startRule == FirstNoteMeasure) {
        while (index < events.size() && events[index].command != PhraseEvent::NoteOn)
            ++index;
        if (index == events.size())
            index = 0;
    }
    // Steps back over events of equal time, so that a controller set at the same tick as the first
    // note is not lost.
    while (index > 0 && events[index - 1].time == events[index].time)
        --index;

    const qint64 first = events[index].time;
    qint64 barLine = 0;
    for (const PhraseMeasure &measure : m_song.measures) {
        if (measure.time > first)
            break;
        barLine = measure.time;
        m_measureLength = measure.length;
    }
    m_measurePosition = (first - barLine) % m_measureLength;
    m_previous = first;
    const bool toBarLine = m_startRule == FirstNoteMeasure || m_startRule == FirstEventMeasure;
    // With 384-tick measures from 0, a first event at 500 lies 116 into its measure, so the start
    // moves to 384. Events from there on are taken in, and the gap remains as delta.
    if (toBarLine && m_measurePosition != 0) {
        m_previous = first - m_measurePosition;
        while (index > 0 && events[index - 1].time >= m_previous)
            --index;
        m_measurePosition = 0;
    }
    return index;
}

void PhraseWriter::advanceTo(qint64 time)
{
    const std::vector<PhraseMeasure> &measures = m_song.measures;
    bool passed = false;
    qint64 barLine = 0;
    while (m_nextMeasure < measures.size() && measures[m_nextMeasure].time <= time) {
        barLine = measures[m_nextMeasure].time;
        m_measureLength = measures[m_nextMeasure].length;
        passed = true;
        ++m_nextMeasure;
    }
    // Without a new signature, position 300 in a 384-tick measure plus 200 ticks gives 500 % 384 =
    // 116. m_previous must still hold the old time here.
    m_measurePosition = passed ? (time - barLine) % m_measureLength
                               : (m_measurePosition + time - m_previous) % m_measureLength;
}

PhraseConverter::Result PhraseWriter::writeEvent(const PhraseEvent &event, std::size_t index)
{
    const qint64 delta = deltaTo(event.time);
    advanceTo(event.time);
    Result result = PhraseConverter::Success;
    m_lastWasNote = event.command == PhraseEvent::NoteOn;
    if (event.command == PhraseEvent::NoteOn) {
        m_lastNoteEnd = m_noteEnds[index];
        // Capped to fit 15 bits; the high byte goes first, so 300 is stored as 0x01, 0x2C.
        const qint64 length = qMin((m_lastNoteEnd - event.time) / m_song.divisor, MaxNoteLength);
        result = writeRecord(delta, event.data1, event.data2, quint8(length >> 8), quint8(length));
    } else if (event.command == PhraseEvent::PitchBend) {
        result = writeRecord(delta, ChannelRecord, PhraseEvent::PitchBend, event.data1, event.data2);
    } else if (event.data1 == ModulationController) {
        result = writeRecord(delta, ChannelRecord, PhraseEvent::ControlChange, ModulationController, event.data2);
    } else if (event.data1 == HoldController) {
        result = writeRecord(delta, PedalRecord, event.data2 >= PedalThreshold ? PedalDown : PedalUp, 0, 0);
    } else {
        result = writeRecord(delta, KnobRecord, 0, quint8(knobIndex(event.data1)), event.data2);
    }
    ++m_eventRecords;
    m_previous = event.time;
    return result;
}

// Under the "last event" rules the phrase ends where the last record ends: at
// the end of its note, or at its own time.
PhraseConverter::Result PhraseWriter::writeEnd(const PhraseEvent &event)
{
    qint64 time = event.time;
    if (m_endRule != SongEnd)
        time = m_lastWasNote ? m_lastNoteEnd : m_previous;
    qint64 delta = deltaTo(time);
    advanceTo(time);
    // Rounded up so the end does not fall short of the bar line: with 284 ticks left and divisor
    // 5, 288 / 5 adds 57.
    if (m_endRule == LastEventMeasure && m_measurePosition != 0)
        delta += (m_measureLength - m_measurePosition + m_song.divisor - 1) / m_song.divisor;
    m_previous = time;
    return writeRecord(delta, EndRecord, 0, 0, 0);
}

PhraseConverter::Result PhraseWriter::writeRecord(qint64 delta, quint8 b1, quint8 b2, quint8 b3, quint8 b4)
{
    if (delta > MaxLongDelta)
        return PhraseConverter::FileFormatError;
    // A delta too big for one byte gets its own record, and the real one follows with delta 0. 300
    // (0x12C) becomes 0x2C, 0xFF, 0x01, 0, 0.
    if (delta > MaxShortDelta) {
        const char longDelta[RecordSize] = {char(delta), char(LongDeltaRecord), char(delta >> 8),
                                            char(delta >> 16), char(delta >> 24)};
        m_records.append(longDelta, RecordSize);
        delta = 0;
    }
    const char record[RecordSize] = {char(delta), char(b1), char(b2), char(b3), char(b4)};
    m_records.append(record, RecordSize);
    // Long-delta and end records count too: 1638 records take 8190 bytes and pass, one more fails.
    return m_records.size() > PhraseConverter::MaxRecordBytes ? PhraseConverter::FileTooLarge
                                                              : PhraseConverter::Success;
}

qint64 PhraseWriter::deltaTo(qint64 time) const
{
    // Dividing each time before subtracting keeps rounding from adding up: with divisor 5, times
    // 0, 4, 8, 12 give deltas 0, 1, 1, which sum to 12 / 5 = 2.
    return time / m_song.divisor - m_previous / m_song.divisor;
}

QByteArray PhraseWriter::header() const
{
    QByteArray bytes(Tag, 4);
    char length[4];
    qToLittleEndian<quint32>(quint32(PhraseHeaderSize + m_records.size()), length);
    bytes.append(length, 4);
    bytes.append(reinterpret_cast<const char *>(FixedHeaderFields.data()), int(FixedHeaderFields.size()));
    // The name is shown by the instrument: printable ASCII only.
    const QString name = file::replaceInvalidFileNameChars(QString::fromLatin1(m_song.name));
    // Cut or padded to 12 bytes, which keeps the header at 4 + 4 + 10 + 12 = 30.
    bytes.append(name.toLatin1().leftJustified(PhraseSong::NameSize, ' ', true));
    return bytes;
}

} // namespace kez::dman::etc
