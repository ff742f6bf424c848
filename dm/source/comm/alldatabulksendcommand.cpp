/*
 * Cuts a whole-memory image into blocks, weaves the animation frames between them and starts the
 * session that sends the list. start() refuses an image that does not match the expected sizes, so
 * setExpectedSizes() must come before the run. finishTransfer() ends the all-data session after a
 * success; otherwise it adds a text saying which blocks already hold the backup's data.
 */
#include "alldatabulksendcommand.h"

#include "devicehandler.h"

#include <atomic>
#include <numeric>

namespace kez::dman::comm {

namespace {

std::atomic<int> g_defaultFirstFramePause{AllDataBulkSendCommand::FirstFramePauseMs};

} // namespace

void AllDataBulkSendCommand::setDefaultFirstFramePause(int milliseconds)
{
    g_defaultFirstFramePause = milliseconds;
}

int AllDataBulkSendCommand::defaultFirstFramePause()
{
    return g_defaultFirstFramePause;
}

AllDataBulkSendCommand::AllDataBulkSendCommand(midi::DeviceHandler *handler, QIODevice *device, QObject *parent)
    : BulkSendCommand(handler, sysex::PS::All, 0, device, parent)
{
    setMemoryType(sysex::PS::Store);
    // Read once here: a later change of the default leaves this command's pause alone.
    setPauseAfterLcd(defaultFirstFramePause());
}

AllDataBulkSendCommand::~AllDataBulkSendCommand() = default;

bool AllDataBulkSendCommand::imageFitsLayout(const QByteArray &image)
{
    if (m_expectedSizes.isEmpty() || !blockLayoutMatches(m_expectedSizes))
        return false;
    // A shorter or longer image would leave blocks short or write a shifted layout.
    return image.size() == std::accumulate(m_expectedSizes.cbegin(), m_expectedSizes.cend(), qint64(0));
}

void AllDataBulkSendCommand::start()
{
    if (handler())
        handler()->clearReceived();
    if (bulkSessionState() == 0)
        return;
    const QByteArray image = readMainData();
    if (!imageFitsLayout(image)) {
        setErrorCode(CommandErrorCode::DataFormatError);
        setPhase(Stopped);
        return;
    }
    m_bytesTotal = image.size();
    m_items.clear();
    qsizetype offset = 0;
    for (int block = 0; block < m_expectedSizes.size(); ++block) {
        // The size check above makes the blocks use up the image exactly, so mid() never comes
        // back short.
        m_items.append({BulkTransferItem::Send, sysex::PS::All, block, sysex::PS::Store,
                        image.mid(offset, m_expectedSizes.at(block)), 0});
        offset += m_expectedSizes.at(block);
    }
    // Frames and blocks alternate; frames beyond the last block follow it.
    for (int frame = 0; frame < m_lcdFrames.size(); ++frame) {
        const BulkTransferItem item = lcdItem(m_lcdFrames.at(frame));
        // Each earlier frame has moved the blocks on by one, so frame n belongs at index 2n. Three
        // blocks and five frames give F0 B0 F1 B1 F2 B2 F3 F4: frame 3 goes in at index 6, the
        // end, while index 8 lies past the 7 items, so frame 4 is appended.
        if (2 * frame <= m_items.size())
            m_items.insert(2 * frame, item);
        else
            m_items.append(item);
    }
    if (!selectFirstItemWithWork())
        return;
    resetPackets();
    m_number = 0;
    sendSessionStart(SendSession);
}

void AllDataBulkSendCommand::finishTransfer()
{
    // Taken before the base class finishes, so that the session end below depends on the phase the
    // transfer itself reached.
    const bool completed = m_phase == Completed;
    if (!completed && !m_items.isEmpty())
        appendErrorDetail(memoryStateText());
    BulkSendCommand::finishTransfer();
    if (completed && errorCode() == CommandErrorCode::NoError)
        endAllDataSession(int(m_expectedSizes.size()));
}

QString AllDataBulkSendCommand::memoryStateText() const
{
    // The items go out in order: the blocks before the current item are written whole.
    const int total = int(m_expectedSizes.size());
    int written = 0;
    // The current item is left out, as it may be half written. With a frame before each of three
    // blocks, a stop at item 3 (the second block) gives written = 1: block 1 is reported as
    // restored, blocks 2-3 as possibly old.
    for (int i = 0; i < m_currentItem && i < m_items.size(); ++i) {
        if (m_items.at(i).category == sysex::PS::All)
            ++written;
    }
    if (written >= total)
        return tr("The restore stopped after the last block. All %1 blocks hold the backup's data.").arg(total);
    const int stopped = written + 1;
    const QString earlier = stopped == total ? tr("block %1 may hold earlier data").arg(stopped)
                                             : tr("blocks %1-%2 may hold earlier data").arg(stopped).arg(total);
    QString state;
    if (written == 0)
        state = tr("All blocks may hold earlier data.");
    else if (written == 1)
        state = tr("Block 1 now holds the backup's data, %1.").arg(earlier);
    else
        state = tr("Blocks 1-%1 now hold the backup's data, %2.").arg(written).arg(earlier);
    return tr("The restore stopped in block %1 of %2. %3 Send the backup again.").arg(stopped).arg(total).arg(state);
}

} // namespace kez::dman::comm
