#pragma once

namespace kez::dman::sysex {

// Thrown by value when a received message cannot be decoded.
struct msg_error
{
    enum Code : int {
        Malformed = 1, // too short, wrong frame or kind, wrong length, not the awaited answer
        Checksum = 2   // a bulk packet whose checksum does not match
    };

    int code = Malformed;
};

} // namespace kez::dman::sysex
