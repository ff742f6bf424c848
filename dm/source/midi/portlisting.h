#pragma once

#include "deviceinfo.h"
#include "rtmidiports_p.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>

namespace kez::dman::midi {

class AbstractInDevice;
class AbstractOutDevice;

// One port told apart from every other, same-named ones included: ALSA's
// names carry the sequencer's client and port numbers, and a JACK port's name
// is unique within one run of its server.
struct PortIdentity
{
    PortBackend backend = PortBackend::Loopback;
    int api = 0;
    // As the backend reports it, numbers included.
    QString portName;
    // The run of the API's system the port belongs to (see rtMidiSystemInstance()).
    quint64 systemInstance = 0;

    friend bool operator==(const PortIdentity &a, const PortIdentity &b)
    {
        return a.backend == b.backend && a.api == b.api && a.portName == b.portName
               && a.systemInstance == b.systemInstance;
    }
};

// The ports of the MIDI systems at one moment.
struct PortListing
{
    QList<PortIdentity> inputs;
    QList<PortIdentity> outputs;
    // RtMidi APIs whose system could not be read: a port of theirs may be
    // there though not listed.
    QList<int> unreadApis;
    // The run of each RtMidi API's system that the program's clients belong
    // to now; a port of another run is gone with its system. 0 when absent.
    QMap<int, quint64> systemInstances;

    // Whether `port` is surely gone: its system was read and lists it not,
    // or the run of its system that it belonged to ended.
    bool lacks(const PortIdentity &port, PortDirection direction) const;
};

// Where the open-port watcher reads the ports from.
class PortListingSource
{
public:
    virtual ~PortListingSource() = default;
    // Lists the ports now, never waiting for a MIDI system.
    virtual PortListing listNow() = 0;
};

// The system's port lists, as the port lists of the device handler read them.
class SystemPortListing : public PortListingSource
{
public:
    PortListing listNow() override;
};

// Which ports the devices have open.
PortIdentity openPortIdentity(const AbstractInDevice &device);
PortIdentity openPortIdentity(const AbstractOutDevice &device);

} // namespace kez::dman::midi
