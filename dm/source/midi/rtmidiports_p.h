#pragma once

#include <QList>
#include <QString>

#include <rtmidi/RtMidi.h>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace kez::dman::midi {

enum class PortDirection { Input, Output };

struct RtMidiPort
{
    int api;
    unsigned index;
    QString name;
};

// Compiled APIs whose system is present here, ALSA first, then JACK.
std::vector<RtMidi::Api> usableRtMidiApis();

// Ports of every API that works; an API that fails lists nothing.
QList<RtMidiPort> listRtMidiPorts(PortDirection direction);

// Problems the backend reported since the flag was last cleared.
struct RtMidiErrorFlag
{
    std::atomic_bool raised{false};
};

// Error callback that records into an RtMidiErrorFlag and logs quietly, so
// nothing is printed unasked.
void rtMidiErrorCallback(RtMidiError::Type type, const std::string &text, void *flag);

// Creates an RtMidi client of this program for `api`, keeping what the backend
// prints while starting out of the standard error stream. Throws RtMidiError,
// also when the API's system (ALSA sequencer, JACK server) is not present.
std::unique_ptr<RtMidiIn> createRtMidiIn(RtMidi::Api api, const std::string &clientName = {});
std::unique_ptr<RtMidiOut> createRtMidiOut(RtMidi::Api api, const std::string &clientName = {});

// Index of the port called `name`, preferring `index` when it still has that name.
std::optional<unsigned> findRtMidiPort(RtMidi &midi, unsigned index, const QString &name);

} // namespace kez::dman::midi
