#pragma once

#include "deviceinfo.h"

#include <QList>

namespace kez::dman::midi {

// A list of ports that can be filled anew from the system.
class IDeviceInfoList
{
public:
    virtual ~IDeviceInfoList() = default;
    virtual void refresh() = 0;
};

// Ports present at the last refresh: every working RtMidi API (ALSA first,
// then JACK), then the registered loopback pairs. A MIDI system that cannot be
// read at the moment lists nothing and makes the list incomplete.
template<typename Info>
class DeviceInfoList : public QList<Info>, public IDeviceInfoList
{
public:
    // Waits a bounded time for a MIDI system that is still being reached.
    void refresh() override;
    // Never waits: a system not reached yet counts as unreadable.
    void refreshNow();
    // Whether every present MIDI system was read at the last refresh.
    bool isComplete() const { return unreadApis_.isEmpty(); }
    // The RtMidi APIs whose system could not be read at the last refresh.
    const QList<int> &unreadApis() const { return unreadApis_; }

private:
    void fill(int waitMs);

    QList<int> unreadApis_;
};

// Input ports present at the last refresh.
class InDeviceInfoList : public DeviceInfoList<InDeviceInfo>
{
};

// Output ports present at the last refresh, in the same order.
class OutDeviceInfoList : public DeviceInfoList<OutDeviceInfo>
{
};

// Whether the lists include the machine's own MIDI system (ALSA, JACK); on by
// default. Tests that talk only over loopback pairs turn it off, so that they
// neither depend on nor disturb the MIDI system of the machine they run on.
void setSystemPortsEnabled(bool enabled);
bool systemPortsEnabled();

} // namespace kez::dman::midi
