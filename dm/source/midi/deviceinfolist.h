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

// Input ports present at the last refresh: every working RtMidi API (ALSA
// first, then JACK), then the registered loopback pairs.
class InDeviceInfoList : public QList<InDeviceInfo>, public IDeviceInfoList
{
public:
    void refresh() override;
};

// Output ports present at the last refresh, in the same order.
class OutDeviceInfoList : public QList<OutDeviceInfo>, public IDeviceInfoList
{
public:
    void refresh() override;
};

// Whether the lists include the machine's own MIDI system (ALSA, JACK); on by
// default. Tests that talk only over loopback pairs turn it off, so that they
// neither depend on nor disturb the MIDI system of the machine they run on.
void setSystemPortsEnabled(bool enabled);
bool systemPortsEnabled();

} // namespace kez::dman::midi
