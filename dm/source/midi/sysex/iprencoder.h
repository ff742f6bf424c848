#pragma once

#include "encoder.h"

#include <QtGlobal>

namespace kez::dman::sysex {

// Request of one or more consecutive values of one parameter; answered by an
// individual parameter send carrying the same address.
class IPREncoder final : public Encoder
{
public:
    IPREncoder(int category, int memoryType);
    ~IPREncoder() override;

    void setNumber(quint16 number) { number_ = number; }
    void setId(quint16 id) { id_ = id; }
    void setIndex(quint16 index) { index_ = index; }
    // Number of requested values minus 1.
    void setLength(quint16 length) { length_ = length; }
    // Block path, outermost block (block 0) first.
    void setBlockNumbers(quint16 block0, quint16 block1, quint16 block2, quint16 block3);

    int category() const { return cat_; }
    quint16 id() const { return id_; }

    void encodeBody(QByteArray &msg) const override;

    // Value bytes of the answer; an answer must stay within the message limit,
    // so at most 22 value bytes may be requested.
    int answerValueBytes() const;
    static constexpr int MaxAnswerValueBytes = IP_MESSAGE_MAX_LENGTH - 26;

    bool withinSizeLimit() const override;

private:
    int cat_;
    int mem_;
    quint16 number_ = 0;
    quint16 id_ = 0;
    quint16 index_ = 0;
    quint16 length_ = 0;
    quint16 block0_ = 0;
    quint16 block1_ = 0;
    quint16 block2_ = 0;
    quint16 block3_ = 0;
};

} // namespace kez::dman::sysex
