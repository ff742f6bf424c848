/*
 * Declares an output device that sends through a loopback port and shares its ownership while
 * open.
 */
#pragma once

#include "abstractoutdevice.h"
#include "loopbackport.h"

#include <QRecursiveMutex>

#include <memory>

namespace kez::dman::midi {

// Output side of a registered loopback port.
class LoopbackOutDevice final : public AbstractOutDevice
{
    Q_OBJECT
public:
    explicit LoopbackOutDevice(const OutDeviceInfo &info, QObject *parent = nullptr);
    ~LoopbackOutDevice() override;

    bool send(const QByteArray &msg) override;
    bool open() override;
    void close() override;
    bool isUnmapped() const override;

private:
    // Recursive because open() calls close() with the lock already held.
    QRecursiveMutex portMutex_;
    // Null while closed.
    std::shared_ptr<LoopbackPort> port_;
};

} // namespace kez::dman::midi
