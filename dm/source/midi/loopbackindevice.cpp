/*
 * Connects an input device to a registered loopback port: open() looks the port up and attaches
 * the device as a sink, and what the port hands over goes on to deliver().
 */
#include "loopbackindevice.h"

#include "loopbackregistry.h"

#include <QMutexLocker>

namespace kez::dman::midi {

LoopbackInDevice::LoopbackInDevice(const InDeviceInfo &info, QObject *parent) : AbstractInDevice(info, parent)
{
}

LoopbackInDevice::~LoopbackInDevice()
{
    close();
}

bool LoopbackInDevice::open()
{
    QMutexLocker lock(&portMutex_);
    close();
    port_ = LoopbackRegistry::instance().find(info().index(), info().portName());
    if (!port_)
        return false;
    port_->attachInput(this);
    return true;
}

void LoopbackInDevice::close()
{
    QMutexLocker lock(&portMutex_);
    if (!port_)
        return;
    // Detach before letting go of the port, which holds only a raw pointer to this sink.
    port_->detachInput(this);
    port_.reset();
}

bool LoopbackInDevice::isUnmapped() const
{
    return info().isUnmapped();
}

void LoopbackInDevice::deliverFromLoopback(const QByteArray &msg)
{
    deliver(msg);
}

} // namespace kez::dman::midi
