/*
 * Opens a system output port and sends messages through it, with one recursive mutex keeping
 * sending, opening and closing apart. open() replaces any earlier client and succeeds only when
 * the port was found, is open, raised no error and its connection went live. Failures can arrive
 * as exceptions or through the error flag, so both are checked.
 */
#include "rtmidioutdevice.h"

#include "midicategory_p.h"
#include "rtmidiports_p.h"

#include <QMutexLocker>

namespace kez::dman::midi {

RtMidiOutDevice::RtMidiOutDevice(const OutDeviceInfo &info, QObject *parent)
    : AbstractOutDevice(info, parent), errors_(std::make_unique<RtMidiErrorFlag>())
{
}

RtMidiOutDevice::~RtMidiOutDevice()
{
    close();
}

bool RtMidiOutDevice::send(const QByteArray &msg)
{
    QMutexLocker lock(&portMutex_);
    if (!midi_ || msg.isEmpty())
        return false;
    // Cleared before sending because the flag stays raised once set; an error from an earlier
    // message would otherwise make this one report failure.
    errors_->raised = false;
    try {
        midi_->sendMessage(reinterpret_cast<const unsigned char *>(msg.constData()), size_t(msg.size()));
    } catch (const std::exception &error) {
        qCDebug(lcMidi) << "sending to" << info().portName() << error.what();
        return false;
    }
    return !errors_->raised;
}

bool RtMidiOutDevice::open()
{
    QMutexLocker lock(&portMutex_);
    close();
    try {
        errors_->raised = false;
        const RtMidi::Api api = RtMidi::Api(info().api());
        const std::string client = newOwnClientName();
        midi_ = createRtMidiOut(api, client, &epoch_);
        // With a callback set, RtMidi reports its errors there instead of throwing them, so the
        // flag has to be read after openPort().
        midi_->setErrorCallback(&rtMidiErrorCallback, errors_.get());
        const std::optional<unsigned> port = findRtMidiPort(*midi_, info().index(), info().portName());
        if (port)
            midi_->openPort(*port, "out");
        if (port && midi_->isPortOpen() && !errors_->raised
            && awaitRtMidiConnection(api, info().portName(), client))
            return true;
    } catch (const std::exception &error) {
        qCDebug(lcMidi) << "cannot open output" << info().portName() << error.what();
    }
    close();
    return false;
}

void RtMidiOutDevice::close()
{
    QMutexLocker lock(&portMutex_);
    if (!midi_)
        return;
    endRtMidiClient(RtMidi::Api(info().api()), epoch_, midi_);
}

bool RtMidiOutDevice::isUnmapped() const
{
    return info().isUnmapped();
}

} // namespace kez::dman::midi
