/*
 * Presents the settings as one fixed entry: readCurrent() succeeds with memory type 0 and number 0
 * without asking the instrument, and isSwitchable() turns switching down.
 */
#include "settingareaswitchinfo.h"

#include "pstypes.h"

namespace kez::dman::data {

int SettingAreaSwitchInfo::psCategory() const
{
    return sysex::PS::None;
}

ushort SettingAreaSwitchInfo::parameterId() const
{
    return 0;
}

int SettingAreaSwitchInfo::psNumberOfArea(int n) const
{
    return n;
}

int SettingAreaSwitchInfo::dataCategoryNumber() const
{
    return sysex::PS::Spec;
}

bool SettingAreaSwitchInfo::readCurrent(int *memoryType, int *number) const
{
    // Success here means only that the fixed entry was stored.
    storeEntry(memoryType, number, 0, 0);
    return true;
}

bool SettingAreaSwitchInfo::isSwitchable() const
{
    return false;
}

} // namespace kez::dman::data
