/*
 * Sends parameter sets to the instrument as a state machine: step() picks the handler for the
 * current phase, and the waiting handlers take one reply and send what follows from it. start()
 * does the checks and builds m_items with the display image ahead of the entries. From there
 * awaitAck() and sendNextPacket() alternate until an item's packets are gone, awaitEssAck() closes
 * the item, and advanceToNextItem() opens the next or ends the session. m_packets, m_itemOffset
 * and m_itemCounted describe the current item alone, so resetPackets() has to run whenever an item
 * begins or begins again.
 */
#include "bulksendcommand.h"

#include "commlogging.h"
#include "devicehandler.h"
#include "exiencoder.h"
#include "hbsencoder.h"
#include "ipsencoder.h"
#include "pscategoryinfo.h"
#include "sbsencoder.h"
#include "scmencoder.h"
#include "sysexmessage.h"

#include <QElapsedTimer>
#include <QIODevice>
#include <QMutex>
#include <QSharedPointer>

namespace kez::dman::comm {

namespace {
constexpr quint16 AvailableSize = 37;      // system parameter: free bytes for the selected target
constexpr quint16 PartToneNumber = 105;    // patch parameter: the tone a stored tone counts as
constexpr int MinPacketSize = 32;
constexpr int SuspendPollMs = 16;
} // namespace

BulkSendCommand::BulkSendCommand(midi::DeviceHandler *handler, int category, int number,
                                 QIODevice *device, QObject *parent)
    : BulkDumpCommand(handler, category, number, device, parent)
{
}

BulkSendCommand::~BulkSendCommand() = default;

void BulkSendCommand::setChecker(const etc::SharedChecker &checker)
{
    m_checker = checker;
}

void BulkSendCommand::setChecker(etc::GenericChecker *checker)
{
    setChecker(etc::borrowedChecker(checker));
}

// Holds the caller here while the command is suspended, so a plain check for cancellation doubles
// as the pause of the transfer. A cancel or a failed keep-alive ends the hold.
bool BulkSendCommand::isCancelled() const
{
    bool wasSuspended = false;
    while (isSuspended() && !AbstractCommand::isCancelled() && !m_keepAliveFailed) {
        wasSuspended = true;
        if (!sendKeepAlive())
            break;
        QElapsedTimer interval;
        interval.start();
        while (interval.elapsed() < KeepAliveIntervalMs && isSuspended()
               && !AbstractCommand::isCancelled())
            sleepMs(SuspendPollMs);
    }
    if (wasSuspended && !AbstractCommand::isCancelled() && !m_keepAliveFailed)
        sleepMs(ResumePauseMs);
    return AbstractCommand::isCancelled();
}

bool BulkSendCommand::sendKeepAlive() const
{
    if (sendKeepAlive(handler(), connection()))
        return true;
    // The next message of the transfer fails the same way and ends it.
    m_keepAliveFailed = true;
    return false;
}

// Static and given its handler and connection, so a slot that must not touch the command can use
// it. Only a refused send counts as failure: with no handler, or an EXI that cannot be encoded, it
// returns true.
bool BulkSendCommand::sendKeepAlive(midi::DeviceHandler *handler, quint64 connection)
{
    QByteArray bytes;
    return !handler || !sysex::EXIEncoder().encode(bytes) || handler->send(bytes, connection);
}

void BulkSendCommand::step()
{
    switch (m_phase) {
    case NotStarted: start(); break;
    case AwaitPacketAck:
    case AwaitSessionAck: awaitAck(); break;
    case AwaitEndAck: awaitEssAck(); break;
    case Stopped: fail(); break;
    case Completed: finishTransfer(); break;
    default:
        // No step waits in any other phase; stop rather than spin.
        setErrorCode(CommandErrorCode::UnexpectedError);
        setPhase(Stopped);
        break;
    }
}

QVariant BulkSendCommand::result() const
{
    return QVariant::fromValue(
        BulkSendCommandResult{errorCode(), m_category, m_memoryType, m_number, errorDetail(), m_dataSent});
}

bool BulkSendCommand::hasWork(const BulkTransferItem &item) const
{
    return !item.data.isEmpty();
}

// False means an empty target or a failed read, so callers must look at isStopped() before they
// believe it. Leaves the target selected, which the reads in readTargetIdentity() build on.
bool BulkSendCommand::targetExists()
{
    selectCategory(m_category);
    selectMemoryType(m_memoryType);
    selectNumber(m_number);
    const QVector<int> status = readAreaStatus(m_memoryType, m_category, m_number);
    if (status.size() != 1) {
        setErrorCode(CommandErrorCode::CommunicationError);
        setPhase(Stopped);
        return false;
    }
    return status.first() != 0;
}

// The selection comes first because the instrument reports the free bytes for whatever is
// selected. Data that fits exactly passes: with 1000 bytes free, 1000 go ahead and 1001 stop with
// MemoryFull.
bool BulkSendCommand::checkCapacity(int category, int memoryType, int number, const QByteArray &data)
{
    selectCategory(category);
    selectMemoryType(memoryType);
    selectNumber(number);
    const QVector<int> available = get(0, AvailableSize, 0);
    if (available.size() != 1) {
        setErrorCode(CommandErrorCode::CommunicationError);
        setPhase(Stopped);
        return false;
    }
    if (available.first() < data.size()) {
        setErrorCode(CommandErrorCode::MemoryFull);
        setPhase(Stopped);
        return false;
    }
    return true;
}

bool BulkSendCommand::readTargetIdentity(BulkSendVerifyInfo &identity)
{
    identity = BulkSendVerifyInfo();
    identity.exists = targetExists();
    if (isStopped())
        return false;
    // An empty target keeps the blank name and size 0 from the reset above, and verifyTarget()
    // compares those too.
    if (!identity.exists)
        return true;
    bool named = false;
    identity.name = readAreaName(&named);
    const QVector<int> size = named ? get(0, CurrentPsSize, 0) : QVector<int>();
    if (size.size() != 1) {
        setErrorCode(CommandErrorCode::CommunicationError);
        setPhase(Stopped);
        return false;
    }
    identity.size = size.first();
    return true;
}

bool BulkSendCommand::verifyTarget()
{
    if (!m_verifyInfo.verify)
        return true;
    BulkSendVerifyInfo actual;
    if (!readTargetIdentity(actual))
        return false;
    if (actual.exists != m_verifyInfo.exists || actual.name != m_verifyInfo.name
        || actual.size != m_verifyInfo.size) {
        qCDebug(lcComm) << "target" << m_category << m_number << "differs: expected" << m_verifyInfo.exists
                        << m_verifyInfo.name << m_verifyInfo.size << "found" << actual.exists << actual.name
                        << actual.size;
        setErrorCode(CommandErrorCode::KeyboardDataDifferent);
        setPhase(Stopped);
        return false;
    }
    return true;
}

bool BulkSendCommand::confirmOverwrite()
{
    if (!m_checker)
        return false;
    // The checker asks for keep-alives on its own thread while its question is
    // open, and a request already under way there may reach the slot after the
    // answer came. The slot holds only what it sends with, and sends only
    // while the question is open: once it is closed under the same lock, no
    // keep-alive goes out for a transfer that went on or ended.
    struct KeepAlive
    {
        QMutex mutex;
        bool asking = true;
        bool failed = false;
    };
    const auto state = QSharedPointer<KeepAlive>::create();
    // The direct connection runs the slot on the thread that emits the signal. Handler and
    // connection are copied into it, so it never reaches through the command.
    const auto keepAlive = connect(
        m_checker.data(), &etc::GenericChecker::waitRequired, m_checker.data(),
        [state, handler = handler(), connection = connection()] {
            const QMutexLocker locker(&state->mutex);
            if (state->asking && !sendKeepAlive(handler, connection))
                state->failed = true;
        },
        Qt::DirectConnection);
    const QVariant subject = QVariant::fromValue(
        BulkSendCommandResult{CommandErrorCode::NotRecorded, m_category, m_memoryType, m_number, {}});
    const bool overwrite = m_checker->check(subject);
    {
        // Taking the lock waits for a keep-alive that is being sent; after it state->failed can no
        // longer change and is read below without the lock.
        const QMutexLocker locker(&state->mutex);
        state->asking = false;
    }
    disconnect(keepAlive);
    if (state->failed)
        m_keepAliveFailed = true;
    return overwrite;
}

// A device that is already open is rewound and left open; a closed one is opened and closed again
// here. A missing or unopenable device gives no bytes, and start() skips an entry without bytes.
QByteArray BulkSendCommand::readMainData()
{
    if (!m_device)
        return {};
    if (m_device->isOpen()) {
        m_device->seek(0);
        return m_device->readAll();
    }
    if (!m_device->open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = m_device->readAll();
    m_device->close();
    return data;
}

BulkDataItemList BulkSendCommand::entries(const QByteArray &mainData) const
{
    const BulkDataItem main{m_category, m_memoryType, m_number, mainData};
    BulkDataItemList list = m_followUps;
    if (m_mainFirst)
        list.prepend(main);
    else
        list.append(main);
    return list;
}

// With 800 preset and 100 user tones, for example, stored tone 5 goes out as 905.
void BulkSendCommand::sendStoreToneNumber(int tone)
{
    // Stored tones are numbered after every preset and user tone.
    const PsCategoryInfo &tones = PsGetCategoryInfo(sysex::PS::Tone);
    sysex::IPSEncoder ips(sysex::PS::Patch, sysex::PS::User);
    ips.setId(PartToneNumber);
    ips.setValue(tone + tones.presetCount + tones.userCount);
    sendMessage(ips);
}

void BulkSendCommand::resetPackets()
{
    m_packets = hasCurrentItem() ? split(currentItem().data) : QList<QByteArray>();
    m_itemOffset = 0;
    m_itemCounted = 0;
}

void BulkSendCommand::sendSessionStart(int mode)
{
    sendMessage(sysex::SBSEncoder(mode));
    setPhase(AwaitSessionAck);
}

void BulkSendCommand::start()
{
    if (handler())
        handler()->clearReceived();
    const int state = bulkSessionState();
    if (state == 0 || !verifyTarget())
        return;
    const bool occupied = targetExists();
    if (isStopped())
        return;
    if (occupied && !confirmOverwrite()) {
        // Declined: nothing is written, no error; unless the question went
        // with the instrument, which then failed the transfer.
        if (portsGone())
            noteDisconnected();
        setPhase(Stopped);
        return;
    }

    m_items = {lcdItem(readLcdImage())};
    int toneNumber = -1;
    for (const BulkDataItem &entry : entries(readMainData())) {
        if (entry.category == sysex::PS::None || entry.data.isEmpty())
            continue;
        // Every entry with data is checked before the session starts, so a full memory ends the
        // command with no data packet sent.
        if (!checkCapacity(entry.category, entry.memType, entry.number, entry.data))
            return;
        m_items.append({BulkTransferItem::Send, entry.category, entry.number, entry.memType, entry.data, 0});
        m_bytesTotal += entry.data.size();
        if (entry.category == sysex::PS::Tone)
            toneNumber = entry.number;
    }
    if (!selectFirstItemWithWork())
        return;
    // The packets must be ready before the session start goes out, since awaitAck() answers its
    // ACK with the first of them.
    resetPackets();
    if (toneNumber >= 0 && m_memoryType == sysex::PS::Store && m_storeToneSelectedFirst)
        sendStoreToneNumber(toneNumber);
    closeOpenSession(m_items.last().category, state);
    sendSessionStart(SendSession);
}

// Serves two phases. The ACK of a session start takes nothing from m_packets and just lets the
// first packet go; the ACK of a packet removes that packet, and when none is left the item's end
// is sent.
void BulkSendCommand::awaitAck()
{
    int kind = -1;
    const QByteArray reply = receive({sysex::MsgKind::ACK, sysex::MsgKind::ERR}, &kind);
    if (handleReplyError(reply))
        return;
    if (!hasCurrentItem()) {
        abandon(CommandErrorCode::UnexpectedError);
        return;
    }
    if (kind == sysex::MsgKind::ERR) {
        retryWithSmallerPackets();
        return;
    }
    if (m_phase == AwaitPacketAck && !acknowledgementProvesDelivery())
        return;
    // The front packet leaves the list only now, so until its ACK it can be sent again. Packets of
    // 256, 256 and 88 bytes move the offset to 256, 512 and 600.
    if (m_phase == AwaitPacketAck && !m_packets.isEmpty())
        m_itemOffset += m_packets.takeFirst().size();
    if (!m_packets.isEmpty()) {
        sendNextPacket();
        return;
    }
    const BulkTransferItem &item = currentItem();
    if (item.category == sysex::PS::WaveData)
        Q_EMIT disableCancelRequested();
    sendMessage(sysex::ESSEncoder(item.category, item.memoryType, quint16(item.number)));
    setPhase(AwaitEndAck);
}

bool BulkSendCommand::acknowledgementProvesDelivery()
{
    // After an ERR for a missing or unreadable reply the instrument repeats
    // its last message, which is the acknowledgement of the previous packet
    // when this one was lost: nothing proves that this one arrived. The item
    // starts again from its first packet.
    if (!repeatRequested())
        return true;
    transportFailed();
    return false;
}

// Halves the packet size down to a floor of 32: 256, 128, 64, 32, while a size of 50 goes straight
// to 32. What is left, the refused packet included, is joined and split again; m_itemOffset stays
// valid because only acknowledged packets have moved it.
void BulkSendCommand::retryWithSmallerPackets()
{
    if (m_retryCount > MaxReplyRetries || m_packets.isEmpty()) {
        transportFailed();
        return;
    }
    const int retries = m_retryCount + 1;
    m_packetSize = m_packetSize > 2 * MinPacketSize - 1 ? m_packetSize / 2 : MinPacketSize;
    m_packets = split(m_packets.join());
    sendNextPacket();
    m_retryCount = retries; // a resend does not clear the count
}

void BulkSendCommand::sendNextPacket()
{
    if (m_packets.isEmpty() || !hasCurrentItem())
        return;
    const BulkTransferItem &item = currentItem();
    sysex::HBSEncoder packet(item.category, item.memoryType, quint16(item.number));
    packet.setData(m_packets.first());
    sendMessage(packet);
    if (!m_rejected && item.category != sysex::PS::LcdController)
        m_dataSent = true;
    // Entry bytes count once, when first sent; the LCD image and resends add nothing.
    const qint64 reached = m_itemOffset + m_packets.first().size();
    // Say 512 bytes are counted, the offset is 256 and the refused packet was halved to 128. The
    // resends reach 384 and 512 and add nothing; the next packet reaches 640 and adds 128.
    if (!m_rejected && item.category != sysex::PS::LcdController && reached > m_itemCounted) {
        addProgress(reached - m_itemCounted);
        m_itemCounted = reached;
    }
    setPhase(AwaitPacketAck);
}

void BulkSendCommand::awaitEssAck()
{
    const QByteArray reply = receive({sysex::MsgKind::ACK});
    if (handleReplyError(reply) || !acknowledgementProvesDelivery())
        return;
    // The pause is taken once, after the display image and an EXI; zeroing the value keeps a later
    // image item from pausing again.
    if (m_pauseAfterLcd != 0 && hasCurrentItem() && currentItem().category == sysex::PS::LcdController) {
        sendMessage(sysex::EXIEncoder());
        sleepMs(m_pauseAfterLcd);
        m_pauseAfterLcd = 0;
    }
    advanceToNextItem();
}

// Two retries make three attempts per item, since advanceToNextItem() clears the count. The base
// class takes over once they are used up, and also when the transfer was already rejected or
// stopped.
void BulkSendCommand::transportFailed()
{
    if (!hasCurrentItem() || m_itemRetries >= MaxItemRetries || m_rejected || isStopped()) {
        BulkDumpCommand::transportFailed();
        return;
    }
    ++m_itemRetries;
    const BulkTransferItem &item = currentItem();
    qCInfo(lcComm) << "item" << item.category << item.memoryType << item.number << "starts again, attempt"
                   << m_itemRetries + 1;
    // The reject ends the broken session on the instrument.
    sendMessage(sysex::RJCEncoder(item.category, item.memoryType, quint16(item.number)));
    if (!isStopped())
        restartItem();
}

// Progress is handed back before resetPackets() clears m_itemCounted: with 512 bytes counted it
// drops by 512, and the new attempt counts them again from 0.
void BulkSendCommand::restartItem()
{
    if (m_itemCounted != 0)
        addProgress(-m_itemCounted);
    resetPackets();
    sendSessionStart(SendSession);
}

void BulkSendCommand::advanceToNextItem()
{
    m_itemRetries = 0;
    m_currentItem = nextItemWithWork(m_currentItem + 1);
    if (hasCurrentItem()) {
        beginItem();
        return;
    }
    // The search found no further item, so the index is put back on the last one.
    m_currentItem = int(m_items.size()) - 1;
    sendMessage(sysex::EXIEncoder());
    setPhase(Completed);
}

// A following item goes on in the open session: its first packet is sent at once, without the
// session start that restartItem() needs.
void BulkSendCommand::beginItem()
{
    resetPackets();
    sendNextPacket();
}

void BulkSendCommand::fail()
{
    finishTransfer();
}

void BulkSendCommand::finishTransfer()
{
    // Only a completed transfer is recorded; one that arrives through fail() in phase Stopped
    // leaves no session on record.
    if (m_phase == Completed && !m_items.isEmpty())
        recordOpenSession(m_items.last().category, m_items.last().number);
    finishOnce();
}

} // namespace kez::dman::comm
