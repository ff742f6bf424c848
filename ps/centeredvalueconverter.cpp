/*
 * Shifts values by 512 between storage and dial; only the way to the dial clamps.
 */
#include "centeredvalueconverter.h"

#include <algorithm>

namespace kez::ted::data {

qint64 CenteredValueConverter::toDisplay(short raw) const
{
    return std::max(int(raw), -center) + center;
}

// Position 0 gives -512, returned as 65024.
qint64 CenteredValueConverter::fromDisplay(int display) const
{
    return quint16(qint64(display) - center);
}

} // namespace kez::ted::data
