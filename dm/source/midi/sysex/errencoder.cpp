/*
 * Builds an eight-byte error reply: the common frame around a single code byte.
 */
#include "errencoder.h"

#include "sysexmessage.h"

namespace kez::dman::sysex {

ERREncoder::ERREncoder(int code) : Encoder(MsgKind::ERR), code(code)
{
}

ERREncoder::~ERREncoder() = default;

void ERREncoder::encodeBody(QByteArray &msg) const
{
    msg.append(char(code & 0xFF));
}

} // namespace kez::dman::sysex
