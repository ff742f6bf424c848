/*
 * Declares an input device that receives from a loopback port and shares its ownership while open.
 */
#pragma once

#include "abstractindevice.h"
#include "loopbackport.h"

#include <QMutex>

#include <memory>

namespace kez::dman::midi {

// Input side of a registered loopback port.
class LoopbackInDevice final : public AbstractInDevice, private LoopbackSink
{
    Q_OBJECT
public:
    explicit LoopbackInDevice(const InDeviceInfo &info, QObject *parent = nullptr);
    ~LoopbackInDevice() override;

    bool open() override;
    void close() override;
    bool isUnmapped() const override;

private:
    // Runs on the port's thread with the port's delivery lock held.
    void deliverFromLoopback(const QByteArray &msg) override;

    QRecursiveMutex portMutex_;
    // Null while closed.
    std::shared_ptr<LoopbackPort> port_;
};

} // namespace kez::dman::midi
