/*
 * Builds the eight-byte session start: the common frame around a single mode byte.
 */
#include "sbsencoder.h"

#include "sysexmessage.h"

namespace kez::dman::sysex {

SBSEncoder::SBSEncoder(int mode) : Encoder(MsgKind::SBS), mode(mode)
{
}

SBSEncoder::~SBSEncoder() = default;

void SBSEncoder::encodeBody(QByteArray &msg) const
{
    msg.append(char(mode & 0xFF));
}

} // namespace kez::dman::sysex
