/*
 * Sends one stored parameter write when the command runs. No reply is awaited, so the result is
 * always an invalid QVariant.
 */
#include "ipsexecutecommand.h"

namespace kez::ted::comm {

IpsExecuteCommand::IpsExecuteCommand(dman::midi::DeviceHandler *handler,
                                     const dman::sysex::IPSEncoder &ips, QObject *parent)
    : IndividualParameterCommand(handler, parent)
    , m_ips(ips)
{
}

void IpsExecuteCommand::step()
{
    send(m_ips);
    finish();
}

} // namespace kez::ted::comm
