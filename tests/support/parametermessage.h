#pragma once

// The parameter message that writes `value` to (id, blocks, index) of one set
// of the category, as the containers send it; by default the first user set.

#include "ipsencoder.h"

namespace qztest {

inline QByteArray parameterMessage(int category, int id, const kez::dman::sysex::BlockNumber &blocks, int index,
                                   int value, int memType = kez::dman::sysex::PS::User, int number = 0)
{
    kez::dman::sysex::IPSEncoder ips(category, memType);
    ips.setNumber(quint16(number));
    ips.setBlockNumbers(blocks);
    ips.setId(quint16(id));
    ips.setIndex(quint16(index));
    ips.setValue(value);
    QByteArray bytes;
    ips.encode(bytes);
    return bytes;
}

} // namespace qztest
