/*
 * Checks a bulk packet's length and checksum, then unpacks its data. A packet that fails a check
 * throws before data_ is assigned, so the previous data stays.
 */
#include "hbsdecoder.h"

#include "bitpacking.h"
#include "crc32.h"
#include "hbsencoder.h"
#include "msgerror.h"
#include "sysexmessage.h"

namespace kez::dman::sysex {

namespace {

// The body starts at 6; category, memory type and the two-byte number come before the length.
constexpr int LengthOffset = 10;
constexpr int DataOffset = 12;
constexpr int ChecksumBytes = 5;
constexpr int MinMessageLength = 18;

// The data length field; valid once the message has its minimum length.
int dataLength(const QByteArray &msg)
{
    return readValue(msg, LengthOffset, 14).value_or(0);
}

} // namespace

HBSDecoder::~HBSDecoder() = default;

void HBSDecoder::validate(const QByteArray &msg)
{
    // The minimum is tested first so that the length field can be read before it is compared with
    // the real size.
    if (msg.size() < MinMessageLength || msg.size() != HBSEncoder::messageLength(dataLength(msg)))
        throw msg_error{msg_error::Malformed};
    // The checksum sits just before the end byte: a packet with 1 data byte is 20 bytes long, so
    // it starts at 14.
    const int checksumOffset = int(msg.size()) - ChecksumBytes - 1;
    const quint32 stored = quint32(readValue(msg, checksumOffset, 32).value_or(0));
    // Covers the bytes after F0 up to the checksum, the same range HBSEncoder sums.
    if (crc32(msg.mid(1, checksumOffset - 1)) != stored)
        throw msg_error{msg_error::Checksum};
}

void HBSDecoder::decodeBody(const QByteArray &msg)
{
    data_ = unpackBits(msg, DataOffset, dataLength(msg));
}

} // namespace kez::dman::sysex
