/*
 * Backends pass raw messages to deliver(), which lets only complete SysEx through to push() and
 * then announces them for MIDI thru. push() queues the message before it tells the handler and
 * emits received(), so whoever is notified can already pop it.
 */
#include "abstractindevice.h"

#include "imidiinhandler.h"
#include "midilog.h"

#include <QMutexLocker>

namespace kez::dman::midi {

AbstractInDevice::AbstractInDevice(const InDeviceInfo &info, QObject *parent) : QObject(parent), info_(info)
{
}

void AbstractInDevice::setHandler(IMidiInHandler *handler)
{
    QMutexLocker lock(&handlerMutex_);
    handler_ = handler;
}

void AbstractInDevice::clear()
{
    QMutexLocker lock(&queueMutex_);
    queue_.clear();
}

QByteArray AbstractInDevice::pop()
{
    QMutexLocker lock(&queueMutex_);
    return queue_.isEmpty() ? QByteArray() : queue_.takeFirst();
}

void AbstractInDevice::push(const QByteArray &msg)
{
    if (msg.isEmpty())
        return;
    {
        // The handler runs with both locks held: the recursive mutexes let it call pop() on this
        // thread, and setHandler() on another thread waits until the call has returned.
        QMutexLocker lock(&queueMutex_);
        queue_.append(msg);
        if (logEnabled_)
            writeMidiLog(msg, false);
        QMutexLocker handlerLock(&handlerMutex_);
        if (handler_)
            handler_->handleMidiIn();
    }
    emit received();
}

bool AbstractInDevice::isCompleteSysEx(const QByteArray &msg)
{
    return msg.size() >= 2 && msg.front() == char(0xF0) && msg.back() == char(0xF7);
}

void AbstractInDevice::deliver(const QByteArray &msg)
{
    if (!isCompleteSysEx(msg))
        return;
    push(msg);
    emit midiThru(msg);
}

} // namespace kez::dman::midi
