#include "deviceinfolist.h"

#include "loopbackregistry.h"
#include "rtmidiports_p.h"

#include <atomic>

namespace kez::dman::midi {

namespace {

std::atomic<bool> g_systemPortsEnabled{true};

template<typename Info>
void fillPortList(QList<Info> &list, PortDirection direction)
{
    list.clear();
    if (systemPortsEnabled()) {
        for (const RtMidiPort &port : listRtMidiPorts(direction))
            list.append(Info(PortBackend::RtMidi, port.api, port.index, port.name));
    }
    const QStringList loopbacks = LoopbackRegistry::instance().names();
    for (int i = 0; i < loopbacks.size(); ++i)
        list.append(Info(PortBackend::Loopback, 0, unsigned(i), loopbacks.at(i)));
}

} // namespace

void setSystemPortsEnabled(bool enabled)
{
    g_systemPortsEnabled = enabled;
}

bool systemPortsEnabled()
{
    return g_systemPortsEnabled;
}

void InDeviceInfoList::refresh()
{
    fillPortList(*this, PortDirection::Input);
}

void OutDeviceInfoList::refresh()
{
    fillPortList(*this, PortDirection::Output);
}

} // namespace kez::dman::midi
