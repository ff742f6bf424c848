#pragma once

// The program's communicator as the process-wide singleton, opened on the
// loopback instrument, for the tests of the data-manager communicator and of
// what registers through it.

#include "bulkdumpcommand.h"
#include "dataresources.h"
#include "keyboardcommunicator.h"
#include "keyboardinfo.h"
#include "loopbackinstrument.h"
#include "pstypes.h"

#include <QCoreApplication>

#include <memory>

namespace communicatortest {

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
    // Before each test: the instrument idle and well-behaved with an empty
    // transcript, and no session recorded as open; false when it stayed busy.
    bool reset()
    {
        if (!instrument().waitIdle(2000))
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
