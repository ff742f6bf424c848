/*
 * Reads the sync mode first and the name only when that mode is not 1, all in one step. The sync
 * result goes into a static atomic flag, which outlives the command.
 */
#include "modelnamecommand.h"

#include "pstypes.h"

namespace kez::dman::comm {

namespace {
constexpr quint16 SpecSyncMode = 63;
constexpr quint16 SystemModelName = 0;
constexpr int ModelNameLength = 8;
}

std::atomic<bool> ModelNameCommand::s_syncModeMasterDetected{false};

ModelNameCommand::ModelNameCommand(midi::DeviceHandler *handler, QObject *parent)
    : SystemParameterCommand(handler, parent)
{
}

bool ModelNameCommand::isSyncModeMaster(bool setError)
{
    sysex::IPREncoder syncMode(sysex::PS::Spec, sysex::PS::User);
    syncMode.setId(SpecSyncMode);
    const QVector<int> values = request(syncMode);
    // An empty reply gives false as well, so the caller checks isDone() before going on.
    const bool master = values.size() == 1 && values.first() == 1;
    if (master && setError)
        setErrorCode(CommandErrorCode::MidiSyncModeError);
    return master;
}

void ModelNameCommand::step()
{
    // Cleared ahead of the port check, so that a closed port does not leave an earlier Master
    // result standing.
    s_syncModeMasterDetected.store(false, std::memory_order_release);
    if (!checkDeviceOpen())
        return;
    if (isSyncModeMaster(true)) {
        s_syncModeMasterDetected.store(true, std::memory_order_release);
        finish();
        return;
    }
    // An unanswered sync-mode read has ended the command: no name is asked.
    if (isDone())
        return;
    m_modelName = valuesToString(get(ModelNameLength - 1, SystemModelName, 0));
    finish();
}

} // namespace kez::dman::comm
