#pragma once

namespace kez::dman::midi {

// Told by an input device after each queued message, on the delivery thread.
class IMidiInHandler
{
public:
    virtual ~IMidiInHandler() = default;
    virtual void handleMidiIn() = 0;
};

} // namespace kez::dman::midi
