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

// The port layer lists nothing for a MIDI system it cannot read, so every
// read counts as readable here.
std::optional<MidiPortNames> DeviceHandlerPortSource::availablePorts()
{
    midi::InDeviceInfoList inputs;
    midi::OutDeviceInfoList outputs;
    inputs.refresh();
    outputs.refresh();
    return MidiPortNames{stableNames(inputs), stableNames(outputs)};
}

MidiPortNames DeviceHandlerPortSource::openPorts()
{
    if (!m_handler || !m_handler->isOpen())
        return {};
    return {{m_handler->inName()}, {m_handler->outName()}};
}

} // namespace kez::dman::gui
