/*
 * Passes a device's messages to a registered loopback port, which open() looks up and keeps and
 * close() lets go.
 */
#include "loopbackoutdevice.h"

#include "loopbackregistry.h"

#include <QMutexLocker>

namespace kez::dman::midi {

LoopbackOutDevice::LoopbackOutDevice(const OutDeviceInfo &info, QObject *parent) : AbstractOutDevice(info, parent)
{
}

LoopbackOutDevice::~LoopbackOutDevice()
{
    close();
}

bool LoopbackOutDevice::send(const QByteArray &msg)
{
    QMutexLocker lock(&portMutex_);
    // False when closed or when the port refuses writes; true means queued, not yet delivered.
    return port_ && port_->sendToFarEnd(msg);
}

bool LoopbackOutDevice::open()
{
    QMutexLocker lock(&portMutex_);
    close();
    port_ = LoopbackRegistry::instance().find(info().index(), info().portName());
    return port_ != nullptr;
}

void LoopbackOutDevice::close()
{
    QMutexLocker lock(&portMutex_);
    port_.reset();
}

bool LoopbackOutDevice::isUnmapped() const
{
    return info().isUnmapped();
}

} // namespace kez::dman::midi
