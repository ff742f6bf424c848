#pragma once

#include "areaswitchinfo.h"

namespace kez::dman::data {

// Switching the DSP setup of the current performance. The selecting value 0
// is the DSP setup that comes with the tone; entry n is value n + 1.
class DspAreaSwitchInfo : public AreaSwitchInfo
{
public:
    using AreaSwitchInfo::AreaSwitchInfo;

    int psCategory() const override;
    ushort parameterId() const override;
    int psNumberOfArea(int n) const override;
    int dataCategoryNumber() const override;
    bool readCurrent(int *memoryType, int *number) const override;
    bool isSwitchable() const override;
};

} // namespace kez::dman::data
