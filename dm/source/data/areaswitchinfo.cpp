/*
 * Supplies the defaults for switching the instrument to a stored entry, and the one read of the
 * selecting parameter that subclasses share. A subclass that keeps the defaults has no block
 * numbers, element 0 and no switch action, and switchTo() then does nothing.
 */
#include "areaswitchinfo.h"

#include "keyboardcommunicatorted.h"
#include "pstypes.h"

namespace kez::dman::data {

AreaSwitchInfo::AreaSwitchInfo(QObject *parent)
    : QObject(parent)
{
}

QVector<ushort> AreaSwitchInfo::blockNumbers() const
{
    return {};
}

ushort AreaSwitchInfo::elementIndex() const
{
    return 0;
}

bool AreaSwitchInfo::hasSwitchAction() const
{
    return false;
}

void AreaSwitchInfo::switchTo(int)
{
}

int AreaSwitchInfo::readCurrentValue() const
{
    ted::comm::KeyboardCommunicatorTed *communicator = ted::comm::KeyboardCommunicatorTed::instance();
    if (!communicator)
        return -1;
    // No block numbers: every block field of the request is 0, which for the
    // tone's selecting parameter is part 1.
    bool ok = false;
    const int value = communicator->getParameterValue(psCategory(), parameterId(), 0, 0, {},
                                                      sysex::PS::User, &ok);
    // The caller gets -1 both here and without a communicator, so it cannot tell the two cases
    // apart.
    return ok ? value : -1;
}

void AreaSwitchInfo::storeEntry(int *memoryType, int *number, int entryMemory, int entryNumber)
{
    if (memoryType)
        *memoryType = entryMemory;
    if (number)
        *number = entryNumber;
}

} // namespace kez::dman::data
