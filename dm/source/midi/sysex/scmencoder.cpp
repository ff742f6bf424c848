/*
 * Encodes the short control messages, which share one body and differ only in the kind their
 * constructors pass down. Each is 11 bytes long: 6 of frame start, 2 for category and memory type,
 * 2 for the number and the end byte.
 */
#include "scmencoder.h"

#include "sysexmessage.h"

namespace kez::dman::sysex {

SCMEncoder::SCMEncoder(int kind, int category, int memoryType, quint16 number)
    : Encoder(kind), category(category), memoryType(memoryType), number(number)
{
}

// Pure virtual in the header, yet it needs this definition because the derived destructors call
// it.
SCMEncoder::~SCMEncoder() = default;

void SCMEncoder::encodeBody(QByteArray &msg) const
{
    msg.append(char(category & 0xFF));
    msg.append(char(memoryType & 0xFF));
    // Only the low 14 bits go out, so numbers above 16383 wrap: 16384 is sent as 0.
    appendValue(msg, 14, number);
}

ACKEncoder::ACKEncoder(int category, int memoryType, quint16 number)
    : SCMEncoder(MsgKind::ACK, category, memoryType, number)
{
}
ACKEncoder::~ACKEncoder() = default;

RJCEncoder::RJCEncoder(int category, int memoryType, quint16 number)
    : SCMEncoder(MsgKind::RJC, category, memoryType, number)
{
}
RJCEncoder::~RJCEncoder() = default;

ESSEncoder::ESSEncoder(int category, int memoryType, quint16 number)
    : SCMEncoder(MsgKind::ESS, category, memoryType, number)
{
}
ESSEncoder::~ESSEncoder() = default;

EBSEncoder::EBSEncoder(int category, int memoryType, quint16 number)
    : SCMEncoder(MsgKind::EBS, category, memoryType, number)
{
}
EBSEncoder::~EBSEncoder() = default;

HBREncoder::HBREncoder(int category, int memoryType, quint16 number)
    : SCMEncoder(MsgKind::HBR, category, memoryType, number)
{
}
HBREncoder::~HBREncoder() = default;

} // namespace kez::dman::sysex
