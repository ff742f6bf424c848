#pragma once

#include "areaswitchinfo.h"

namespace kez::dman::data {

// Switching the performance: the instrument is told through MIDI bank and
// program messages rather than a parameter write.
class PerformanceAreaSwitchInfo : public AreaSwitchInfo
{
public:
    using AreaSwitchInfo::AreaSwitchInfo;

    // The waits around the switch sequence, which give the instrument time to
    // settle. An instrument that needs none (a test's) may be given shorter
    // ones; the setting holds for the whole process.
    static constexpr int DefaultWaitBeforeMs = 300;
    static constexpr int DefaultWaitAfterMs = 500;
    static void setSwitchWaits(int beforeMs, int afterMs);

    int psCategory() const override;
    ushort parameterId() const override;
    int psNumberOfArea(int n) const override;
    int dataCategoryNumber() const override;
    bool readCurrent(int *memoryType, int *number) const override;
    bool isSwitchable() const override;
    bool hasSwitchAction() const override;
    // Reads the instrument's program-change mode and basic channel, then queues
    // the NRPN (program change enabled) or bank-and-program sequence for entry
    // `value` between the two waits.
    void switchTo(int value) override;
};

} // namespace kez::dman::data
