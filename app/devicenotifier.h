#pragma once

#include "midiportsource.h"

#include <QObject>
#include <QTimer>

#include <memory>

namespace kez::dman::midi {
class DeviceHandler;
}

namespace kez::dman::gui {

// Tells when the instrument is plugged in or unplugged by reading the MIDI
// port lists about once a second in the GUI thread: a new port the automatic
// search would try is an arrival, the vanishing of a port the program has
// open a removal. A poll whose lists cannot be read changes nothing; lists
// unreadable at the start count as empty.
class DeviceNotifier : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultPollIntervalMs = 1000;
    // While a transfer runs the lists are read more often, so that a transfer
    // to an instrument that is gone ends soon.
    static constexpr int TransferPollIntervalMs = 200;

    // Watches the system's ports and the ports `handler` has open.
    explicit DeviceNotifier(midi::DeviceHandler *handler, QObject *parent = nullptr);
    explicit DeviceNotifier(std::unique_ptr<MidiPortSource> source, QObject *parent = nullptr);
    ~DeviceNotifier() override;

    void setPollInterval(int ms);
    int pollInterval() const { return m_timer.interval(); }
    // Whether the ports the program has open are offered still; true when
    // the lists cannot be read now.
    bool openPortsListed() const;
    // Whether the ports a connection attempt would try are offered: with no
    // names, an input and an output the automatic search would probe; else
    // the two named ports. True when the lists cannot be read now.
    bool attemptPortsListed(const QString &inName = {}, const QString &outName = {}) const;

    // The ports the program has open are gone (noticed elsewhere): they are
    // forgotten, so that their return counts as an arrival even where no poll
    // saw them go.
    void forgetOpenPorts();

public Q_SLOTS:
    // Reads the lists once and emits what changed since the last readable poll.
    void poll();
    // Switches to the shorter interval while a transfer runs, back after it.
    void setTransferRunning(bool running);

Q_SIGNALS:
    void instrumentArrived();
    void instrumentRemoved();

private:
    bool newCandidateAppeared(const MidiPortNames &now) const;
    bool openPortVanished(const MidiPortNames &now) const;

    std::unique_ptr<MidiPortSource> m_source;
    MidiPortNames m_last;
    QTimer m_timer;
    int m_idleInterval = DefaultPollIntervalMs;
    bool m_transferRunning = false;
};

} // namespace kez::dman::gui
