/*
 * Chooses the device classes by the description's backend: Loopback gets the loopback pair, and
 * every other value gets RtMidi. The caller owns the result, which has no parent yet and still
 * needs open().
 */
#include "devicefactory.h"

#include "loopbackindevice.h"
#include "loopbackoutdevice.h"
#include "rtmidiindevice.h"
#include "rtmidioutdevice.h"

namespace kez::dman::midi {

std::unique_ptr<AbstractInDevice> createInDevice(const InDeviceInfo &info)
{
    if (info.backend() == PortBackend::Loopback)
        return std::make_unique<LoopbackInDevice>(info);
    return std::make_unique<RtMidiInDevice>(info);
}

std::unique_ptr<AbstractOutDevice> createOutDevice(const OutDeviceInfo &info)
{
    if (info.backend() == PortBackend::Loopback)
        return std::make_unique<LoopbackOutDevice>(info);
    return std::make_unique<RtMidiOutDevice>(info);
}

} // namespace kez::dman::midi
