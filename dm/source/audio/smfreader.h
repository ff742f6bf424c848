#pragma once

#include "phraseconverter.h"
#include "phrasesong.h"

#include <array>

class QIODevice;

namespace kez::dman::etc {

// Reads a standard MIDI file of format 0 or 1 from a device, byte by byte, and
// keeps the events of one channel and of the enabled kinds with the time
// signatures, the first track's name and the song's end. Lengths found in the
// file are skipped, never allocated.
class SmfReader
{
public:
    // More kept events than this make the file too large for phrase data.
    static constexpr std::size_t MaxEvents = 9999;
    // More time signatures than this make the file too large.
    static constexpr std::size_t MaxMeasures = 10000;

    SmfReader(const PhraseConvertSetting &setting, QIODevice &midi);

    // Reads the whole file into `song`, events and measures sorted by time and
    // the end event appended.
    PhraseConverter::Result read(PhraseSong &song);

private:
    using Result = PhraseConverter::Result;

    Result readHeader(int &trackCount);
    Result readTrack(int track);
    Result readMeta(int track, bool &trackEnded);
    Result readName(qint64 length);
    Result readTimeSignature(qint64 length);
    Result skipSystemMessage(quint8 status);
    Result readChannelMessage(quint8 status);
    void keep(quint8 type, quint8 data1, quint8 data2);
    bool isEnabled(PhraseConvertSetting::Event kind) const { return m_enabled[kind]; }

    bool readByte(quint8 &byte);
    // A variable-length quantity of at most four bytes.
    bool readQuantity(qint64 &value);
    bool skip(qint64 count);

    QIODevice &m_midi;
    PhraseSong *m_song = nullptr;
    uint m_channel;
    std::array<bool, PhraseConvertSetting::EventCount> m_enabled{};
    qint64 m_deltaFactor = 1; // internal ticks per file tick
    qint64 m_clock = 0;
    qint64 m_songEnd = 0;
    quint8 m_runningStatus = 0;
};

} // namespace kez::dman::etc
