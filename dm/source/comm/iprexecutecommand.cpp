/*
 * Sends one stored request when the command runs and offers the values read as its result. An
 * empty vector means that the read failed.
 */
#include "iprexecutecommand.h"

namespace kez::ted::comm {

IprExecuteCommand::IprExecuteCommand(dman::midi::DeviceHandler *handler,
                                     const dman::sysex::IPREncoder &ipr, QObject *parent)
    : IndividualParameterCommand(handler, parent)
    , m_ipr(ipr)
{
    qRegisterMetaType<IprExecuteCommandResult>("IprExecuteCommandResult");
}

void IprExecuteCommand::step()
{
    // Blocks the running thread until the answer, the failure or a cancel.
    m_values = request(m_ipr);
    finish();
}

QVariant IprExecuteCommand::result() const
{
    return QVariant::fromValue<IprExecuteCommandResult>(m_values);
}

} // namespace kez::ted::comm
