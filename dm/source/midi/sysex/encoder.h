#pragma once

#include <QByteArray>

namespace kez::dman::sysex {

// Base of every message encoder: writes the frame around the body that the
// concrete encoder appends.
class Encoder
{
public:
    // Longest individual-parameter message, end byte included.
    static constexpr int IP_MESSAGE_MAX_LENGTH = 48;

    explicit Encoder(int kind) : kind(kind) {}
    virtual ~Encoder() = 0;

    // Appends a whole message to `msg` (callers pass an empty array). A message
    // outside its size limits (too long, or a send without values) is a
    // caller's slip: in every build it leaves `msg` untouched, logs a warning
    // and returns false.
    bool encode(QByteArray &msg) const;

    // Appends the body; the base body is empty.
    virtual void encodeBody(QByteArray &msg) const;

    // Whether the message fits its size limit; encoders without a limit keep true.
    virtual bool withinSizeLimit() const { return true; }

    int kind;

protected:
    Encoder(const Encoder &) = default;
    Encoder &operator=(const Encoder &) = default;
};

} // namespace kez::dman::sysex
