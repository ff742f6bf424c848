/*
 * Looks for an instrument by sending a parameter request over one pair of candidate ports after
 * another until one answers. search() creates the devices and calls probe(), which registers the
 * searcher as the input's handler, sends the request and sleeps on a condition variable. Incoming
 * messages are reported through handleMidiIn() on the delivery thread, and one that decodes to at
 * least one value wakes probe(). mutex_ guards the device pointer, foundMutex_ the answer flag.
 */
#include "devicesearcher.h"

#include "abstractindevice.h"
#include "abstractoutdevice.h"
#include "devicefactory.h"
#include "iprencoder.h"
#include "ipsdecoder.h"
#include "midicategory_p.h"
#include "msgerror.h"
#include "pstypes.h"

#include <QElapsedTimer>
#include <QMutexLocker>

#include <chrono>

namespace kez::dman::midi {

namespace {

// Parameter every instrument answers: the data-manager status.
constexpr quint16 ProbeParameterId = 24;

QByteArray probeRequest()
{
    sysex::IPREncoder request(sysex::PS::System, sysex::PS::User);
    request.setId(ProbeParameterId);
    QByteArray msg;
    request.encode(msg);
    return msg;
}

} // namespace

bool DeviceSearcher::search(const InDeviceInfoList &inputs, const OutDeviceInfoList &outputs,
                            InDeviceInfo *foundIn, OutDeviceInfo *foundOut,
                            std::unique_ptr<AbstractInDevice> *openIn, std::unique_ptr<AbstractOutDevice> *openOut)
{
    // Devices are handed over only when both pointers are given; with just one, the answering pair
    // is closed as usual.
    const bool keepOpen = openIn && openOut;
    qCDebug(lcMidi) << "search over" << inputs.size() << "inputs and" << outputs.size() << "outputs";
    for (const OutDeviceInfo &outInfo : outputs) {
        std::unique_ptr<AbstractOutDevice> out = createOutDevice(outInfo);
        // Tested before the inner loop, so no input is created or opened for an output that is no
        // candidate.
        if (!out->isUnmapped())
            continue;
        for (const InDeviceInfo &inInfo : inputs) {
            std::unique_ptr<AbstractInDevice> in = createInDevice(inInfo);
            if (!in->isUnmapped())
                continue;
            qCDebug(lcMidi) << "search: trying" << outInfo.name() << "->" << inInfo.name();
            if (probe(*in, *out, keepOpen)) {
                *foundIn = inInfo;
                *foundOut = outInfo;
                if (keepOpen) {
                    *openIn = std::move(in);
                    *openOut = std::move(out);
                }
                return true;
            }
        }
    }
    qCDebug(lcMidi) << "search: no port pair answered";
    return false;
}

bool DeviceSearcher::probe(AbstractInDevice &in, AbstractOutDevice &out, bool keepOpen)
{
    bool answered = false;
    const bool opened = in.open() && out.open();
    if (opened) {
        {
            // Reset before the handler is set, so a flag left by an earlier probe cannot count for
            // this pair.
            std::lock_guard<std::mutex> lock(foundMutex_);
            found_ = false;
        }
        {
            QMutexLocker lock(&mutex_);
            device_ = &in;
        }
        in.setHandler(this);
        QElapsedTimer clock;
        clock.start();
        const bool sent = out.send(probeRequest());
        qCDebug(lcMidi) << "search: request" << (sent ? "sent" : "not accepted by the output port");
        std::unique_lock<std::mutex> lock(foundMutex_);
        // The predicate also catches an answer that came before the wait began. Silent pairs add
        // up: 2 outputs and 3 inputs take about 6 x 500 ms = 3 s.
        answered = foundChanged_.wait_for(lock, std::chrono::milliseconds(ProbeTimeoutMs), [this] { return found_; });
        if (answered)
            qCDebug(lcMidi) << "search: answered after" << clock.elapsed() << "ms";
        else
            qCDebug(lcMidi) << "search: no answer within" << ProbeTimeoutMs << "ms";
    } else {
        qCDebug(lcMidi) << "search: the pair did not open";
    }
    {
        // Taking the lock waits for a check() still using the device; afterwards the caller may
        // close or destroy it.
        QMutexLocker lock(&mutex_);
        in.setHandler(nullptr);
        device_ = nullptr;
    }
    if (answered && keepOpen)
        return true;
    in.close();
    out.close();
    return answered;
}

void DeviceSearcher::handleMidiIn()
{
    // probe() holds this lock while it calls into the device, so the delivery thread gives up
    // instead of blocking on it.
    if (!mutex_.try_lock())
        return;
    if (device_)
        check();
    mutex_.unlock();
}

void DeviceSearcher::check()
{
    // Takes one message per call, matching the one notification per queued message.
    const QByteArray msg = device_->pop();
    if (msg.isEmpty())
        return;
    sysex::IPSDecoder decoder;
    try {
        decoder.decode(msg);
    } catch (const sysex::msg_error &) {
        return; // foreign or damaged traffic: not an answer
    }
    // Any decoded value counts, whatever its id; a message that decodes to none does not.
    if (!decoder.values().isEmpty())
        setFound();
}

void DeviceSearcher::setFound()
{
    {
        // Set under the lock, so the change cannot slip between the waiter's test of the flag and
        // its sleep.
        std::lock_guard<std::mutex> lock(foundMutex_);
        found_ = true;
    }
    foundChanged_.notify_all();
}

} // namespace kez::dman::midi
