#pragma once

#include "areaswitchinfo.h"

namespace kez::dman::data {

// The settings: a single entry that is never switched.
class SettingAreaSwitchInfo : public AreaSwitchInfo
{
public:
    using AreaSwitchInfo::AreaSwitchInfo;

    int psCategory() const override;
    ushort parameterId() const override;
    int psNumberOfArea(int n) const override;
    int dataCategoryNumber() const override;
    // Always entry (0, 0); nothing is read.
    bool readCurrent(int *memoryType, int *number) const override;
    bool isSwitchable() const override;
};

} // namespace kez::dman::data
