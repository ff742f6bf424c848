#pragma once

#include "encoder.h"

namespace kez::dman::sysex {

// Start of a bulk session; mode 3 = the program sends, 2 = it receives.
class SBSEncoder final : public Encoder
{
public:
    explicit SBSEncoder(int mode);
    ~SBSEncoder() override;

    // Appends the low byte of mode.
    void encodeBody(QByteArray &msg) const override;

    int mode;
};

} // namespace kez::dman::sysex
