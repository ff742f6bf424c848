#pragma once

#include "deviceinfo.h"

#include <QByteArray>
#include <QObject>

namespace kez::dman::midi {

// An output port that sends SysEx messages.
class AbstractOutDevice : public QObject
{
    Q_OBJECT
public:
    explicit AbstractOutDevice(const OutDeviceInfo &info, QObject *parent = nullptr)
        : QObject(parent), info_(info)
    {
    }

    // Hands the message to the port; false when no port is open or the
    // backend reported a problem.
    virtual bool send(const QByteArray &msg) = 0;
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isUnmapped() const = 0;

    const OutDeviceInfo &info() const { return info_; }

private:
    OutDeviceInfo info_;
};

} // namespace kez::dman::midi
