#pragma once

#include <QString>

// Opening and closing the tone editor's MIDI ports by name, on the device
// handler of the tone-editor communicator. GUI thread only.
namespace kez::ted::data {

// Closes both ports; the communicator's own record of being connected stays.
void closeMidiDevices();

// True at once when both ports are open (the names are not compared).
// Otherwise opens the first IN port named `inName` and the first OUT port named
// `outName` (exact, case-sensitive, the names the port layer shows); false,
// with the ports left as they were, when either name is not found.
bool openMidiDevices(const QString &inName, const QString &outName);

// openMidiDevices with the names kept in the tone-editor settings
// ("MidiInDevice", "MidiOutDevice"); empty names when there are none.
bool openMidiDevicesFromSettings();

} // namespace kez::ted::data
