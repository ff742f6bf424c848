#include "devicehandler.h"

#include "abstractindevice.h"
#include "abstractoutdevice.h"
#include "devicefactory.h"
#include "midilog.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

#include <chrono>

namespace kez::dman::midi {

namespace {

template<typename List>
auto firstNamed(const List &list, const QString &name) -> const typename List::value_type *
{
    for (const auto &info : list) {
        if (info.name() == name)
            return &info;
    }
    return nullptr;
}

} // namespace

DeviceHandler::DeviceHandler(QObject *parent) : QObject(parent)
{
}

DeviceHandler::~DeviceHandler()
{
    close();
}

void DeviceHandler::refreshDeviceInfoLists()
{
    QMutexLocker lock(&mutex_);
    inDeviceInfoList_.refresh();
    outDeviceInfoList_.refresh();
}

void DeviceHandler::refreshDeviceInfoListsNow()
{
    QMutexLocker lock(&mutex_);
    inDeviceInfoList_.refreshNow();
    outDeviceInfoList_.refreshNow();
}

InDeviceInfoList DeviceHandler::inDeviceInfoList() const
{
    QMutexLocker lock(&mutex_);
    return inDeviceInfoList_;
}

OutDeviceInfoList DeviceHandler::outDeviceInfoList() const
{
    QMutexLocker lock(&mutex_);
    return outDeviceInfoList_;
}

void DeviceHandler::close()
{
    QMutexLocker lock(&mutex_);
    if (inDevice_) {
        inDevice_->close();
        disconnect(inDevice_, nullptr, this, nullptr);
        delete inDevice_;
        inDevice_ = nullptr;
    }
    if (outDevice_) {
        outDevice_->close();
        delete outDevice_;
        outDevice_ = nullptr;
    }
    noteArrival(); // waiting takers give up at once
}

bool DeviceHandler::open(const InDeviceInfo &in, const OutDeviceInfo &out)
{
    QMutexLocker lock(&mutex_);
    close();
    std::unique_ptr<AbstractInDevice> inDevice = createInDevice(in);
    std::unique_ptr<AbstractOutDevice> outDevice = createOutDevice(out);
    const bool inOpened = inDevice->open();
    const bool outOpened = outDevice->open();
    if (!inOpened || !outOpened) {
        inDevice->close();
        outDevice->close();
        return false;
    }
    adopt(std::move(inDevice), std::move(outDevice));
    return true;
}

void DeviceHandler::adopt(std::unique_ptr<AbstractInDevice> in, std::unique_ptr<AbstractOutDevice> out)
{
    inDevice_ = in.release();
    inDevice_->setParent(this);
    inDevice_->setLogEnabled(logEnabled_);
    inDevice_->clear();
    outDevice_ = out.release();
    outDevice_->setParent(this);
    connect(inDevice_, &AbstractInDevice::received, this, &DeviceHandler::received);
    connect(inDevice_, &AbstractInDevice::received, this, &DeviceHandler::noteArrival, Qt::DirectConnection);
    setMidiThru(midiThruEnabled_);
}

bool DeviceHandler::open(const QString &inName, const QString &outName)
{
    QMutexLocker lock(&mutex_);
    close();
    refreshDeviceInfoLists();
    const InDeviceInfo *in = firstNamed(inDeviceInfoList_, inName);
    const OutDeviceInfo *out = firstNamed(outDeviceInfoList_, outName);
    if (!in || !out)
        return false;
    return open(*in, *out);
}

bool DeviceHandler::openBySearch()
{
    QMutexLocker lock(&mutex_);
    close();
    refreshDeviceInfoLists();
    InDeviceInfo in;
    OutDeviceInfo out;
    std::unique_ptr<AbstractInDevice> inDevice;
    std::unique_ptr<AbstractOutDevice> outDevice;
    if (!searcher_.search(inDeviceInfoList_, outDeviceInfoList_, &in, &out, &inDevice, &outDevice))
        return false;
    adopt(std::move(inDevice), std::move(outDevice));
    return true;
}

bool DeviceHandler::isOpen() const
{
    QMutexLocker lock(&mutex_);
    return inDevice_ && outDevice_;
}

QString DeviceHandler::inName() const
{
    QMutexLocker lock(&mutex_);
    return inDevice_ ? inDevice_->info().name() : QString();
}

QString DeviceHandler::outName() const
{
    QMutexLocker lock(&mutex_);
    return outDevice_ ? outDevice_->info().name() : QString();
}

void DeviceHandler::setMidiThru(bool enabled)
{
    QMutexLocker lock(&mutex_);
    midiThruEnabled_ = enabled;
    if (!inDevice_)
        return;
    disconnect(inDevice_, &AbstractInDevice::midiThru, this, &DeviceHandler::midiThru);
    if (enabled)
        connect(inDevice_, &AbstractInDevice::midiThru, this, &DeviceHandler::midiThru, Qt::QueuedConnection);
}

bool DeviceHandler::midiThruEnabled() const
{
    QMutexLocker lock(&mutex_);
    return midiThruEnabled_;
}

void DeviceHandler::setLogEnabled(bool enabled)
{
    QMutexLocker lock(&mutex_);
    logEnabled_ = enabled;
}

bool DeviceHandler::logEnabled() const
{
    QMutexLocker lock(&mutex_);
    return logEnabled_;
}

bool DeviceHandler::send(const QByteArray &msg)
{
    QMutexLocker lock(&mutex_);
    if (!outDevice_)
        return false;
    if (!outDevice_->send(msg))
        return false;
    if (logEnabled_)
        writeMidiLog(msg, true);
    emit sent(msg);
    return true;
}

void DeviceHandler::clearReceived()
{
    QMutexLocker lock(&mutex_);
    if (inDevice_)
        inDevice_->clear();
}

QByteArray DeviceHandler::takeReceived()
{
    QMutexLocker lock(&mutex_);
    return inDevice_ ? inDevice_->pop() : QByteArray();
}

QByteArray DeviceHandler::takeReceived(int timeoutMs)
{
    const QDeadlineTimer deadline(qMax(0, timeoutMs));
    for (;;) {
        quint64 seen;
        {
            std::lock_guard<std::mutex> lock(arrivalMutex_);
            seen = arrivals_;
        }
        const QByteArray msg = takeReceived();
        if (!msg.isEmpty() || !isOpen())
            return msg;
        std::unique_lock<std::mutex> lock(arrivalMutex_);
        const auto remaining = std::chrono::milliseconds(deadline.remainingTime());
        if (!arrived_.wait_for(lock, remaining, [&] { return arrivals_ != seen; }))
            return QByteArray();
    }
}

void DeviceHandler::midiThru(const QByteArray &msg)
{
    QMutexLocker lock(&mutex_);
    if (midiThruEnabled_)
        send(msg);
}

void DeviceHandler::noteArrival()
{
    {
        std::lock_guard<std::mutex> lock(arrivalMutex_);
        ++arrivals_;
    }
    arrived_.notify_all();
}

} // namespace kez::dman::midi
