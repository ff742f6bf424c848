/*
 * Ports are opened or searched without the handler lock and then handed to adopt(), which installs
 * them under it and gives the pair a new connection number. That number ties the parts together:
 * senders, readers and the watcher pass the number they noted, and a mismatch means their ports
 * are gone. Incoming messages stay in the input device's queue; noteArrival() only counts events
 * and wakes readers waiting in takeReceived(). Where both locks are needed, mutex_ is taken before
 * arrivalMutex_, never the other way round.
 */
#include "devicehandler.h"

#include "abstractindevice.h"
#include "abstractoutdevice.h"
#include "devicefactory.h"
#include "midicategory_p.h"
#include "midilog.h"
#include "openportwatcher.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

#include <chrono>

namespace kez::dman::midi {

namespace {

// The result points into the given list, so the list must outlive it. Null when no name matches.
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

DeviceHandler::DeviceHandler(QObject *parent)
    : QObject(parent)
    , watcher_(std::make_unique<OpenPortWatcher>([this](quint64 connection) { loseConnection(connection); }))
{
}

DeviceHandler::~DeviceHandler()
{
    // The watcher's thread calls into the handler: it ends first.
    watcher_.reset();
    close();
}

void DeviceHandler::refreshDeviceInfoLists()
{
    // The wait for a MIDI system happens outside the lock.
    InDeviceInfoList inputs;
    OutDeviceInfoList outputs;
    inputs.refresh();
    outputs.refresh();
    QMutexLocker lock(&mutex_);
    inDeviceInfoList_ = inputs;
    outDeviceInfoList_ = outputs;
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
    connection_ = 0;
    // The destructor has already reset the watcher when it calls close(), hence the test.
    if (watcher_)
        watcher_->watch(0, {}, {});
    noteArrival(); // waiting takers give up at once
}

bool DeviceHandler::open(const InDeviceInfo &in, const OutDeviceInfo &out)
{
    // The old pair goes first, so a failed attempt leaves the handler closed rather than on its
    // former ports.
    close();
    std::unique_ptr<AbstractInDevice> inDevice = createInDevice(in);
    std::unique_ptr<AbstractOutDevice> outDevice = createOutDevice(out);
    const bool inOpened = inDevice->open();
    const bool outOpened = outDevice->open();
    if (!inOpened || !outOpened) {
        qCDebug(lcMidi) << "cannot open" << in.name() << "and" << out.name();
        inDevice->close();
        outDevice->close();
        return false;
    }
    adopt(std::move(inDevice), std::move(outDevice));
    return true;
}

void DeviceHandler::adopt(std::unique_ptr<AbstractInDevice> in, std::unique_ptr<AbstractOutDevice> out)
{
    // An attempt may run on a thread of its own so that the window goes on
    // meanwhile; the ports belong to the handler's thread like the handler.
    in->moveToThread(thread());
    // The order matters: moveToThread() refuses an object that has a parent, and setParent() below
    // needs both objects on the same thread.
    out->moveToThread(thread());
    QMutexLocker lock(&mutex_);
    // Another thread may have adopted a pair since the caller's own close(); it is closed here,
    // under the lock, before its pointers are overwritten.
    close();
    inDevice_ = in.release();
    inDevice_->setParent(this);
    inDevice_->setLogEnabled(logEnabled_);
    // Drops what came in while the ports were being opened or probed, so that no reader takes it
    // for an answer.
    inDevice_->clear();
    lateAnswerPossible_ = false;
    outDevice_ = out.release();
    outDevice_->setParent(this);
    // lastConnection_ is not reset by close(), so numbers do not repeat: after opening as 1,
    // closing (0) and opening again as 2, work that noted 1 no longer matches.
    connection_ = ++lastConnection_;
    connect(inDevice_, &AbstractInDevice::received, this, &DeviceHandler::received);
    // Direct, so that the count rises on the thread that emits received(). A queued call would
    // need the handler's event loop, which stands still while that thread itself waits in
    // takeReceived().
    connect(inDevice_, &AbstractInDevice::received, this, &DeviceHandler::noteArrival, Qt::DirectConnection);
    setMidiThru(midiThruEnabled_);
    qCDebug(lcMidi) << "opened" << inDevice_->info().name() << "and" << outDevice_->info().name();
    watcher_->watch(connection_, openPortIdentity(*inDevice_), openPortIdentity(*outDevice_));
}

// The port objects stay: they belong to the handler's thread, and the
// watcher's thread that calls this must not delete them.
void DeviceHandler::loseConnection(quint64 connection)
{
    {
        QMutexLocker lock(&mutex_);
        // A report about a pair that was closed or replaced in the meantime must not end the
        // present connection.
        if (connection == 0 || connection != connection_)
            return;
        // Only the number changes: send() and the readers stop at once, while isOpen() goes by the
        // port objects and stays true until close().
        connection_ = 0;
        qCDebug(lcMidi) << "the open ports vanished: the connection ends";
    }
    noteArrival(); // waiting takers give up at once
    emit portsVanished();
}

// The ports are opened and probed without the handler lock, which guards only
// the handler's own state: a slow attempt never holds up whoever reads it.
bool DeviceHandler::open(const QString &inName, const QString &outName)
{
    close();
    refreshDeviceInfoLists();
    const InDeviceInfoList inputs = inDeviceInfoList();
    const OutDeviceInfoList outputs = outDeviceInfoList();
    // Both pointers refer to the local copies, so a refresh on another thread cannot invalidate
    // them.
    const InDeviceInfo *in = firstNamed(inputs, inName);
    const OutDeviceInfo *out = firstNamed(outputs, outName);
    if (!in || !out) {
        qCDebug(lcMidi) << "ports not listed:" << (in ? QString() : inName) << (out ? QString() : outName);
        return false;
    }
    return open(*in, *out);
}

bool DeviceHandler::openBySearch()
{
    close();
    refreshDeviceInfoLists();
    const InDeviceInfoList inputs = inDeviceInfoList();
    const OutDeviceInfoList outputs = outDeviceInfoList();
    InDeviceInfo in;
    OutDeviceInfo out;
    std::unique_ptr<AbstractInDevice> inDevice;
    std::unique_ptr<AbstractOutDevice> outDevice;
    // One search at a time: the searcher watches one port pair.
    std::lock_guard<std::mutex> searching(searchMutex_);
    if (!searcher_.search(inputs, outputs, &in, &out, &inDevice, &outDevice))
        return false;
    adopt(std::move(inDevice), std::move(outDevice));
    return true;
}

bool DeviceHandler::isOpen() const
{
    QMutexLocker lock(&mutex_);
    return inDevice_ && outDevice_;
}

quint64 DeviceHandler::connection() const
{
    QMutexLocker lock(&mutex_);
    return connection_;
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
    // Disconnecting first keeps a single connection when thru is enabled twice; two would forward
    // each message twice.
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
    // After the ports vanished the output object still exists, so the connection number has to be
    // tested as well.
    if (!outDevice_ || connection_ == 0)
        return false;
    if (!outDevice_->send(msg))
        return false;
    if (logEnabled_)
        writeMidiLog(msg, true);
    emit sent(msg);
    return true;
}

bool DeviceHandler::send(const QByteArray &msg, quint64 connection)
{
    QMutexLocker lock(&mutex_);
    // The lock is recursive and held across the nested send(), so the pair cannot be replaced
    // between the comparison and the sending.
    return connection != 0 && connection == connection_ && send(msg);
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

QByteArray DeviceHandler::takeReceivedThrough(quint64 connection)
{
    QMutexLocker lock(&mutex_);
    if (connection == 0 || connection != connection_ || !inDevice_)
        return QByteArray();
    return inDevice_->pop();
}

QByteArray DeviceHandler::takeReceived(int timeoutMs)
{
    return takeReceived(timeoutMs, connection());
}

// Closing the ports wakes the wait; the reader gives up whether or not other
// ports have been opened since, as a reconnection does at once.
QByteArray DeviceHandler::takeReceived(int timeoutMs, quint64 connection)
{
    // A negative time-out counts as 0: the queue is looked at once, without a real wait.
    const QDeadlineTimer deadline(qMax(0, timeoutMs));
    for (;;) {
        quint64 seen;
        {
            std::lock_guard<std::mutex> lock(arrivalMutex_);
            // The count is read before the queue. If it is 5, the queue is empty and a message
            // then arrives, the count becomes 6 and the wait below ends at once; read after the
            // queue, that arrival would be missed. The lock is released again before mutex_ is
            // taken, because close() calls noteArrival() while holding mutex_ and the two threads
            // could otherwise block each other.
            seen = arrivals_;
        }
        const QByteArray msg = takeReceivedThrough(connection);
        if (!msg.isEmpty() || connection == 0 || this->connection() != connection)
            return msg;
        std::unique_lock<std::mutex> lock(arrivalMutex_);
        const auto remaining = std::chrono::milliseconds(deadline.remainingTime());
        // A wake-up does not promise a message, since another reader may have taken it or the
        // ports may have closed. The loop then looks again and waits only for the time left until
        // the deadline.
        if (!arrived_.wait_for(lock, remaining, [&] { return arrivals_ != seen; }))
            return QByteArray();
    }
}

void DeviceHandler::midiThru(const QByteArray &msg)
{
    // The flag is tested again because this call is queued: a message posted before thru was
    // switched off can still get here afterwards.
    QMutexLocker lock(&mutex_);
    if (midiThruEnabled_)
        send(msg);
}

void DeviceHandler::noteLateAnswerPossible(quint64 connection)
{
    QMutexLocker lock(&mutex_);
    // The number is compared under the lock that adopt() holds when it clears the mark, so a
    // request from an old pair cannot mark the new one.
    if (connection != 0 && connection == connection_)
        lateAnswerPossible_ = true;
}

void DeviceHandler::noteArrival()
{
    {
        std::lock_guard<std::mutex> lock(arrivalMutex_);
        // A counter rather than a flag: each waiting reader compares it with the value it saw
        // itself, so no reader has to reset anything for the others.
        ++arrivals_;
    }
    arrived_.notify_all();
}

} // namespace kez::dman::midi
