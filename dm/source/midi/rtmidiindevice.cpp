/*
 * Opens a system input port and passes its messages on through deliver(). open() closes any
 * earlier client, makes a new one, finds the port and connects it; an exception, a raised error
 * flag or a missing connection leads to close() and false. While a client is being ended, the
 * closing flag makes the callback drop messages.
 */
#include "rtmidiindevice.h"

#include "midicategory_p.h"
#include "rtmidiports_p.h"

#include <QMutexLocker>

namespace kez::dman::midi {

RtMidiInDevice::RtMidiInDevice(const InDeviceInfo &info, QObject *parent)
    : AbstractInDevice(info, parent), errors_(std::make_unique<RtMidiErrorFlag>())
{
}

RtMidiInDevice::~RtMidiInDevice()
{
    close();
}

bool RtMidiInDevice::open()
{
    // The mutex is recursive because close(), called below, takes it again.
    QMutexLocker lock(&portMutex_);
    close();
    try {
        errors_->raised = false;
        const RtMidi::Api api = RtMidi::Api(info().api());
        const std::string client = newOwnClientName();
        midi_ = createRtMidiIn(api, client, &epoch_);
        midi_->setErrorCallback(&rtMidiErrorCallback, errors_.get());
        const std::optional<unsigned> port = findRtMidiPort(*midi_, info().index(), info().portName());
        if (port) {
            // Sysex is let through, while timing and active sensing messages are dropped. The
            // callback is set before the port opens, so that no early message ends up in RtMidi's
            // own queue.
            midi_->ignoreTypes(false, true, true);
            midi_->setCallback(&RtMidiInDevice::onMessage, this);
            midi_->openPort(*port, "in");
        }
        if (port && midi_->isPortOpen() && !errors_->raised
            && awaitRtMidiConnection(api, info().portName(), client))
            return true;
    } catch (const std::exception &error) {
        qCDebug(lcMidi) << "cannot open input" << info().portName() << error.what();
    }
    close();
    return false;
}

void RtMidiInDevice::close()
{
    QMutexLocker lock(&portMutex_);
    if (!midi_)
        return;
    closing_ = true;
    endRtMidiClient(RtMidi::Api(info().api()), epoch_, midi_);
    closing_ = false;
}

bool RtMidiInDevice::isUnmapped() const
{
    return info().isUnmapped();
}

void RtMidiInDevice::onMessage(double, std::vector<unsigned char> *message, void *self)
{
    auto *device = static_cast<RtMidiInDevice *>(self);
    if (device->closing_ || !message)
        return;
    device->deliver(QByteArray(reinterpret_cast<const char *>(message->data()), int(message->size())));
}

} // namespace kez::dman::midi
