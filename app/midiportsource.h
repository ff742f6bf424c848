#pragma once

#include <QStringList>

#include <optional>

namespace kez::dman::gui {

// MIDI port names in their stable form (without the system's volatile
// numbers), inputs and outputs apart.
struct MidiPortNames
{
    QStringList inputs;
    QStringList outputs;
};

// What the device notifier reads about the MIDI ports: the lists of the
// system and the ports in use.
class MidiPortSource
{
public:
    virtual ~MidiPortSource() = default;

    // The ports the system offers now; nothing when the lists cannot be read.
    virtual std::optional<MidiPortNames> availablePorts() = 0;
    // The ports the program has open; empty lists when it has none.
    virtual MidiPortNames openPorts() = 0;
};

} // namespace kez::dman::gui
