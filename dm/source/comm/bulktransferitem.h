#pragma once

#include <QByteArray>

namespace kez::dman::comm {

// One entry of a bulk command's item list: a parameter set the program sends
// (with its bytes) or receives (with the size the instrument announced).
struct BulkTransferItem
{
    enum Direction : int { Send = 0, Receive = 1 };

    int direction = Send;
    int category = 0;
    int number = 0;
    int memoryType = 0;
    QByteArray data;
    unsigned size = 0;
};

} // namespace kez::dman::comm
