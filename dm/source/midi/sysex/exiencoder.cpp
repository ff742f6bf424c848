/*
 * Builds the seven-byte exit message, a bare frame, by inheriting the empty base body.
 */
#include "exiencoder.h"

#include "sysexmessage.h"

namespace kez::dman::sysex {

EXIEncoder::EXIEncoder() : Encoder(MsgKind::EXI)
{
}

EXIEncoder::~EXIEncoder() = default;

} // namespace kez::dman::sysex
