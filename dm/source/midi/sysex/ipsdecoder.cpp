/*
 * Turns a parameter send into integers. validate checks the kind and, when armed, compares the
 * address with the stored request; decodeBody then looks up the parameter's bit width to learn how
 * many bytes each value takes.
 */
#include "ipsdecoder.h"

#include "msgerror.h"
#include "psparameterattrib.h"
#include "sysexmessage.h"

namespace kez::dman::sysex {

namespace {

constexpr int AddressLength = 24; // frame start, address fields and count
constexpr int CountOffset = 22;

int readField(const QByteArray &msg, int offset, quint8 width)
{
    // Turns a read past the end into the decoder's own error, so callers get a plain int.
    const std::optional<int> value = readValue(msg, offset, width);
    if (!value)
        throw msg_error{msg_error::Malformed};
    return *value;
}

} // namespace

IPSDecoder::~IPSDecoder() = default;

void IPSDecoder::setExpectedRequest(const QByteArray &request)
{
    expectedRequest_ = request.left(AddressLength);
    // Request and answer differ in their kind byte, so it is zeroed here and in validate before
    // the two are compared.
    if (expectedRequest_.size() > KindOffset)
        expectedRequest_[KindOffset] = 0;
}

void IPSDecoder::validate(const QByteArray &msg)
{
    // Length first: nothing of a shorter message is read.
    if (msg.size() < MinMessageLength || messageKind(msg) != MsgKind::IPS)
        throw msg_error{msg_error::Malformed};
    if (!isArmed())
        return;
    // A request shorter than the address still arms the decoder, but then no answer is accepted.
    if (expectedRequest_.size() != AddressLength)
        throw msg_error{msg_error::Malformed};
    QByteArray address = msg.left(AddressLength);
    address[KindOffset] = 0;
    if (address != expectedRequest_)
        throw msg_error{msg_error::Malformed};
}

void IPSDecoder::decodeBody(const QByteArray &msg)
{
    const auto category = PS::Category(quint8(msg.at(BodyOffset)));
    const int id = readField(msg, ParameterIdOffset, ParameterIdBits);
    // The field holds the count minus 1, so there is at least one value.
    const int count = readField(msg, CountOffset, 14) + 1;
    const quint8 width = PsGetParameterAttrib(category, id).bitWidth;
    const int step = bit2byteLength(width);
    // The size must match exactly: two 14-bit values need 24 + 2 * 2 + 1 = 29 bytes.
    if (msg.size() != AddressLength + count * step + 1)
        throw msg_error{msg_error::Malformed};
    // Collected locally and assigned at the end, so a failing read leaves values_ as it was.
    QVector<int> values;
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values.append(readField(msg, AddressLength + i * step, width));
    values_ = values;
}

} // namespace kez::dman::sysex
