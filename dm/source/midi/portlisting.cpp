/*
 * Builds snapshots of the ports and decides from them whether a given port is gone. Listed ports
 * and open devices are both turned into the same identity of backend, API, name and system run, so
 * that they can be compared. A snapshot also carries the APIs that could not be read, which keeps
 * a failed read from passing as a removal.
 */
#include "portlisting.h"

#include "deviceinfolist.h"
#include "rtmidiindevice.h"
#include "rtmidioutdevice.h"

namespace kez::dman::midi {

namespace {

template<typename List>
QList<PortIdentity> identities(const List &list, const QMap<int, quint64> &instances)
{
    QList<PortIdentity> listed;
    listed.reserve(list.size());
    for (const auto &info : list) {
        const quint64 instance = info.backend() == PortBackend::RtMidi ? instances.value(info.api()) : 0;
        listed.append({info.backend(), info.api(), info.portName(), instance});
    }
    return listed;
}

template<typename Device, typename RtMidiDevice>
PortIdentity identityOf(const Device &device)
{
    // A device that is not of the RtMidi class fails the cast and gets run 0, the value
    // identities() gives to other backends, so the two still compare equal.
    const auto *rtMidi = qobject_cast<const RtMidiDevice *>(&device);
    const DeviceInfo &info = device.info();
    return {info.backend(), info.api(), info.portName(), rtMidi ? rtMidi->systemInstance() : 0};
}

} // namespace

bool PortListing::lacks(const PortIdentity &port, PortDirection direction) const
{
    const bool system = port.backend == PortBackend::RtMidi;
    // Checked before the unread list, since a changed run proves the loss even when the ports
    // cannot be read: a port of run 3 is gone once the listing says 4.
    if (system && port.systemInstance != systemInstances.value(port.api))
        return true; // its system ended since the port was opened
    if (system && unreadApis.contains(port.api))
        return false;
    return !(direction == PortDirection::Input ? inputs : outputs).contains(port);
}

PortListing SystemPortListing::listNow()
{
    InDeviceInfoList inputs;
    OutDeviceInfoList outputs;
    inputs.refreshNow();
    outputs.refreshNow();
    PortListing listing;
    listing.unreadApis = inputs.unreadApis() + outputs.unreadApis();
    // Read after the lists: a run that ended meanwhile counts as ended.
    if (systemPortsEnabled()) {
        for (int api : {int(RtMidi::LINUX_ALSA), int(RtMidi::UNIX_JACK)})
            listing.systemInstances.insert(api, rtMidiSystemInstance(api));
    }
    listing.inputs = identities(inputs, listing.systemInstances);
    listing.outputs = identities(outputs, listing.systemInstances);
    return listing;
}

PortIdentity openPortIdentity(const AbstractInDevice &device)
{
    return identityOf<AbstractInDevice, RtMidiInDevice>(device);
}

PortIdentity openPortIdentity(const AbstractOutDevice &device)
{
    return identityOf<AbstractOutDevice, RtMidiOutDevice>(device);
}

} // namespace kez::dman::midi
