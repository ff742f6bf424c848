#pragma once

#include "encoder.h"

namespace kez::dman::sysex {

// Exit of a bulk session, also sent as keep-alive; its body is empty.
class EXIEncoder final : public Encoder
{
public:
    EXIEncoder();
    ~EXIEncoder() override;
};

} // namespace kez::dman::sysex
