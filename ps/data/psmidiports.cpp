/*
 * Finds MIDI ports by name and opens or closes them on the one device handler reached through the
 * communicator, so all functions here act on the same pair of ports.
 */
#include "psmidiports.h"

#include "devicehandler.h"
#include "keyboardcommunicatorted.h"
#include "psdatacontainer.h"
#include "toneeditorsettings.h"

namespace kez::ted::data {
namespace {

dman::midi::DeviceHandler *deviceHandler()
{
    return PsDataContainer::communicator()->deviceHandler();
}

// The result points into the list, which must outlive it.
template <typename List>
const typename List::value_type *firstNamed(const List &list, const QString &name)
{
    for (const auto &info : list) {
        if (info.name() == name)
            return &info;
    }
    return nullptr;
}

// Without a settings object the text is empty, and the lookup goes on with an empty name.
QString settingText(const QString &key)
{
    return g_toneEditorSettings ? g_toneEditorSettings->cache[key].toString() : QString();
}

} // namespace

void closeMidiDevices()
{
    deviceHandler()->close();
}

bool openMidiDevices(const QString &inName, const QString &outName)
{
    dman::midi::DeviceHandler *handler = deviceHandler();
    if (handler->isOpen())
        return true;
    // Refreshed before the lists are copied, so the names are matched against the current ports.
    handler->refreshDeviceInfoLists();
    const dman::midi::InDeviceInfoList inList = handler->inDeviceInfoList();
    const dman::midi::OutDeviceInfoList outList = handler->outDeviceInfoList();
    const dman::midi::InDeviceInfo *in = firstNamed(inList, inName);
    const dman::midi::OutDeviceInfo *out = firstNamed(outList, outName);
    // Both names must be found before open() is called, so one missing port never leads to half an
    // attempt.
    return in && out && handler->open(*in, *out);
}

bool openMidiDevicesFromSettings()
{
    const QString inName = settingText(QStringLiteral("MidiInDevice"));
    const QString outName = settingText(QStringLiteral("MidiOutDevice"));
    return openMidiDevices(inName, outName);
}

} // namespace kez::ted::data
