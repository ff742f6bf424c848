#pragma once

#include "decoder.h"

#include <QVector>

namespace kez::dman::sysex {

// Decodes individual parameter sends. Armed with the request it answers, it
// accepts only the answer whose address and count match that request.
class IPSDecoder final : public Decoder
{
public:
    IPSDecoder() = default;
    ~IPSDecoder() override;

    // Arms the decoder with a request (its first 24 bytes; the kind byte is not
    // compared). An empty request disarms it, so that any send is accepted.
    void setExpectedRequest(const QByteArray &request);
    bool isArmed() const { return !expectedRequest_.isEmpty(); }

    // Values of the last successful decode.
    const QVector<int> &values() const { return values_; }

    // Every send is at least this long: address, count and the end byte.
    static constexpr int MinMessageLength = 25;

protected:
    void validate(const QByteArray &msg) override;
    void decodeBody(const QByteArray &msg) override;

private:
    QVector<int> values_;
    QByteArray expectedRequest_;
};

} // namespace kez::dman::sysex
