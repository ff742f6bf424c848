#pragma once

#include "areaswitchinfo.h"

namespace kez::dman::data {

// Switching the performance: the instrument is told through MIDI bank and
// program messages rather than a parameter write.
class PerformanceAreaSwitchInfo : public AreaSwitchInfo
{
public:
    using AreaSwitchInfo::AreaSwitchInfo;

    int psCategory() const override;
    ushort parameterId() const override;
    int psNumberOfArea(int n) const override;
    int dataCategoryNumber() const override;
    bool readCurrent(int *memoryType, int *number) const override;
    bool isSwitchable() const override;
    bool hasSwitchAction() const override;
    // Reads the instrument's program-change mode and basic channel, then queues
    // the NRPN (program change enabled) or bank-and-program sequence for entry
    // `value` between a 300 ms and a 500 ms wait.
    void switchTo(int value) override;
};

} // namespace kez::dman::data
