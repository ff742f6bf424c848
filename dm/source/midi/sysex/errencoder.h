#pragma once

#include "encoder.h"

namespace kez::dman::sysex {

// Error reply: 0 no reply in time, 1 malformed message, 2 checksum mismatch.
class ERREncoder final : public Encoder
{
public:
    explicit ERREncoder(int code);
    ~ERREncoder() override;

    // Appends the low byte of code.
    void encodeBody(QByteArray &msg) const override;

    int code;
};

} // namespace kez::dman::sysex
