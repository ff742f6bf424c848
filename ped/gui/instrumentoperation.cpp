#include "instrumentoperation.h"

#include "devicehandler.h"

namespace kez::ped::gui {

namespace {

const InstrumentOperation *g_current = nullptr;

ted::comm::KeyboardCommunicatorTed *communicator()
{
    return ted::comm::KeyboardCommunicatorTed::instance();
}

quint64 openConnection()
{
    const dman::midi::DeviceHandler *handler = communicator()->deviceHandler();
    return handler ? handler->connection() : 0;
}

} // namespace

InstrumentOperation::InstrumentOperation(const ParameterEditorWidget *tab, Kind kind)
    : m_owner(g_current ? g_current->owner() : tab)
    , m_connection(g_current ? g_current->m_connection : openConnection())
{
    if (kind == Kind::Pick)
        m_stopOnSilence.emplace(communicator());
    if (!g_current)
        g_current = this;
}

InstrumentOperation::~InstrumentOperation()
{
    if (g_current == this)
        g_current = nullptr;
}

const InstrumentOperation *InstrumentOperation::current()
{
    return g_current;
}

bool InstrumentOperation::leavesFailureToOwner(const ParameterEditorWidget *tab)
{
    return g_current && g_current->owner() != tab && g_current->instrumentGone();
}

bool InstrumentOperation::instrumentGone() const
{
    return (m_connection != 0 && openConnection() != m_connection) || communicator()->stoppedAnswering();
}

} // namespace kez::ped::gui
