/*
 * Sends two messages with a pause between them in one step, and reads no reply.
 */
#include "rejectcommand.h"

#include "exiencoder.h"
#include "pstypes.h"
#include "scmencoder.h"

namespace kez::dman::comm {

RejectCommand::RejectCommand(midi::DeviceHandler *handler, int category, int number, QObject *parent)
    : BulkDumpCommand(handler, category, number, nullptr, parent)
{
}

RejectCommand::~RejectCommand() = default;

void RejectCommand::step()
{
    sendMessage(sysex::EXIEncoder());
    sleepMs(PauseMs);
    // Names Store whatever memory type is set on the command.
    sendMessage(sysex::RJCEncoder(m_category, sysex::PS::Store, quint16(m_number)));
    finishOnce();
}

} // namespace kez::dman::comm
