#pragma once

#include "performanceareaswitchinfo.h"

namespace pedtest {

// For its life, a performance switch is sent with no settling waits around
// it, as the loopback instrument takes the switch at once; the usual waits
// come back after.
class NoPerformanceSwitchWaits
{
public:
    NoPerformanceSwitchWaits() { Info::setSwitchWaits(0, 0); }
    ~NoPerformanceSwitchWaits() { Info::setSwitchWaits(Info::DefaultWaitBeforeMs, Info::DefaultWaitAfterMs); }
    NoPerformanceSwitchWaits(const NoPerformanceSwitchWaits &) = delete;
    NoPerformanceSwitchWaits &operator=(const NoPerformanceSwitchWaits &) = delete;

private:
    using Info = kez::dman::data::PerformanceAreaSwitchInfo;
};

} // namespace pedtest
