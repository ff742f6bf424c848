#pragma once

#include "decoder.h"
#include "encodedmessage.h"
#include "encoder.h"
#include "msgerror.h"

#include <QByteArray>

namespace sysextest {

// The message an encoder writes into an empty array.
inline QByteArray encoded(const kez::dman::sysex::Encoder &encoder)
{
    return qztest::encodedMessage(encoder);
}

// 0 when the decoder accepts `msg`, else the msg_error code it throws.
inline int decodeResult(kez::dman::sysex::Decoder &decoder, const QByteArray &msg)
{
    try {
        decoder.decode(msg);
        return 0;
    } catch (const kez::dman::sysex::msg_error &error) {
        return error.code;
    }
}

} // namespace sysextest
