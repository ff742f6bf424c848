#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <rtmidi/RtMidi.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace kez::dman::midi {

enum class PortDirection { Input, Output };

struct RtMidiPort
{
    int api;
    unsigned index;
    QString name;
};

// How long a listing, or a device being opened, waits for an attempt to reach
// a MIDI system not reached yet.
constexpr int MidiSystemReachWaitMs = 2000;

// Appends the ports of every compiled API whose system is present (ALSA first,
// then JACK) to `ports`. Returns the APIs whose system could not be read now:
// their ports may be missing. Waits up to `waitMs` for a system not reached yet.
QList<int> listRtMidiPorts(PortDirection direction, int waitMs, QList<RtMidiPort> *ports);

// Which instance of the API's system the clients made now belong to: it
// changes once a JACK server is noticed gone; always 0 for ALSA.
quint64 rtMidiSystemInstance(int api);

// Problems the backend reported since the flag was last cleared.
struct RtMidiErrorFlag
{
    std::atomic_bool raised{false};
};

// Error callback that records into an RtMidiErrorFlag and logs quietly, so
// nothing is printed unasked.
void rtMidiErrorCallback(RtMidiError::Type type, const std::string &text, void *flag);

// A client name of this program no other client of it has, so that the
// system never confuses a closing client with a new one.
std::string newOwnClientName();

// Creates an RtMidi client of this program for `api`, keeping what the backend
// prints while starting out of the standard error stream. Throws RtMidiError,
// also when the API's system (ALSA sequencer, JACK server) is not present.
// `epoch` receives which instance of the system the client belongs to.
std::unique_ptr<RtMidiIn> createRtMidiIn(RtMidi::Api api, const std::string &clientName = {},
                                         quint64 *epoch = nullptr);
std::unique_ptr<RtMidiOut> createRtMidiOut(RtMidi::Api api, const std::string &clientName = {},
                                           quint64 *epoch = nullptr);

// Ends a client made for `api` at `epoch`: closes its port and deletes it. When
// its system went away since (a JACK server stopped), it only stops its
// deliveries and is kept, never touched again: libjack crashes when it ends a
// lost server's client once it has started a client on a new server.
void endRtMidiClient(RtMidi::Api api, quint64 epoch, std::unique_ptr<RtMidiIn> &client);
void endRtMidiClient(RtMidi::Api api, quint64 epoch, std::unique_ptr<RtMidiOut> &client);

// Index of the port called `name`, preferring `index` when it still has that name.
std::optional<unsigned> findRtMidiPort(RtMidi &midi, unsigned index, const QString &name);

// After a port of `client` was connected to the system's port `portName`:
// waits until the connection carries messages (JACK makes it live at its next
// cycle). False when it did not within a bounded time.
bool awaitRtMidiConnection(RtMidi::Api api, const QString &portName, const std::string &client);

} // namespace kez::dman::midi
