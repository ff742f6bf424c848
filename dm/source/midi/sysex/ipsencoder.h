#pragma once

#include "encoder.h"
#include "pstypes.h"

#include <QVector>

namespace kez::dman::sysex {

// Individual parameter send: writes values of one parameter. Each value goes out
// at the parameter's bit width, masked to it.
class IPSEncoder final : public Encoder
{
public:
    IPSEncoder(int category, int memoryType);
    ~IPSEncoder() override;

    void setNumber(quint16 number) { number_ = number; }
    void setId(quint16 id) { id_ = id; }
    void setIndex(quint16 index) { index_ = index; }
    // Takes the block path, outermost first, held at exactly four entries:
    // missing ones become 0, further ones are dropped.
    void setBlockNumbers(const BlockNumber &blocks);
    void setValues(const QVector<int> &values) { values_ = values; }
    void setValue(int value) { values_ = {value}; }

    const BlockNumber &blockNumbers() const { return blocks_; }
    const QVector<int> &values() const { return values_; }

    void encodeBody(QByteArray &msg) const override;

    // Length of the whole message, end byte included.
    int messageLength() const;

    // At least one value and shorter than the limit before the end byte.
    bool withinSizeLimit() const override;

private:
    quint8 valueWidth() const;

    int category_;
    int memoryType_;
    quint16 number_ = 0;
    BlockNumber blocks_ = BlockNumber(4, 0);
    quint16 id_ = 0;
    quint16 index_ = 0;
    QVector<int> values_;
};

} // namespace kez::dman::sysex
