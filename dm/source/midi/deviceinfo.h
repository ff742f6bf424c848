#pragma once

#include <QList>
#include <QString>

namespace kez::dman::midi {

// A port description as the rest of the program sees it.
class IDeviceInfo
{
public:
    virtual ~IDeviceInfo() = default;
    virtual QString name() const = 0;
};

// Where a port lives: a system MIDI API reached through RtMidi, or an
// in-process loopback pair.
enum class PortBackend { RtMidi, Loopback };

// Client name under which this program's own MIDI ports appear.
QString ownClientName();

// Port name without a trailing " <client>:<port>" number pair, which the
// system assigns anew whenever a device is plugged in.
QString stablePortName(const QString &portName);

// Ports the automatic search may probe: everything but the system's
// "Midi Through" and this program's own ports.
bool isSearchCandidatePort(const QString &portName);

// Description of one port: its backend, the API and index within it, and the
// name the backend reports.
class DeviceInfo : public IDeviceInfo
{
public:
    DeviceInfo() = default;
    DeviceInfo(PortBackend backend, int api, unsigned index, const QString &portName)
        : backend_(backend), api_(api), index_(index), portName_(portName)
    {
    }

    // Stable name, shown, stored and compared.
    QString name() const override { return stablePortName(portName_); }
    // Name as the backend reports it.
    const QString &portName() const { return portName_; }
    PortBackend backend() const { return backend_; }
    int api() const { return api_; }
    unsigned index() const { return index_; }
    bool isUnmapped() const { return isSearchCandidatePort(portName_); }

    friend bool operator==(const DeviceInfo &a, const DeviceInfo &b)
    {
        return a.backend_ == b.backend_ && a.api_ == b.api_ && a.index_ == b.index_ && a.portName_ == b.portName_;
    }

private:
    PortBackend backend_ = PortBackend::Loopback;
    int api_ = 0;
    unsigned index_ = 0;
    QString portName_;
};

// An input port (the program reads from it).
class InDeviceInfo : public DeviceInfo
{
public:
    using DeviceInfo::DeviceInfo;
};

// An output port (the program writes to it).
class OutDeviceInfo : public DeviceInfo
{
public:
    using DeviceInfo::DeviceInfo;
};

} // namespace kez::dman::midi
