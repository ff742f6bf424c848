#pragma once

#include <QtGlobal>

namespace kez::ted::data {

// A signed stored value centred on zero, shown on a dial centred on `center`.
class CenteredValueConverter
{
public:
    static constexpr int center = 512;

    // The dial position of a signed 16-bit stored value; values below -center
    // read as position 0.
    qint64 toDisplay(short raw) const;
    // The stored 16-bit pattern of a dial position.
    qint64 fromDisplay(int display) const;
};

} // namespace kez::ted::data
