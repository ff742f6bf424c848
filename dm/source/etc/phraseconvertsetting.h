#pragma once

#include <QMetaType>
#include <QSet>

namespace kez::dman::etc {

// Options of the conversion of a standard MIDI file into phrase data.
struct PhraseConvertSetting
{
    // Kinds of events the conversion can keep.
    enum Event {
        Note = 0,
        Bend = 1,
        Hold = 2,
        Soft = 3,
        Sostenuto = 4,
        Modulation = 5,
        Knob1 = 6,
        Knob2 = 7,
        Knob3 = 8,
        Knob4 = 9,
    };
    static constexpr int EventCount = 10;

    // MIDI channel as an index of the channel list: 0 to 15 for channels 1 to 16.
    uint channel = 0;
    // 0 beginning of the song, 1 first note, 2 first measure of the first note,
    // 3 first event, 4 first measure of the first event.
    uint start = 1;
    // 0 ending of the song, 1 last event, 2 last measure of the last event.
    uint end = 2;
    // The kinds of events kept; all of them unless the user chose otherwise.
    QSet<Event> validEvents = allEvents();

    static QSet<Event> allEvents()
    {
        QSet<Event> events;
        for (int event = 0; event < EventCount; ++event)
            events.insert(Event(event));
        return events;
    }
};

} // namespace kez::dman::etc

Q_DECLARE_METATYPE(kez::dman::etc::PhraseConvertSetting)
