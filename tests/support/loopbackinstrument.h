#pragma once

#include "virtualinstrument.h"

#include <QString>

#include <atomic>
#include <memory>

namespace kez::dman::midi {
class LoopbackPort;
}

namespace qztest {

// A virtual instrument on the far end of a newly registered loopback port pair;
// the code under test finds it by search or opens it by name. Destruction
// detaches the instrument and unregisters the pair.
class LoopbackInstrument
{
public:
    explicit LoopbackInstrument(const QString &portName = QStringLiteral("QZ-N5:QZ-N5 MIDI 1"));
    ~LoopbackInstrument();
    LoopbackInstrument(const LoopbackInstrument &) = delete;
    LoopbackInstrument &operator=(const LoopbackInstrument &) = delete;

    VirtualInstrument &instrument() { return instrument_; }
    VirtualInstrument *operator->() { return &instrument_; }
    const QString &portName() const { return portName_; }
    // Sends a message to the program as the instrument would, bypassing it.
    void sendToProgram(const QByteArray &msg);
    // Makes the program's writes to the instrument fail (a port gone bad).
    void setWritesRefused(bool refused);
    // The instrument goes away as an unplugged one does: its port is no
    // longer listed, it hears nothing and answers nothing, while writes to
    // the port the program still holds go nowhere without failing.
    void vanish();
    // The kind vanishAfter() counts the channel messages by (a controller, a
    // program change): they carry no kind byte of their own, nor a category.
    static constexpr int ChannelMessages = -2;
    // The instrument hears and answers `count` more messages (of the kind
    // `kind` and the category `category` only; -1: any) and then vanishes as
    // above, on the port's delivery thread: whatever the program sends after
    // them goes nowhere. A count of 0 calls off a vanishing still to come.
    void vanishAfter(int count, int kind = -1, int category = -1);
    // Whether the instrument has vanished.
    bool hasVanished() const { return gone_; }

    // Returns once everything the program wrote to the port so far has reached
    // the instrument and been handled (a probe queued behind it arrived);
    // false when that took longer than `timeoutMs` for either part.
    bool settle(int timeoutMs);

private:
    // Called on the delivery thread for each message the program sends.
    void hear(const QByteArray &msg);
    // Whether the message counts towards a vanishing to come.
    bool countsTowardsVanishing(const QByteArray &msg) const;
    void leave();

    QString portName_;
    VirtualInstrument instrument_;
    std::shared_ptr<kez::dman::midi::LoopbackPort> port_;
    std::atomic<bool> gone_{false};
    std::atomic<int> vanishCountdown_{0};
    std::atomic<int> vanishKind_{-1};
    std::atomic<int> vanishCategory_{-1};
};

} // namespace qztest
