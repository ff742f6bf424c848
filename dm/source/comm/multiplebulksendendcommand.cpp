/*
 * Sends one EBS message and clears the session record, working out the memory type itself when
 * none was set.
 */
#include "multiplebulksendendcommand.h"

#include "pscategoryinfo.h"
#include "scmencoder.h"

namespace kez::dman::comm {

MultipleBulkSendEndCommand::MultipleBulkSendEndCommand(midi::DeviceHandler *handler, int category,
                                                       int number, QObject *parent)
    : BulkDumpCommand(handler, category, number, nullptr, parent)
{
    // Marks the type as unset, so sessionMemoryType() derives it unless another is set before the
    // step runs.
    setMemoryType(MemoryTypeNotGiven);
}

MultipleBulkSendEndCommand::~MultipleBulkSendEndCommand() = default;

int MultipleBulkSendEndCommand::sessionMemoryType() const
{
    if (m_memoryType != MemoryTypeNotGiven)
        return m_memoryType;
    // A category with a storeCount of 0 has no Store memory, so its session is closed in User
    // memory.
    const bool hasStore = PsGetCategoryInfo(sysex::PS::Category(m_category)).storeCount != 0;
    return hasStore ? sysex::PS::Store : sysex::PS::User;
}

void MultipleBulkSendEndCommand::step()
{
    sendMessage(sysex::EBSEncoder(m_category, sessionMemoryType(), quint16(m_number)));
    recordOpenSession(sysex::PS::None, -1);
    finishOnce();
}

} // namespace kez::dman::comm
