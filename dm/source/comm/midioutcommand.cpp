/*
 * Hands the stored bytes to the device handler in a single step and reads no reply.
 */
#include "midioutcommand.h"

#include "devicehandler.h"

namespace kez::ted::comm {

MidiOutCommand::MidiOutCommand(dman::midi::DeviceHandler *handler, const QByteArray &bytes,
                               QObject *parent)
    : AbstractCommand(handler, parent)
    , m_bytes(bytes)
{
}

void MidiOutCommand::step()
{
    if (handler() && !handler()->send(m_bytes, connection()))
        setErrorCode(dman::comm::CommandErrorCode::CommunicationError);
    // Reached after a failed send too, and without a handler, where no error is set.
    finish();
}

} // namespace kez::ted::comm
