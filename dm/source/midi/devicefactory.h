#pragma once

#include "abstractindevice.h"
#include "abstractoutdevice.h"

#include <memory>

namespace kez::dman::midi {

// A closed device of the description's backend.
std::unique_ptr<AbstractInDevice> createInDevice(const InDeviceInfo &info);
std::unique_ptr<AbstractOutDevice> createOutDevice(const OutDeviceInfo &info);

} // namespace kez::dman::midi
