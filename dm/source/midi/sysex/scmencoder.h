#pragma once

#include "encoder.h"

#include <QtGlobal>

namespace kez::dman::sysex {

// Short control message: category, memory type and a 14-bit set number.
class SCMEncoder : public Encoder
{
public:
    ~SCMEncoder() override = 0;

    void encodeBody(QByteArray &msg) const override;

    int category;
    int memoryType;
    quint16 number;

protected:
    SCMEncoder(int kind, int category, int memoryType, quint16 number);
};

// Acknowledge of a session start, packet or set end.
class ACKEncoder final : public SCMEncoder
{
public:
    ACKEncoder(int category, int memoryType, quint16 number);
    ~ACKEncoder() override;
};

// Reject: ends the transfer.
class RJCEncoder final : public SCMEncoder
{
public:
    RJCEncoder(int category, int memoryType, quint16 number);
    ~RJCEncoder() override;
};

// End of one parameter set's data.
class ESSEncoder final : public SCMEncoder
{
public:
    ESSEncoder(int category, int memoryType, quint16 number);
    ~ESSEncoder() override;
};

// End of a bulk session.
class EBSEncoder final : public SCMEncoder
{
public:
    EBSEncoder(int category, int memoryType, quint16 number);
    ~EBSEncoder() override;
};

// Request of one parameter set's data.
class HBREncoder final : public SCMEncoder
{
public:
    HBREncoder(int category, int memoryType, quint16 number);
    ~HBREncoder() override;
};

} // namespace kez::dman::sysex
