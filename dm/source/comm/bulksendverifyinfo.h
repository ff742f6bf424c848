#pragma once

#include <QString>

namespace kez::dman::comm {

// What a requester expects the target area of a bulk send to hold. With
// `verify` set, a target that differs ends the transfer with error 8.
struct BulkSendVerifyInfo
{
    bool verify = false;
    bool exists = false;
    QString name;
    int size = 0;
};

} // namespace kez::dman::comm
