/*
 * Parses a Standard MIDI File into a PhraseSong, keeping only one channel's events of the enabled
 * kinds. The header sets the tick scale; then each track is read with its own clock and running
 * status, and all tracks append to the same song. Sorting by time and the closing End event wait
 * until the last track is in. The device is read strictly forward, so each handler must consume
 * exactly its message's bytes, or the next delta time starts in the wrong place. The first result
 * other than Success ends the reading and leaves the song partly filled.
 */
#include "smfreader.h"
#include "audiologging.h"
#include "phrasecontrollers.h"

#include <QIODevice>

#include <algorithm>

using kez::dman::audio::lcAudio;

namespace kez::dman::etc {

namespace {

constexpr int SmfHeaderSize = 14;     // chunk id, length and the three 16-bit fields
constexpr int TrackHeaderSize = 8; // chunk id and length
constexpr qint64 PhraseQuarterTicks = 96;
constexpr int MaxQuantityBytes = 4;
// The exponent is a byte from the file, up to 255; shifting a 64-bit value by 64 or more would be
// undefined.
constexpr int MaxDenominatorExponent = 30;
// Far beyond any time a phrase record can express; keeps the clock from overflowing.
constexpr qint64 MaxClock = qint64(1) << 62;

enum : quint8 {
    MetaEvent = 0xFF,
    SysExStart = 0xF0,
    SysExEnd = 0xF7,
    SongPosition = 0xF2,
    TimeCodeQuarter = 0xF1,
    SongSelect = 0xF3,
    SequenceName = 0x03,
    EndOfTrack = 0x2F,
    TimeSignature = 0x58,
};

quint16 bigEndian16(const char *bytes)
{
    // The quint8 casts keep a byte of 0x80 or above from sign-extending over the other half.
    return quint16((quint8(bytes[0]) << 8) | quint8(bytes[1]));
}

} // namespace

SmfReader::SmfReader(const PhraseConvertSetting &setting, QIODevice &midi)
    : m_midi(midi), m_channel(setting.channel)
{
    // Kinds outside the enumeration are ignored, since the value indexes m_enabled; duplicates do
    // no harm.
    for (const PhraseConvertSetting::Event kind : setting.validEvents) {
        if (int(kind) >= 0 && int(kind) < PhraseConvertSetting::EventCount)
            m_enabled[int(kind)] = true;
    }
}

PhraseConverter::Result SmfReader::read(PhraseSong &song)
{
    m_song = &song;
    int trackCount = 0;
    // The header comes first because the tracks need the tick factor and quarter length it sets.
    Result result = readHeader(trackCount);
    for (int track = 0; result == PhraseConverter::Success && track < trackCount; ++track)
        result = readTrack(track);
    if (result != PhraseConverter::Success)
        return result;

    const auto byTime = [](const auto &a, const auto &b) { return a.time < b.time; };
    // Every track starts again at time 0, so later tracks append earlier times. The sort must be
    // stable: events at the same tick keep their file order, such as a note-off ahead of the next
    // note-on.
    std::stable_sort(song.events.begin(), song.events.end(), byTime);
    std::stable_sort(song.measures.begin(), song.measures.end(), byTime);
    // Added after the sort, so it stays last even when other events share its time.
    song.events.push_back({m_songEnd, PhraseEvent::End, 0, 0});
    qCDebug(lcAudio, "Events = %zu, Time Signatures = %zu, Song End = %lld", song.events.size() - 1,
            song.measures.size(), qlonglong(m_songEnd));
    return PhraseConverter::Success;
}

PhraseConverter::Result SmfReader::readHeader(int &trackCount)
{
    char header[SmfHeaderSize];
    if (m_midi.read(header, SmfHeaderSize) != SmfHeaderSize || QByteArray(header, 4) != "MThd")
        return PhraseConverter::FileFormatError;
    // The chunk's length is not used: the header is taken to be six bytes.
    const int format = quint8(header[9]);
    trackCount = qint8(header[11]);
    const quint16 division = bigEndian16(header + 12);
    qCDebug(lcAudio, "SMF Format = %d", format);
    qCDebug(lcAudio, "Number of Track = %2d", trackCount);
    qCDebug(lcAudio, "Division = %d", division);
    if (format > 1 || division == 0)
        return PhraseConverter::FileFormatError;

    // Phrase data runs at about 96 ticks per quarter note: slower files are
    // stretched on reading, faster ones divided on writing.
    if (division < PhraseQuarterTicks) {
        // A division of 24 gives factor 4 and 96 ticks per quarter; 480 keeps factor 1 and gets
        // divisor 5. Both quotients are whole numbers, so 100 is left at 100.
        m_deltaFactor = PhraseQuarterTicks / division;
        m_song->divisor = 1;
    } else {
        m_deltaFactor = 1;
        m_song->divisor = division / PhraseQuarterTicks;
    }
    // In the same unit as m_clock, so measure lengths and event times can be compared directly.
    m_song->quarterTicks = division * m_deltaFactor;
    return PhraseConverter::Success;
}

PhraseConverter::Result SmfReader::readTrack(int track)
{
    char header[TrackHeaderSize];
    if (m_midi.read(header, TrackHeaderSize) != TrackHeaderSize || QByteArray(header, 4) != "MTrk")
        return PhraseConverter::ConvertError;
    // Tracks follow each other directly; the length is not used.
    qCDebug(lcAudio, "Track %02d Length = %u", track,
            (quint32(bigEndian16(header + 4)) << 16) | bigEndian16(header + 6));
    // Delta times count from the track's own start, and running status must not carry over from
    // the previous track.
    m_clock = 0;
    m_runningStatus = 0;
    for (;;) {
        qint64 delta = 0;
        quint8 status = 0;
        if (!readQuantity(delta) || !readByte(status))
            return PhraseConverter::ConvertError;
        // One step stays below 2^35 (a 28-bit delta times at most 96), so checking after each
        // addition is enough to prevent overflow.
        m_clock += delta * m_deltaFactor;
        if (m_clock > MaxClock)
            return PhraseConverter::FileFormatError;
        bool trackEnded = false;
        Result result;
        // Must be tested before the range check below, which 0xFF would also satisfy.
        if (status == MetaEvent)
            result = readMeta(track, trackEnded);
        else if (status >= SysExStart)
            result = skipSystemMessage(status);
        else
            result = readChannelMessage(status);
        if (result != PhraseConverter::Success || trackEnded)
            return result;
    }
}

PhraseConverter::Result SmfReader::readMeta(int track, bool &trackEnded)
{
    quint8 type = 0;
    qint64 length = 0;
    if (!readByte(type) || !readQuantity(length))
        return PhraseConverter::ConvertError;
    switch (type) {
    case SequenceName:
        if (track == 0)
            return readName(length);
        // Names of later tracks fall through to the common skip, so their bytes are still
        // consumed.
        break;
    case TimeSignature:
        return readTimeSignature(length);
    case EndOfTrack:
        trackEnded = true;
        // The song lasts as long as its longest track.
        m_songEnd = qMax(m_songEnd, m_clock);
        qCDebug(lcAudio, "End Of Track %02d at %lld", track, qlonglong(m_clock));
        break;
    default:
        break;
    }
    return skip(length) ? PhraseConverter::Success : PhraseConverter::ConvertError;
}

PhraseConverter::Result SmfReader::readName(qint64 length)
{
    // A longer name is cut to NameSize and its remainder skipped; a shorter one is padded with
    // spaces.
    const qint64 kept = qMin<qint64>(length, PhraseSong::NameSize);
    QByteArray name = m_midi.read(kept);
    if (name.size() != kept || !skip(length - kept))
        return PhraseConverter::ConvertError;
    m_song->name = name.leftJustified(PhraseSong::NameSize, ' ');
    return PhraseConverter::Success;
}

PhraseConverter::Result SmfReader::readTimeSignature(qint64 length)
{
    if (length < 2)
        return skip(length) ? PhraseConverter::Success : PhraseConverter::ConvertError;
    // The denominator is stored as a power of two: 6/8 arrives as 6 and 3, and at 96 ticks per
    // quarter the measure is (96 * 4 * 6) >> 3 = 288 ticks.
    quint8 numerator = 0;
    quint8 exponent = 0;
    if (!readByte(numerator) || !readByte(exponent) || !skip(length - 2))
        return PhraseConverter::ConvertError;
    // A measure without length would stall the measure arithmetic.
    const qint64 measure = exponent > MaxDenominatorExponent
                               ? 0
                               : (m_song->quarterTicks * 4 * numerator) >> exponent;
    // The signature is dropped without an error; its bytes are already consumed, so reading can go
    // on.
    if (measure == 0)
        return PhraseConverter::Success;
    if (m_song->measures.size() >= MaxMeasures)
        return PhraseConverter::FileTooLarge;
    m_song->measures.push_back({m_clock, measure});
    return PhraseConverter::Success;
}

PhraseConverter::Result SmfReader::skipSystemMessage(quint8 status)
{
    quint8 byte = 0;
    switch (status) {
    case SysExStart:
        // Without a closing byte this runs to the end of the device and fails there.
        do {
            if (!readByte(byte))
                return PhraseConverter::ConvertError;
        } while (byte != SysExEnd);
        return PhraseConverter::Success;
    case TimeCodeQuarter:
    case SongSelect:
        return skip(1) ? PhraseConverter::Success : PhraseConverter::ConvertError;
    case SongPosition:
        return skip(2) ? PhraseConverter::Success : PhraseConverter::ConvertError;
    default:
        return PhraseConverter::Success;
    }
}

PhraseConverter::Result SmfReader::readChannelMessage(quint8 status)
{
    quint8 data1 = 0;
    // A clear top bit marks a data byte under running status: after 90 3C 64, the bytes 3E 64 are
    // another note-on. Zero in m_runningStatus means that the track has had no channel status yet.
    if (status < 0x80) {
        if (m_runningStatus == 0)
            return PhraseConverter::ConvertError;
        data1 = status;
        status = m_runningStatus;
    } else {
        m_runningStatus = status;
        if (!readByte(data1))
            return PhraseConverter::ConvertError;
    }
    const quint8 type = status & 0xF0;
    quint8 data2 = 0;
    // Program change and channel pressure carry one data byte; reading a second would swallow the
    // next delta time.
    const bool oneDataByte = type == 0xC0 || type == 0xD0;
    if (!oneDataByte && !readByte(data2))
        return PhraseConverter::ConvertError;
    // Other channels are dropped only here, after their bytes have been read. The low nibble
    // counts channels from 0.
    if ((status & 0x0F) == m_channel)
        keep(type, data1, data2);
    // Checked after storing, so exactly MaxEvents events are still accepted; the End event comes
    // on top.
    return m_song->events.size() > MaxEvents ? PhraseConverter::FileTooLarge : PhraseConverter::Success;
}

void SmfReader::keep(quint8 type, quint8 data1, quint8 data2)
{
    std::vector<PhraseEvent> &events = m_song->events;
    switch (type) {
    case PhraseEvent::NoteOff:
    case PhraseEvent::NoteOn:
        if (isEnabled(PhraseConvertSetting::Note)) {
            // A note-on with velocity 0 means note-off in MIDI and is stored as one.
            const bool off = type == PhraseEvent::NoteOff || data2 == 0;
            events.push_back({m_clock, off ? PhraseEvent::NoteOff : PhraseEvent::NoteOn, data1, data2});
        }
        break;
    case PhraseEvent::PitchBend:
        if (isEnabled(PhraseConvertSetting::Bend))
            events.push_back({m_clock, PhraseEvent::PitchBend, data1, data2});
        break;
    case PhraseEvent::ControlChange:
        // The loop does not stop at a match: a controller listed under several kinds is stored
        // once for each enabled entry, under that entry's own number.
        for (const PhraseController &controller : PhraseControllers) {
            if (controller.controller == data1 && isEnabled(controller.kind))
                events.push_back({m_clock, PhraseEvent::ControlChange, controller.keptAs, data2});
        }
        break;
    default: // pressure, program change
        break;
    }
}

bool SmfReader::readByte(quint8 &byte)
{
    char c = 0;
    if (!m_midi.getChar(&c))
        return false;
    byte = quint8(c);
    return true;
}

// Seven bits per byte, highest first, with the top bit set on all but the last: 83 60 gives (3 <<
// 7) | 96 = 480.
bool SmfReader::readQuantity(qint64 &value)
{
    value = 0;
    for (int i = 0; i < MaxQuantityBytes; ++i) {
        quint8 byte = 0;
        if (!readByte(byte))
            return false;
        value = (value << 7) | (byte & 0x7F);
        if (!(byte & 0x80))
            return true;
    }
    // The fourth byte still announced another one, which the format does not allow.
    return false;
}

bool SmfReader::skip(qint64 count)
{
    // A skip cut short by the end of the device counts as a failure.
    return count == 0 || m_midi.skip(count) == count;
}

} // namespace kez::dman::etc
