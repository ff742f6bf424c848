#pragma once

// The bytes an encoder writes: the message a test expects on the wire.

#include "encoder.h"

#include <QByteArray>

namespace qztest {

inline QByteArray encodedMessage(const kez::dman::sysex::Encoder &encoder)
{
    QByteArray bytes;
    encoder.encode(bytes);
    return bytes;
}

} // namespace qztest
