/*
 * Builds a parameter send whose address has the same layout as IPREncoder's, followed by the
 * values at the width the parameter table gives. The length is computed from the same width before
 * anything is written.
 */
#include "ipsencoder.h"

#include "psparameterattrib.h"
#include "sysexmessage.h"

namespace kez::dman::sysex {

namespace {
constexpr int AddressEnd = 24; // frame start and address fields, before the values
}

IPSEncoder::IPSEncoder(int category, int memoryType)
    : Encoder(MsgKind::IPS), category_(category), memoryType_(memoryType)
{
}

IPSEncoder::~IPSEncoder() = default;

void IPSEncoder::setBlockNumbers(const BlockNumber &blocks)
{
    blocks_ = blocks;
    // encodeBody reads entries 0 to 3 unconditionally, so the path must keep four entries.
    blocks_.resize(4);
}

quint8 IPSEncoder::valueWidth() const
{
    return PsGetParameterAttrib(PS::Category(category_), id_).bitWidth;
}

void IPSEncoder::encodeBody(QByteArray &msg) const
{
    msg.append(char(category_ & 0xFF));
    msg.append(char(memoryType_ & 0xFF));
    appendValue(msg, 14, number_);
    // Innermost block first, the order IPREncoder uses; IPSDecoder compares these bytes one to
    // one.
    for (int level = 3; level >= 0; --level)
        appendValue(msg, 14, blocks_.at(level));
    appendValue(msg, 14, id_);
    appendValue(msg, 14, index_);
    // Sent as the count minus 1. An empty list would wrap around here, but encode refuses it
    // through withinSizeLimit.
    appendValue(msg, 14, quint32(values_.size() - 1));
    const quint8 width = valueWidth();
    for (int value : values_)
        appendValue(msg, width, quint32(value));
}

int IPSEncoder::messageLength() const
{
    return AddressEnd + int(values_.size()) * bit2byteLength(valueWidth()) + 1;
}

bool IPSEncoder::withinSizeLimit() const
{
    // Allows 48 bytes with the end byte: 23 one-byte values give 24 + 23 + 1 = 48 and pass, 24
    // values do not.
    return !values_.isEmpty() && messageLength() - 1 < IP_MESSAGE_MAX_LENGTH;
}

} // namespace kez::dman::sysex
