#include "devicehandlerportsource.h"

#include "devicehandler.h"
#include "deviceinfolist.h"

namespace kez::dman::gui {

namespace {

template <typename List>
QStringList stableNames(const List &list)
{
    QStringList names;
    names.reserve(list.size());
    for (const auto &info : list)
        names.append(info.name());
    return names;
}

} // namespace

DeviceHandlerPortSource::DeviceHandlerPortSource(midi::DeviceHandler *handler)
    : m_handler(handler)
{
}

// Never waits for a MIDI system: one that cannot be read at the moment (a
// server restarting, or not reached yet) makes the lists unreadable.
std::optional<MidiPortNames> DeviceHandlerPortSource::availablePorts()
{
    midi::InDeviceInfoList inputs;
    midi::OutDeviceInfoList outputs;
    inputs.refreshNow();
    outputs.refreshNow();
    if (!inputs.isComplete() || !outputs.isComplete())
        return std::nullopt;
    return MidiPortNames{stableNames(inputs), stableNames(outputs)};
}

MidiPortNames DeviceHandlerPortSource::openPorts()
{
    if (!m_handler || !m_handler->isOpen())
        return {};
    return {{m_handler->inName()}, {m_handler->outName()}};
}

} // namespace kez::dman::gui
