#pragma once

#include "abstractindevice.h"

#include <QRecursiveMutex>

#include <atomic>
#include <memory>
#include <vector>

class RtMidiIn;

namespace kez::dman::midi {

struct RtMidiErrorFlag;

// Input port of a system MIDI API reached through RtMidi.
class RtMidiInDevice final : public AbstractInDevice
{
    Q_OBJECT
public:
    explicit RtMidiInDevice(const InDeviceInfo &info, QObject *parent = nullptr);
    ~RtMidiInDevice() override;

    bool open() override;
    void close() override;
    bool isUnmapped() const override;
    // The run of the MIDI system its client belongs to (see rtMidiSystemInstance()).
    quint64 systemInstance() const { return epoch_; }

private:
    static void onMessage(double timeStamp, std::vector<unsigned char> *message, void *self);

    // Guards open and close only; the delivery callback never takes it, so
    // closing (which waits for the backend's thread) cannot deadlock with it.
    QRecursiveMutex portMutex_;
    std::atomic_bool closing_{false};
    std::unique_ptr<RtMidiErrorFlag> errors_;
    quint64 epoch_ = 0; // instance of the MIDI system the client belongs to
    std::unique_ptr<RtMidiIn> midi_;
};

} // namespace kez::dman::midi
