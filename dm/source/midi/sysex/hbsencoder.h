#pragma once

#include "encoder.h"

#include <QtGlobal>

namespace kez::dman::sysex {

// One packet of bulk data: the bytes repacked into 7-bit groups and protected
// by a CRC-32 over everything after F0.
class HBSEncoder final : public Encoder
{
public:
    HBSEncoder(int category, int memoryType, quint16 number);
    ~HBSEncoder() override;

    void setData(const QByteArray &data) { data_ = data; }
    const QByteArray &data() const { return data_; }

    void encodeBody(QByteArray &msg) const override;

    // The data length must fit its 14-bit field.
    bool withinSizeLimit() const override;
    static constexpr int MaxDataLength = 0x3FFF;

    // Length of a whole packet carrying `dataLength` bytes.
    static int messageLength(int dataLength);

private:
    int category_;
    int memoryType_;
    quint16 number_;
    QByteArray data_;
};

} // namespace kez::dman::sysex
