/*
 * Fills port lists anew from the MIDI system and the loopback registry. Both refresh methods share
 * one fill routine and differ only in how long it may wait. A process-wide atomic flag decides
 * whether the system is asked at all.
 */
#include "deviceinfolist.h"

#include "loopbackregistry.h"
#include "rtmidiports_p.h"

#include <atomic>
#include <type_traits>

namespace kez::dman::midi {

namespace {

std::atomic<bool> g_systemPortsEnabled{true};

} // namespace

void setSystemPortsEnabled(bool enabled)
{
    g_systemPortsEnabled = enabled;
}

bool systemPortsEnabled()
{
    return g_systemPortsEnabled;
}

template<typename Info>
void DeviceInfoList<Info>::refresh()
{
    fill(MidiSystemReachWaitMs);
}

template<typename Info>
void DeviceInfoList<Info>::refreshNow()
{
    fill(0);
}

template<typename Info>
void DeviceInfoList<Info>::fill(int waitMs)
{
    constexpr PortDirection direction =
        std::is_same_v<Info, InDeviceInfo> ? PortDirection::Input : PortDirection::Output;
    this->clear();
    // Cleared even when system ports are off, so such a list counts as complete.
    unreadApis_.clear();
    if (systemPortsEnabled()) {
        QList<RtMidiPort> ports;
        unreadApis_ = listRtMidiPorts(direction, waitMs, &ports);
        for (const RtMidiPort &port : ports)
            this->append(Info(PortBackend::RtMidi, port.api, port.index, port.name));
    }
    const QStringList loopbacks = LoopbackRegistry::instance().names();
    // The position among the registered names becomes the port's index, which the loopback devices
    // pass to find() along with the name.
    for (int i = 0; i < loopbacks.size(); ++i)
        this->append(Info(PortBackend::Loopback, 0, unsigned(i), loopbacks.at(i)));
}

// The member templates are defined in this source file, so other files can link only against the
// types instantiated here.
template class DeviceInfoList<InDeviceInfo>;
template class DeviceInfoList<OutDeviceInfo>;

} // namespace kez::dman::midi
