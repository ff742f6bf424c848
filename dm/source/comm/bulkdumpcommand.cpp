/*
 * Carries the message exchange that bulk transfer commands are built on: sending, waiting for
 * replies, asking for repeats and giving up. A step sends with sendMessage(), waits in receive(),
 * hands the reply to handleReplyError() and moves on with setPhase() once that returns false.
 * Failures travel between these calls as member flags, so each reply from receive() has to pass
 * through handleReplyError() before it is used. Two mutex-guarded records, the count of running
 * commands and the session left open on the instrument, are shared by all commands in the process.
 */
#include "bulkdumpcommand.h"

#include "commlogging.h"
#include "devicehandler.h"
#include "errencoder.h"
#include "msgerror.h"
#include "pstypes.h"
#include "scmencoder.h"
#include "sysexmessage.h"

#include <QFile>
#include <QMutex>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <limits>

namespace kez::dman::comm {

namespace {

constexpr int SessionStateClosesSpec = 2;   // state that needs an open session closed first
constexpr int SessionClosePauseMs = 1200;   // the instrument's time to close a session

std::atomic<int> g_defaultReplyTimeout{BulkDumpCommand::DefaultReplyTimeout};

// The count and its mutex live together in one function-local static, built on first use.
struct RunningDumps
{
    QMutex mutex;
    qint64 count = 0;
};

RunningDumps &runningDumps()
{
    static RunningDumps dumps;
    return dumps;
}

struct OpenSessionRecord
{
    QMutex mutex;
    int category = sysex::PS::None;
    int number = -1;
};

OpenSessionRecord &openSessionRecord()
{
    static OpenSessionRecord record;
    return record;
}

} // namespace

void BulkDumpCommand::setDefaultReplyTimeout(int milliseconds)
{
    g_defaultReplyTimeout = milliseconds;
}

int BulkDumpCommand::defaultReplyTimeout()
{
    return g_defaultReplyTimeout;
}

bool BulkDumpCommand::isAnyRunning()
{
    RunningDumps &dumps = runningDumps();
    QMutexLocker lock(&dumps.mutex);
    return dumps.count != 0;
}

// Both fields change under one lock, so openSession() cannot return the category of one session
// with the number of another.
void BulkDumpCommand::recordOpenSession(int category, int number)
{
    OpenSessionRecord &record = openSessionRecord();
    QMutexLocker lock(&record.mutex);
    record.category = category;
    record.number = number;
}

std::pair<int, int> BulkDumpCommand::openSession()
{
    OpenSessionRecord &record = openSessionRecord();
    QMutexLocker lock(&record.mutex);
    return {record.category, record.number};
}

BulkDumpCommand::BulkDumpCommand(midi::DeviceHandler *handler, int category, int number,
                                 QIODevice *device, QObject *parent)
    : SystemParameterCommand(handler, parent)
    , m_category(category)
    , m_number(number)
    , m_device(device)
    , m_replyTimeout(defaultReplyTimeout())
{
}

BulkDumpCommand::~BulkDumpCommand() = default;

void BulkDumpCommand::setLcdFrames(const QList<QByteArray> &frames)
{
    m_lcdFrames = frames;
}

void BulkDumpCommand::begin()
{
    RunningDumps &dumps = runningDumps();
    QMutexLocker lock(&dumps.mutex);
    ++dumps.count;
    m_running = true;
}

// m_running makes this safe to call twice or without begin(): the shared count drops once per
// begin().
void BulkDumpCommand::end()
{
    if (!m_running)
        return;
    m_running = false;
    RunningDumps &dumps = runningDumps();
    QMutexLocker lock(&dumps.mutex);
    if (dumps.count != 0)
        --dumps.count;
}

// Once m_rejected is set the phase is frozen, so a step that still calls setPhase() after a
// cancelled or undeliverable send cannot revive the transfer. The timer and the retry state start
// afresh in either case.
void BulkDumpCommand::setPhase(int phase)
{
    if (!m_rejected)
        m_phase = phase;
    m_phaseTimer.restart();
    m_retryCount = 0;
    m_repeatRequested = false;
    m_repeatAfterSilence = false;
}

// The steps notice a cancel here, at their next send. The bytes are kept before delivery because
// receive() resends them when the instrument answers ERR.
void BulkDumpCommand::sendMessage(const sysex::Encoder &message)
{
    QByteArray bytes;
    if (isCancelled()) {
        // Commands without items (session end, reject) send their own message:
        // it ends the session anyway.
        if (hasCurrentItem()) {
            const BulkTransferItem &item = currentItem();
            sysex::RJCEncoder(item.category, item.memoryType, quint16(item.number)).encode(bytes);
        } else {
            message.encode(bytes);
        }
        setErrorCode(CommandErrorCode::Cancelled);
        // The phase has to become Stopped before m_rejected is set; the other way round setPhase()
        // would leave it unchanged.
        setPhase(Stopped);
        m_rejected = true;
    } else {
        message.encode(bytes);
    }
    if (bytes.isEmpty())
        return;
    m_lastSent = bytes;
    deliver(bytes);
}

bool BulkDumpCommand::deliver(const QByteArray &bytes)
{
    if (!handler() || handler()->send(bytes, connection()))
        return true;
    // The port is gone: nothing more can reach the instrument.
    noteDisconnected();
    setPhase(Stopped);
    m_rejected = true;
    return false;
}

// Returns the next message, or empty with m_replyAbandoned set (port gone) or m_replyErrorPending
// set (time-out). An empty take does not end the wait by itself: the loop checks the port and the
// clock again.
QByteArray BulkDumpCommand::waitMessage()
{
    for (;;) {
        if (!handler() || portsGone()) {
            // The port is gone: no reply can come, and no ERR or RJC can go out.
            noteDisconnected();
            setPhase(Stopped);
            m_replyAbandoned = true;
            return {};
        }
        // The time counts from the phase timer, so dropped messages do not prolong the wait. With
        // a limit of 5000 ms, 5000 elapsed leaves 0 and still waits up to 1 ms; 5001 leaves -1 and
        // times out.
        const qint64 remaining = m_replyTimeout - m_phaseTimer.elapsed();
        if (remaining < 0) {
            m_replyErrorPending = true;
            // Code 0 stands for silence; handleReplyError() tells a missing reply from a damaged
            // one by it.
            m_replyErrorCode = 0;
            return {};
        }
        // One millisecond past the limit: only a longer wait fails.
        const QByteArray message = handler()->takeReceived(int(remaining) + 1, connection());
        if (!message.isEmpty())
            return message;
    }
}

QByteArray BulkDumpCommand::receive(std::initializer_list<int> accepted, int *kind)
{
    const auto accepts = [&accepted](int k) {
        return std::find(accepted.begin(), accepted.end(), k) != accepted.end();
    };
    for (;;) {
        const QByteArray message = waitMessage();
        if (m_replyErrorPending || m_replyAbandoned)
            return message;
        int messageKind = -1;
        try {
            messageKind = sysex::messageKind(message);
        } catch (const sysex::msg_error &error) {
            m_replyErrorPending = true;
            m_replyErrorCode = error.code;
            return message;
        }
        if (accepts(messageKind) || messageKind == sysex::MsgKind::RJC) {
            if (kind)
                *kind = messageKind;
            return message;
        }
        if (messageKind != sysex::MsgKind::ERR)
            continue; // anything else is dropped
        // The instrument did not get our last message: send it again, but no
        // more often than a missing reply would be asked for.
        if (m_retryCount > MaxReplyRetries) {
            m_replyAbandoned = true;
            transportFailed();
            return {};
        }
        // Shares its counter with the ERRs sent by handleReplyError(), so resends and repeat
        // requests together are limited to three per phase.
        ++m_retryCount;
        if (!deliver(m_lastSent))
            return {};
        // Gives the resend a full time-out. setPhase() would do so too, but would also clear the
        // retry count and let the resends go on without end.
        m_phaseTimer.restart();
    }
}

bool BulkDumpCommand::handleReplyError(const QByteArray &reply)
{
    // The transfer was already stopped or given up while waiting, so the flag is only consumed and
    // nothing more is sent.
    if (m_replyAbandoned) {
        m_replyAbandoned = false;
        return true;
    }
    if (!m_replyErrorPending) {
        int kind = -1;
        try {
            kind = sysex::messageKind(reply);
        } catch (const sysex::msg_error &) {
            m_replyErrorPending = true;
            m_replyErrorCode = sysex::msg_error::Malformed;
        }
        if (kind == sysex::MsgKind::RJC) {
            setErrorCode(CommandErrorCode::CommunicationError);
            setPhase(Stopped);
            return true;
        }
        if (!m_replyErrorPending)
            return false;
    }
    m_replyErrorPending = false;
    // Counts 0, 1 and 2 each send an ERR; at 3 the transfer is given up.
    if (m_retryCount <= MaxReplyRetries) {
        ++m_retryCount;
        sendMessage(sysex::ERREncoder(m_replyErrorCode));
        m_phaseTimer.restart(); // the phase stays: wait for the repeat
        m_repeatRequested = true;
        m_repeatAfterSilence = m_replyErrorCode == 0;
        return true;
    }
    transportFailed();
    return true;
}

void BulkDumpCommand::transportFailed()
{
    abandon(CommandErrorCode::Rejected);
}

// The RJC goes out first because sending it may itself find a cancel or a lost port; m_rejected is
// then set and the error already recorded is kept instead of `code`.
void BulkDumpCommand::abandon(CommandErrorCode::T code)
{
    if (hasCurrentItem()) {
        const BulkTransferItem &item = currentItem();
        sendMessage(sysex::RJCEncoder(item.category, item.memoryType, quint16(item.number)));
    } else {
        sendMessage(sysex::RJCEncoder(m_category, m_memoryType, quint16(m_number)));
    }
    if (!m_rejected)
        setErrorCode(code);
    setPhase(Stopped);
}

int BulkDumpCommand::bulkSessionState()
{
    const QVector<int> values = get(0, BulkSessionEnabled, 0);
    // Anything but exactly one value counts as state 0, which is a failure.
    const int state = values.size() == 1 ? values.first() : 0;
    qCDebug(lcComm).noquote() << QStringLiteral("BS_ENABLE: %1").arg(state);
    if (state == 0) {
        setErrorCode(CommandErrorCode::CommunicationError);
        setPhase(Stopped);
    }
    return state;
}

// A missing path or unreadable file gives an empty image and no error.
QByteArray BulkDumpCommand::readLcdImage() const
{
    if (m_lcdImagePath.isEmpty())
        return {};
    QFile file(m_lcdImagePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// With 152-byte packets, 400 bytes become 152, 152 and 96; the reserve is (400 + 151) / 152 = 3.
// Empty data gives no pieces. The minimum of 1 keeps the division valid and the loop advancing.
QList<QByteArray> BulkDumpCommand::split(const QByteArray &data) const
{
    QList<QByteArray> pieces;
    const qsizetype size = qMax(1, m_packetSize);
    pieces.reserve(int((data.size() + size - 1) / size));
    for (qsizetype offset = 0; offset < data.size(); offset += size)
        pieces.append(data.mid(offset, size));
    return pieces;
}

int BulkDumpCommand::nextItemWithWork(int from) const
{
    for (int index = qMax(0, from); index < m_items.size(); ++index) {
        if (hasWork(m_items.at(index)))
            return index;
    }
    // One past the end means no work is left; hasCurrentItem() is false for that index.
    return int(m_items.size());
}

bool BulkDumpCommand::selectFirstItemWithWork()
{
    m_currentItem = nextItemWithWork(0);
    if (hasCurrentItem())
        return true;
    setErrorCode(CommandErrorCode::DataFormatError);
    setPhase(Stopped);
    return false;
}

BulkTransferItem BulkDumpCommand::lcdItem(const QByteArray &image)
{
    return {BulkTransferItem::Send, sysex::PS::LcdController, 0, sysex::PS::User, image, 0};
}

void BulkDumpCommand::closeOpenSession(int category, int bulkSessionState)
{
    const auto [openCategory, openNumber] = openSession();
    if (category == sysex::PS::Spec && openCategory <= sysex::PS::LcdController && openNumber >= 0
        && bulkSessionState == SessionStateClosesSpec) {
        sendMessage(sysex::EBSEncoder(openCategory, sysex::PS::Store, quint16(openNumber)));
        sleepMs(SessionClosePauseMs);
    }
    // The record is cleared even when no EBS was sent.
    recordOpenSession(sysex::PS::None, -1);
}

bool BulkDumpCommand::blockLayoutMatches(const QList<unsigned> &expected)
{
    const QList<int> sizes = readDataSizeList(sysex::PS::All);
    if (sizes.size() != expected.size())
        return false;
    for (int i = 0; i < sizes.size(); ++i) {
        // The sign is checked before the cast, since -1 would turn into a huge unsigned size that
        // could match.
        if (sizes.at(i) < 0 || unsigned(sizes.at(i)) != expected.at(i))
            return false;
    }
    return true;
}

void BulkDumpCommand::endAllDataSession(int blockCount)
{
    // The session is closed with the last block's index: 8 blocks give 7, and 0 blocks give 0
    // instead of -1.
    sendMessage(sysex::EBSEncoder(sysex::PS::All, sysex::PS::Store, quint16(qMax(0, blockCount - 1))));
    recordOpenSession(sysex::PS::None, -1);
}

void BulkDumpCommand::finishOnce()
{
    if (!isDone())
        finish();
}

// `bytes` may be negative when an item is started over. m_bytesDone keeps the true sum; only the
// reported values are capped, to the total and to what an int holds.
void BulkDumpCommand::addProgress(qint64 bytes)
{
    m_bytesDone += bytes;
    const qint64 total = qMin<qint64>(m_bytesTotal, std::numeric_limits<int>::max());
    Q_EMIT progress(int(qMin(m_bytesDone, total)), int(total));
}

// Blocks the calling thread for the whole time; a cancel does not shorten it.
void BulkDumpCommand::sleepMs(int milliseconds) const
{
    QThread::msleep(ulong(milliseconds));
}

} // namespace kez::dman::comm
