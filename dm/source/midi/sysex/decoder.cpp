/*
 * Fixes the order in which a received message is handled, leaving to subclasses only their own
 * rules and the body. A subclass's decodeBody can therefore rely on the frame and its validate
 * having passed.
 */
#include "decoder.h"

#include "msgerror.h"
#include "sysexmessage.h"

namespace kez::dman::sysex {

Decoder::~Decoder() = default;

void Decoder::decode(const QByteArray &msg)
{
    checkHeader(msg);
    validate(msg);
    checkTerminator(msg);
    decodeBody(msg);
}

void Decoder::checkHeader(const QByteArray &msg)
{
    static const char header[] = {SysExStart, char(manufacturerId), 0x16, 0x03};
    // The four compared bytes are wrapped without a copy, which is sound because `header` is
    // static.
    if (msg.size() < 5 || !msg.startsWith(QByteArray::fromRawData(header, sizeof header)))
        throw msg_error{msg_error::Malformed};
}

void Decoder::checkTerminator(const QByteArray &msg)
{
    // The empty test must come first, since back() needs at least one byte.
    if (msg.isEmpty() || msg.back() != SysExEnd)
        throw msg_error{msg_error::Malformed};
}

} // namespace kez::dman::sysex
