#pragma once

// The program's communicator as the process-wide singleton, opened on the
// loopback instrument, for the tests of the data-manager communicator and of
// what registers through it.

#include "abstractcommand.h"
#include "bulkdumpcommand.h"
#include "dataresources.h"
#include "keyboardcommunicator.h"
#include "keyboardinfo.h"
#include "loopbackinstrument.h"
#include "pstypes.h"

#include <QCoreApplication>
#include <QSharedPointer>
#include <QTest>

#include <memory>

namespace communicatortest {

// A command that sends nothing: queued behind the others, it runs once each
// of them has ended.
class QueueEndMarker : public kez::dman::comm::AbstractCommand
{
public:
    QueueEndMarker() : AbstractCommand(nullptr) {}

protected:
    void step() override { finish(); }
    QVariant result() const override { return {}; }
    bool needsInputClear() const override { return false; }
};

class TestKeyboardCommunicator : public kez::dman::comm::KeyboardCommunicator
{
public:
    TestKeyboardCommunicator() : KeyboardCommunicator(QCoreApplication::instance()) { s_instance = this; }
    using KeyboardCommunicator::enqueue;
};

struct CommunicatorRig
{
    std::unique_ptr<qztest::LoopbackInstrument> loopback;
    TestKeyboardCommunicator *communicator = nullptr;

    // The data resources, a current model, the given reply time-outs, and the
    // singleton opened on a fresh instrument; false when it did not open.
    bool start(int bulkReplyTimeoutMs, int parameterReplyTimeoutMs)
    {
        kez::dman::data::initDataResources();
        kez::dman::data::setCurrentKeyboardInfo(kez::dman::data::keyboardInfoInUse());
        kez::dman::comm::BulkDumpCommand::setDefaultReplyTimeout(bulkReplyTimeoutMs);
        kez::dman::comm::AbstractCommand::setDefaultParameterReplyTimeout(parameterReplyTimeoutMs);
        loopback = std::make_unique<qztest::LoopbackInstrument>();
        communicator = new TestKeyboardCommunicator;
        return kez::dman::comm::KeyboardCommunicator::instance() == communicator && communicator->isOpened();
    }
    void stop()
    {
        delete communicator;
        communicator = nullptr;
        loopback.reset();
    }
    // Returns once every command queued or running has ended and the
    // instrument has taken in all the program sent; false when that took
    // longer than `timeoutMs`.
    bool drain(int timeoutMs)
    {
        // The marker goes behind the running command, below the heavy level,
        // which would announce it as heavy work.
        if (!QTest::qWaitFor([this] { return queuesEmpty(); }, timeoutMs))
            return false;
        const auto marker = QSharedPointer<QueueEndMarker>::create();
        bool ran = false;
        QObject context;
        QObject::connect(marker.data(), qOverload<const QVariant &>(&kez::dman::comm::AbstractCommand::finished),
                         &context, [&ran] { ran = true; });
        communicator->enqueue(kez::dman::comm::KeyboardCommunicator::HeavyLevel - 1, marker);
        return QTest::qWaitFor([&ran] { return ran; }, timeoutMs)
            && (loopback->hasVanished() || loopback->settle(timeoutMs));
    }
    // Before each test: the instrument idle and well-behaved with an empty
    // transcript, and no session recorded as open; false when it stayed busy.
    // What the last test still had running or on its way (the reject that
    // follows a failed receive pauses before it is sent) has reached the
    // instrument first, so that it is neither heard in this test nor
    // answered under its faults.
    bool reset()
    {
        if (!drain(20000))
            return false;
        instrument().setFaults({});
        instrument().clearTranscript();
        kez::dman::comm::BulkDumpCommand::recordOpenSession(kez::dman::sysex::PS::None, -1);
        return true;
    }
    // Nothing is queued at any level.
    bool queuesEmpty() const
    {
        for (int level = 0; level <= kez::dman::comm::KeyboardCommunicator::HeavyLevel; ++level) {
            if (!communicator->isQueueEmpty(level))
                return false;
        }
        return true;
    }
    qztest::VirtualInstrument &instrument() { return loopback->instrument(); }
};

} // namespace communicatortest
