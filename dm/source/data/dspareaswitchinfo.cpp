/*
 * Translates between the single number that selects the DSP setup of a performance and a pair of
 * memory type and zero-based entry number.
 */
#include "dspareaswitchinfo.h"

#include "pstypes.h"

namespace kez::dman::data {

namespace {

constexpr ushort DspSetupNumberId = 131;
constexpr int DspPresetCount = 100;

} // namespace

int DspAreaSwitchInfo::psCategory() const
{
    return sysex::PS::Patch;
}

ushort DspAreaSwitchInfo::parameterId() const
{
    return DspSetupNumberId;
}

int DspAreaSwitchInfo::psNumberOfArea(int n) const
{
    return n + 1;
}

int DspAreaSwitchInfo::dataCategoryNumber() const
{
    return sysex::PS::Dsp;
}

bool DspAreaSwitchInfo::readCurrent(int *memoryType, int *number) const
{
    const int value = readCurrentValue();
    // A negative reading stops here, before either output is stored.
    if (value < 0)
        return false;
    // Zero follows the tone, 1 to 100 are presets 0 to 99, and user entries start at 101: value
    // 105 gives user entry 4.
    if (value == 0)
        storeEntry(memoryType, number, FollowsToneMemory, 0);
    else if (value <= DspPresetCount)
        storeEntry(memoryType, number, PresetMemory, value - 1);
    else
        storeEntry(memoryType, number, UserMemory, value - 1 - DspPresetCount);
    return true;
}

bool DspAreaSwitchInfo::isSwitchable() const
{
    return true;
}

} // namespace kez::dman::data
