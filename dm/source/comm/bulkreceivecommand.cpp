#include "bulkreceivecommand.h"

#include "commlogging.h"
#include "devicehandler.h"
#include "hbsdecoder.h"
#include "msgerror.h"
#include "scmencoder.h"
#include "sysexmessage.h"

#include <QIODevice>

#include <numeric>

namespace kez::dman::comm {

namespace {

int sessionMode(const BulkTransferItem &item)
{
    return item.direction == BulkTransferItem::Send ? BulkSendCommand::SendSession : BulkSendCommand::ReceiveSession;
}
} // namespace

BulkReceiveCommand::BulkReceiveCommand(midi::DeviceHandler *handler, int category, int number,
                                       QIODevice *device, QObject *parent)
    : BulkSendCommand(handler, category, number, device, parent)
{
}

BulkReceiveCommand::~BulkReceiveCommand() = default;

bool BulkReceiveCommand::hasWork(const BulkTransferItem &item) const
{
    switch (item.direction) {
    case BulkTransferItem::Send: return !item.data.isEmpty();
    case BulkTransferItem::Receive: return item.size != 0;
    default: return false;
    }
}

void BulkReceiveCommand::step()
{
    switch (m_phase) {
    case NotStarted: start(); return;
    case Stopped: fail(); return;
    case Completed: finishTransfer(); return;
    default: break;
    }
    if (hasCurrentItem() && currentItem().direction == BulkTransferItem::Send) {
        BulkSendCommand::step();
    } else if (hasCurrentItem() && m_phase == AwaitSessionAck) {
        sendHbr();
    } else if (hasCurrentItem() && m_phase == AwaitPackets) {
        awaitHbs();
    } else {
        setErrorCode(CommandErrorCode::UnexpectedError);
        setPhase(Stopped);
    }
}

QVariant BulkReceiveCommand::result() const
{
    // A failed parameter read may have finished the command before fail() ran.
    BulkReceiveCommandResult outcome =
        m_result.isValid() ? m_result.value<BulkReceiveCommandResult>() : failureResult();
    // A receive that came whole has no error, whatever silence after it
    // called the batch off. Finishing may have turned a failure into the
    // instrument's disconnection.
    outcome.error = outcome.success ? CommandErrorCode::NoError : errorCode();
    const bool told = outcome.error != CommandErrorCode::NoError || outcome.silentAfterData;
    outcome.detail = told ? errorDetail() : QString();
    return QVariant::fromValue(outcome);
}

BulkReceiveCommandResult BulkReceiveCommand::failureResult() const
{
    BulkReceiveCommandResult failure;
    failure.error = errorCode();
    failure.dataReceived = m_totalReceived > 0;
    failure.silentAfterData = m_silentAfterData;
    return failure;
}

void BulkReceiveCommand::end()
{
    closeDevice();
    BulkSendCommand::end();
}

bool BulkReceiveCommand::openDevice()
{
    bool opened = false;
    if (m_device && m_device->isOpen()) {
        opened = m_device->isWritable() && m_device->seek(0);
    } else if (m_device) {
        opened = m_device->open(QIODevice::ReadWrite | QIODevice::Truncate);
        m_deviceOpenedHere = opened;
    }
    if (!opened) {
        setErrorCode(CommandErrorCode::FileWriteError);
        setPhase(Stopped);
    }
    return opened;
}

void BulkReceiveCommand::closeDevice()
{
    if (m_deviceOpenedHere && m_device)
        m_device->close();
    m_deviceOpenedHere = false;
}

void BulkReceiveCommand::startItemSession()
{
    m_itemReceived = 0;
    if (currentItem().direction == BulkTransferItem::Send)
        resetPackets();
    sendSessionStart(sessionMode(currentItem()));
}

void BulkReceiveCommand::start()
{
    if (handler())
        handler()->clearReceived();
    const int state = bulkSessionState();
    if (state == 0 || !openDevice() || !verifyTarget())
        return;

    selectCategory(m_category);
    selectMemoryType(m_memoryType);
    selectNumber(m_number);
    const QVector<int> status = readAreaStatus(m_memoryType, m_category, m_number);
    if (status.size() != 1 || status.first() == 0) {
        setErrorCode(CommandErrorCode::CommunicationError);
        setPhase(Stopped);
        return;
    }

    m_items = {lcdItem(readLcdImage())};
    for (const BulkDataItem &entry : entries({})) {
        const QList<int> size = readDataSize(entry.category, entry.number, entry.memType);
        if (size.isEmpty() || size.first() < 0) {
            setErrorCode(CommandErrorCode::CommunicationError);
            setPhase(Stopped);
            return;
        }
        m_sizes.append(unsigned(size.first()));
        m_bytesTotal += size.first();
        m_items.append({BulkTransferItem::Receive, entry.category, entry.number, entry.memType, {},
                        unsigned(size.first())});
    }
    if (!selectFirstItemWithWork())
        return;
    closeOpenSession(m_items.last().category, state);
    startItemSession();
}

void BulkReceiveCommand::beginItem()
{
    startItemSession();
}

void BulkReceiveCommand::restartItem()
{
    if (currentItem().direction != BulkTransferItem::Receive) {
        BulkSendCommand::restartItem();
        return;
    }
    // The item's bytes are collected again from where the item began.
    const qint64 itemStart = m_totalReceived - m_itemReceived;
    if (!m_device->seek(itemStart)) {
        abandon(CommandErrorCode::FileWriteError);
        return;
    }
    m_totalReceived = itemStart;
    if (m_itemReceived != 0)
        addProgress(-m_itemReceived);
    startItemSession();
}

void BulkReceiveCommand::sendHbr()
{
    const QByteArray reply = receive({sysex::MsgKind::ACK});
    if (handleReplyError(reply))
        return;
    const BulkTransferItem &item = currentItem();
    sendMessage(sysex::HBREncoder(item.category, item.memoryType, quint16(item.number)));
    setPhase(AwaitPackets);
}

void BulkReceiveCommand::awaitHbs()
{
    int kind = -1;
    const QByteArray reply = receive({sysex::MsgKind::HBS, sysex::MsgKind::ESS}, &kind);
    if (handleReplyError(reply))
        return;
    if (kind == sysex::MsgKind::HBS)
        acceptHbs(reply);
    else
        endItem();
}

void BulkReceiveCommand::acceptHbs(const QByteArray &message)
{
    sysex::HBSDecoder decoder;
    try {
        decoder.decode(message);
    } catch (const sysex::msg_error &error) {
        m_replyErrorPending = true;
        m_replyErrorCode = error.code;
    }
    const BulkTransferItem &item = currentItem();
    // Data beyond the announced size is refused like a malformed packet.
    if (!m_replyErrorPending && m_itemReceived + decoder.data().size() > qint64(item.size)) {
        m_replyErrorPending = true;
        m_replyErrorCode = sysex::msg_error::Malformed;
    }
    if (handleReplyError(message))
        return;
    // After a reply that never came the instrument repeats its last packet,
    // which is the one already stored when only our acknowledgement was lost;
    // before the item's first packet there is nothing to confuse it with.
    if (repeatRequestedAfterSilence() && m_itemReceived > 0) {
        transportFailed();
        return;
    }
    const QByteArray &data = decoder.data();
    if (m_device->write(data) != data.size()) {
        abandon(CommandErrorCode::FileWriteError);
        return;
    }
    m_itemReceived += data.size();
    m_totalReceived += data.size();
    addProgress(data.size());
    sendMessage(sysex::ACKEncoder(item.category, item.memoryType, quint16(item.number)));
    setPhase(AwaitPackets);
}

void BulkReceiveCommand::endItem()
{
    const BulkTransferItem &item = currentItem();
    sendMessage(sysex::ACKEncoder(item.category, item.memoryType, quint16(item.number)));
    advanceToNextItem();
}

bool BulkReceiveCommand::cutReceivedData(BulkReceiveCommandResult &result)
{
    const qint64 expected = std::accumulate(m_sizes.cbegin(), m_sizes.cend(), qint64(0));
    if (m_totalReceived != expected || !m_device->seek(0))
        return false;
    const QByteArray all = m_device->read(expected);
    if (all.size() != expected)
        return false;
    if (m_followUps.isEmpty()) {
        result.data = all;
        return true;
    }
    const int mainIndex = m_mainFirst ? 0 : int(m_sizes.size()) - 1;
    qint64 offset = 0;
    int followUp = 0;
    for (int j = 0; j < m_sizes.size(); ++j) {
        const QByteArray chunk = all.mid(offset, m_sizes.at(j));
        offset += m_sizes.at(j);
        if (j == mainIndex) {
            result.data = chunk;
        } else if (followUp < m_followUps.size()) {
            const BulkDataItem &entry = m_followUps.at(followUp++);
            result.items.append({entry.category, entry.memType, entry.number, chunk});
        }
    }
    return true;
}

// When the instrument leaves the name read unanswered, also when asked once
// more (it may have gone right after the data), the name the requester saw
// for the area stands in.
QString BulkReceiveCommand::readReceivedName(bool *answered)
{
    selectMemoryType(m_memoryType);
    selectCategory(m_category);
    selectNumber(m_number);
    const QString name = readAreaName(answered);
    if (*answered)
        return name;
    qCDebug(lcComm) << "the name of" << m_category << m_number << "went unanswered; taking the one shown:"
                    << m_verifyInfo.name;
    return m_verifyInfo.exists ? m_verifyInfo.name : QString();
}

// The data came whole whatever the name read after it gives. A name read the
// instrument left unanswered is the command's error, which has called off the
// rest of the batch (an instrument that stopped answering would only fail it
// one time-out after another), and a word in the result; the data stays whole.
void BulkReceiveCommand::finishTransfer()
{
    BulkReceiveCommandResult completed;
    completed.category = m_category;
    completed.memoryType = m_memoryType;
    completed.number = m_number;
    bool named = false;
    completed.name = readReceivedName(&named);
    m_dataCameWhole = cutReceivedData(completed);
    // A name read that a cancel cut short tells nothing of the instrument.
    if (m_dataCameWhole && !named && (silence() || !isCancelled())) {
        m_silentAfterData = true;
        if (!portsGone())
            appendErrorDetail(tr("The instrument stopped answering once the data was in, before it told the data's name."));
    }
    // A cancel meanwhile still counts, also one made while the name read
    // waited for an instrument that had stopped answering.
    if (isCancelled()) {
        setErrorCode(CommandErrorCode::Cancelled);
        if (m_silentAfterData)
            appendErrorDetail(tr("The receive was cancelled meanwhile."));
        fail();
        return;
    }
    // Data cut short is no receive.
    if (!m_dataCameWhole) {
        if (errorCode() == CommandErrorCode::NoError)
            setErrorCode(CommandErrorCode::CommunicationError);
        fail();
        return;
    }
    completed.success = true;
    completed.dataReceived = true;
    completed.silentAfterData = m_silentAfterData;
    m_result = QVariant::fromValue(completed);
    closeDevice();
    finishOnce();
}

void BulkReceiveCommand::fail()
{
    m_result = QVariant::fromValue(failureResult());
    closeDevice();
    finishOnce();
}

} // namespace kez::dman::comm
