#pragma once

#include "deviceinfolist.h"
#include "imidiinhandler.h"

#include <QRecursiveMutex>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace kez::dman::midi {

class AbstractInDevice;
class AbstractOutDevice;

// Finds the instrument among all port pairs: each candidate pair is asked for
// a system parameter and accepted when any parameter answer comes back in time.
class DeviceSearcher : public IMidiInHandler
{
public:
    static constexpr int ProbeTimeoutMs = 500;

    // First answering pair of candidate ports, outputs in list order, then
    // inputs in list order. False at once when there is no candidate. With
    // `openIn` and `openOut` the answering pair's devices are handed over
    // still open, so that the ports need not be opened a second time.
    bool search(const InDeviceInfoList &inputs, const OutDeviceInfoList &outputs, InDeviceInfo *foundIn,
                OutDeviceInfo *foundOut, std::unique_ptr<AbstractInDevice> *openIn = nullptr,
                std::unique_ptr<AbstractOutDevice> *openOut = nullptr);
    // Opens both devices, sends the probe, waits for an answer; closes both
    // unless they answered and `keepOpen` is set.
    bool probe(AbstractInDevice &in, AbstractOutDevice &out, bool keepOpen = false);

    // Called on the delivery thread; never waits for the searcher lock.
    void handleMidiIn() override;

private:
    void check();
    void setFound();

    AbstractInDevice *device_ = nullptr;
    QRecursiveMutex mutex_;

    std::mutex foundMutex_;
    std::condition_variable foundChanged_;
    bool found_ = false;
};

} // namespace kez::dman::midi
