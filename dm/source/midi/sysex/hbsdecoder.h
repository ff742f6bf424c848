#pragma once

#include "decoder.h"

namespace kez::dman::sysex {

// Decodes bulk data packets. The message length must match its length field
// (else malformed) and the checksum must match (else a checksum error) before
// anything is unpacked. The kind is the caller's to check.
class HBSDecoder final : public Decoder
{
public:
    HBSDecoder() = default;
    ~HBSDecoder() override;

    // Data of the last successfully decoded packet.
    const QByteArray &data() const { return data_; }

protected:
    void validate(const QByteArray &msg) override;
    void decodeBody(const QByteArray &msg) override;

private:
    QByteArray data_;
};

} // namespace kez::dman::sysex
