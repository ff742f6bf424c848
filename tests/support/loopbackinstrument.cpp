/*
 * Joins a virtual instrument to the far end of a loopback port, so a test can play the device to
 * the program. What the program writes comes in through hear() on the port's delivery thread, and
 * the instrument's replies go back through its transmitter. Vanishing, at once or after a
 * countdown, ends in leave(), whose flag makes hear() drop later messages.
 */
#include "loopbackinstrument.h"

#include "deviceinfolist.h"
#include "loopbackregistry.h"
#include "sysexmessage.h"

#include <algorithm>

using kez::dman::midi::LoopbackPort;
using kez::dman::midi::setSystemPortsEnabled;
using kez::dman::midi::LoopbackRegistry;

namespace qztest {

LoopbackInstrument::LoopbackInstrument(const QString &portName)
    : portName_(portName), port_(LoopbackRegistry::instance().registerPort(portName))
{
    // Loopback tests keep the machine's MIDI system out of the port lists.
    setSystemPortsEnabled(false);
    LoopbackPort *port = port_.get();
    instrument_.setTransmitter([port](const QByteArray &msg) { port->sendToProgram(msg); });
    port_->setFarEndReceiver([this](const QByteArray &msg) { hear(msg); });
}

LoopbackInstrument::~LoopbackInstrument()
{
    // The receiver captures this object, so it is detached before the members go, as others may
    // still share the port.
    port_->setFarEndReceiver(nullptr);
    instrument_.setTransmitter(nullptr);
    LoopbackRegistry::instance().unregisterPort(port_);
}

void LoopbackInstrument::sendToProgram(const QByteArray &msg)
{
    port_->sendToProgram(msg);
}

void LoopbackInstrument::setWritesRefused(bool refused)
{
    port_->setWritesRefused(refused);
}

void LoopbackInstrument::vanish()
{
    port_->setFarEndReceiver(nullptr);
    leave();
}

void LoopbackInstrument::vanishAfter(int count, int kind, int category)
{
    vanishKind_ = kind;
    vanishCategory_ = category;
    // Stored last, so a newly armed countdown finds its kind and category already set; a negative
    // count becomes 0, which disarms.
    vanishCountdown_ = std::max(count, 0);
}

void LoopbackInstrument::hear(const QByteArray &msg)
{
    if (gone_)
        return;
    instrument_.receive(msg);
    // The message was handled above, so the last counted one is still answered: a count of 2
    // leaves after the second match.
    if (countsTowardsVanishing(msg) && vanishCountdown_ > 0 && --vanishCountdown_ == 0)
        leave();
}

bool LoopbackInstrument::countsTowardsVanishing(const QByteArray &msg) const
{
    if (vanishKind_ == ChannelMessages) {
        const int status = msg.isEmpty() ? 0 : quint8(msg.at(0));
        return status >= 0x80 && status < 0xF0;
    }
    // A negative filter matches even a message too short to hold the byte.
    const auto matches = [&msg](int wanted, int offset) {
        return wanted < 0 || (msg.size() > offset && quint8(msg.at(offset)) == wanted);
    };
    return matches(vanishKind_, kez::dman::sysex::KindOffset)
        && matches(vanishCategory_, kez::dman::sysex::BodyOffset);
}

// The receiver stays (it may be running): it hears nothing once gone.
void LoopbackInstrument::leave()
{
    gone_ = true;
    instrument_.setTransmitter(nullptr);
    LoopbackRegistry::instance().unregisterPort(port_);
}

bool LoopbackInstrument::settle(int timeoutMs)
{
    // The port delivers in order, so the probe arrives after the program's messages.
    const qint64 before = instrument_.probesReceived();
    // The probe passes through hear() too, so it uses up one step of a countdown that counts any
    // message.
    port_->sendToFarEnd(VirtualInstrument::probe());
    return instrument_.waitForProbes(before + 1, timeoutMs) && instrument_.waitIdle(timeoutMs);
}

} // namespace qztest
