/*
 * Builds a bulk packet body: address, data length, repacked data and a checksum that must come
 * last because it covers what precedes it.
 */
#include "hbsencoder.h"

#include "bitpacking.h"
#include "crc32.h"
#include "sysexmessage.h"

namespace kez::dman::sysex {

HBSEncoder::HBSEncoder(int category, int memoryType, quint16 number)
    : Encoder(MsgKind::HBS), category_(category), memoryType_(memoryType), number_(number)
{
}

HBSEncoder::~HBSEncoder() = default;

void HBSEncoder::encodeBody(QByteArray &msg) const
{
    // The checksum covers this message from the byte after F0 on.
    const int checkedFrom = int(msg.size()) - BodyOffset + 1;
    msg.append(char(category_ & 0xFF));
    msg.append(char(memoryType_ & 0xFF));
    appendValue(msg, 14, number_);
    appendValue(msg, 14, quint32(data_.size()));
    msg.append(packBits(data_));
    // The checksum is taken before it is appended, and the end byte follows later, so neither is
    // covered. For a message begun in an empty array checkedFrom is 1.
    appendValue(msg, 32, crc32(msg.mid(checkedFrom)));
}

bool HBSEncoder::withinSizeLimit() const
{
    return data_.size() <= MaxDataLength;
}

int HBSEncoder::messageLength(int dataLength)
{
    // The fixed 18 bytes are 6 of frame start, 2 for category and memory type, 2 each for number
    // and length, 5 of checksum and the end byte.
    return 18 + packedLength(dataLength);
}

} // namespace kez::dman::sysex
