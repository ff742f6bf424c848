#include "alldatabulkreceivecommand.h"

#include "devicehandler.h"

#include <numeric>

namespace kez::dman::comm {

AllDataBulkReceiveCommand::AllDataBulkReceiveCommand(midi::DeviceHandler *handler, QIODevice *device,
                                                     QObject *parent)
    : BulkReceiveCommand(handler, sysex::PS::All, 0, device, parent)
{
    setMemoryType(sysex::PS::Store);
}

AllDataBulkReceiveCommand::~AllDataBulkReceiveCommand() = default;

void AllDataBulkReceiveCommand::start()
{
    if (handler())
        handler()->clearReceived();
    if (bulkSessionState() == 0 || !openDevice())
        return;
    if (!blockLayoutMatches(m_expectedSizes)) {
        setErrorCode(CommandErrorCode::CommunicationError);
        setPhase(Stopped);
        return;
    }
    m_sizes = m_expectedSizes;
    m_bytesTotal = std::accumulate(m_expectedSizes.cbegin(), m_expectedSizes.cend(), qint64(0));
    // An animation frame before every block; without frames only the blocks.
    m_items.clear();
    for (int block = 0; block < m_expectedSizes.size(); ++block) {
        if (!m_lcdFrames.isEmpty()) {
            m_items.append(lcdItem(m_lcdFrames.at(block % m_lcdFrames.size())));
        }
        m_items.append({BulkTransferItem::Receive, sysex::PS::All, block, sysex::PS::Store, {},
                        m_expectedSizes.at(block)});
    }
    if (!selectFirstItemWithWork())
        return;
    startItemSession();
}

// The memory came whole: its session ends, also when the name read after it
// went unanswered (the instrument may still hold the session open) or the
// user cancelled meanwhile, unless the ports are gone.
void AllDataBulkReceiveCommand::finishTransfer()
{
    BulkReceiveCommand::finishTransfer();
    if (dataCameWhole() && !portsGone())
        endAllDataSession(int(m_expectedSizes.size()));
}

} // namespace kez::dman::comm
