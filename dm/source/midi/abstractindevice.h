#pragma once

#include "deviceinfo.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QRecursiveMutex>

#include <atomic>

namespace kez::dman::midi {

class IMidiInHandler;

// An input port that collects complete SysEx messages in a queue. Messages
// arrive on the backend's delivery thread; the queue may be read from any thread.
class AbstractInDevice : public QObject
{
    Q_OBJECT
public:
    explicit AbstractInDevice(const InDeviceInfo &info, QObject *parent = nullptr);

    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isUnmapped() const = 0;

    const InDeviceInfo &info() const { return info_; }

    void setHandler(IMidiInHandler *handler);
    void clear();
    // Oldest queued message, or an empty array when none is queued.
    QByteArray pop();
    // Queues a message (empty ones are ignored), logs it when logging is on,
    // tells the handler and emits received().
    void push(const QByteArray &msg);

    void setLogEnabled(bool enabled) { logEnabled_ = enabled; }
    bool logEnabled() const { return logEnabled_; }

    // Whether `msg` is one whole SysEx message, F0 to F7.
    static bool isCompleteSysEx(const QByteArray &msg);

Q_SIGNALS:
    void received();
    void midiThru(const QByteArray &msg);

protected:
    // Entry point of the backends: keeps complete SysEx messages, drops the rest.
    void deliver(const QByteArray &msg);

private:
    QList<QByteArray> queue_;
    InDeviceInfo info_;
    QRecursiveMutex queueMutex_;
    QRecursiveMutex handlerMutex_;
    IMidiInHandler *handler_ = nullptr;
    std::atomic_bool logEnabled_{false};
};

} // namespace kez::dman::midi
