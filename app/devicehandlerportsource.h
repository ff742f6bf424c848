#pragma once

#include "midiportsource.h"

#include <QPointer>

namespace kez::dman::midi {
class DeviceHandler;
}

namespace kez::dman::gui {

// The system's MIDI port lists, read anew on every call without waiting for
// a MIDI system, and the ports the device handler has open. The handler may be null or go away: then no port
// counts as open.
class DeviceHandlerPortSource : public MidiPortSource
{
public:
    explicit DeviceHandlerPortSource(midi::DeviceHandler *handler);

    std::optional<MidiPortNames> availablePorts() override;
    MidiPortNames openPorts() override;

private:
    QPointer<midi::DeviceHandler> m_handler;
};

} // namespace kez::dman::gui
