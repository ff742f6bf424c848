#pragma once

#include <QByteArray>

namespace kez::dman::sysex {

// Base of the decoders of received messages. Every failure throws msg_error.
class Decoder
{
public:
    virtual ~Decoder() = 0;

    // Checks the frame start, the decoder's own rules and the end byte, then
    // decodes the body. The first failing step throws.
    void decode(const QByteArray &msg);

    // Frame start: at least 5 bytes, bytes 0 to 3 F0, maker id, 16, 03.
    static void checkHeader(const QByteArray &msg);
    // Frame end: the last byte is F7.
    static void checkTerminator(const QByteArray &msg);

protected:
    Decoder() = default;
    Decoder(const Decoder &) = default;
    Decoder &operator=(const Decoder &) = default;

    virtual void validate(const QByteArray &msg) = 0;
    virtual void decodeBody(const QByteArray &msg) = 0;
};

} // namespace kez::dman::sysex
