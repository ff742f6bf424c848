#pragma once

#include "abstractoutdevice.h"

#include <QRecursiveMutex>

#include <memory>

class RtMidiOut;

namespace kez::dman::midi {

struct RtMidiErrorFlag;

// Output port of a system MIDI API reached through RtMidi.
class RtMidiOutDevice final : public AbstractOutDevice
{
    Q_OBJECT
public:
    explicit RtMidiOutDevice(const OutDeviceInfo &info, QObject *parent = nullptr);
    ~RtMidiOutDevice() override;

    // False when no port is open or the backend reported a problem while sending.
    bool send(const QByteArray &msg) override;
    bool open() override;
    void close() override;
    bool isUnmapped() const override;
    // The run of the MIDI system its client belongs to (see rtMidiSystemInstance()).
    quint64 systemInstance() const { return epoch_; }

private:
    QRecursiveMutex portMutex_;
    std::unique_ptr<RtMidiErrorFlag> errors_;
    quint64 epoch_ = 0; // instance of the MIDI system the client belongs to
    std::unique_ptr<RtMidiOut> midi_;
};

} // namespace kez::dman::midi
