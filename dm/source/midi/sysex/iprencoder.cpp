/*
 * Builds a request for parameter values. The request itself has a fixed size; its size limit
 * concerns the answer it would cause, worked out from the parameter's bit width.
 */
#include "iprencoder.h"

#include "psparameterattrib.h"
#include "sysexmessage.h"

namespace kez::dman::sysex {

IPREncoder::IPREncoder(int category, int memoryType)
    : Encoder(MsgKind::IPR), cat_(category), mem_(memoryType)
{
}

IPREncoder::~IPREncoder() = default;

void IPREncoder::setBlockNumbers(quint16 block0, quint16 block1, quint16 block2, quint16 block3)
{
    block0_ = block0;
    block1_ = block1;
    block2_ = block2;
    block3_ = block3;
}

void IPREncoder::encodeBody(QByteArray &msg) const
{
    msg.append(char(cat_ & 0xFF));
    msg.append(char(mem_ & 0xFF));
    // Blocks go out innermost first. With the number at offset 8 and two bytes per field, the id
    // lands at 18, as ParameterIdOffset demands.
    for (quint16 field : {number_, block3_, block2_, block1_, block0_, id_, index_, length_})
        appendValue(msg, 14, field);
}

int IPREncoder::answerValueBytes() const
{
    const quint8 width = PsGetParameterAttrib(PS::Category(cat_), id_).bitWidth;
    // length_ is the count minus 1, masked as on the wire: a 7-bit parameter with length_ 21 gives
    // 1 * 22 = 22 bytes, just allowed.
    return bit2byteLength(width) * ((length_ & 0x3FFF) + 1);
}

bool IPREncoder::withinSizeLimit() const
{
    return answerValueBytes() <= MaxAnswerValueBytes;
}

} // namespace kez::dman::sysex
