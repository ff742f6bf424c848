/*
 * Frames every outgoing message: six leading bytes, the body of the concrete encoder through the
 * virtual encodeBody, then the end byte.
 */
#include "encoder.h"

#include "sysexlog_p.h"
#include "sysexmessage.h"

namespace kez::dman::sysex {

Encoder::~Encoder() = default;

bool Encoder::encode(QByteArray &msg) const
{
    // Tested before the first append, so a refused message leaves nothing half written.
    if (!withinSizeLimit()) {
        qCWarning(lcSysex) << "message of kind" << kind << "over its size limit, not encoded";
        return false;
    }
    msg.append(SysExStart);
    msg.append(char(manufacturerId));
    msg.append(char(0x16));
    msg.append(char(0x03));
    msg.append(char(0x7F));
    // In an array that started empty the kind lands at KindOffset, and the body starts at
    // BodyOffset.
    msg.append(char(kind & 0xFF));
    encodeBody(msg);
    msg.append(SysExEnd);
    return true;
}

void Encoder::encodeBody(QByteArray &) const
{
}

} // namespace kez::dman::sysex
