#pragma once

#include "bulkdataitem.h"
#include "bulksendverifyinfo.h"
#include "bulktransferitem.h"
#include "systemparametercommand.h"

#include <QElapsedTimer>
#include <QList>

#include <initializer_list>
#include <utility>

class QIODevice;

namespace kez::dman::comm {

// Common base of the commands that move whole parameter sets: the transfer's
// state (items, packets, phase, reply timer, progress) and the shared exchange
// rules. Every reply wait ends after the reply time-out counted from the last
// phase change; a missing or unreadable reply is answered with ERR three times
// before the transfer gives up with RJC.
class BulkDumpCommand : public SystemParameterCommand
{
    Q_OBJECT
public:
    enum Phase : int {
        NotStarted = 0,
        AwaitPacketAck = 1,
        AwaitSessionAck = 2,
        AwaitEndAck = 4,
        AwaitPackets = 5,
        Stopped = 6,
        Completed = 7
    };

    static constexpr int DefaultReplyTimeout = 5000; // ms
    static constexpr int DefaultPacketSize = 152;    // data bytes per packet
    static constexpr int MaxReplyRetries = 2;        // a reply is asked for again this often

    // The reply time-out new bulk commands start with (tests lower it).
    static void setDefaultReplyTimeout(int milliseconds);
    static int defaultReplyTimeout();

    // True while any bulk command runs.
    static bool isAnyRunning();
    // The multiple-send session the instrument keeps open after a bulk send;
    // (49, -1) when there is none.
    static void recordOpenSession(int category, int number);
    static std::pair<int, int> openSession();

    BulkDumpCommand(midi::DeviceHandler *handler, int category, int number, QIODevice *device,
                    QObject *parent = nullptr);
    ~BulkDumpCommand() override;

    int category() const { return m_category; }
    int number() const { return m_number; }
    int memoryType() const { return m_memoryType; }
    void setMemoryType(int memoryType) { m_memoryType = memoryType; }
    void setVerifyInfo(const BulkSendVerifyInfo &info) { m_verifyInfo = info; }
    void setLcdImagePath(const QString &path) { m_lcdImagePath = path; }
    void setFollowUps(const BulkDataItemList &items) { m_followUps = items; }
    void setMainFirst(bool mainFirst) { m_mainFirst = mainFirst; }
    int replyTimeout() const { return m_replyTimeout; }
    void setReplyTimeout(int milliseconds) { m_replyTimeout = milliseconds; }
    int packetSize() const { return m_packetSize; }

    virtual void setLcdFrames(const QList<QByteArray> &frames);

protected:
    void begin() override;
    void end() override;
    QVariant result() const override { return m_result; }

    virtual bool hasWork(const BulkTransferItem &item) const = 0;

    void setPhase(int phase);
    // Sends through the handler and keeps the bytes for a resend. Once the
    // command is cancelled the message becomes an RJC for the current item
    // (without items it goes out unchanged) and the transfer stops.
    void sendMessage(const sysex::Encoder &message);
    // Writes the bytes; when they cannot be delivered the transfer stops at
    // once with code 1 (false).
    bool deliver(const QByteArray &bytes);
    QByteArray waitMessage();
    // The first reply of an accepted kind (an RJC is always returned); ERR
    // replies to another awaited kind resend the last message. Empty with a
    // pending reply error when none came in time.
    QByteArray receive(std::initializer_list<int> accepted, int *kind = nullptr);
    // True when the reply was dealt with here: refused, asked for again or
    // given up on. A step uses the reply only when this is false.
    bool handleReplyError(const QByteArray &reply);
    // Whether the instrument was asked with ERR to repeat its last message in
    // this phase. Its acknowledgements carry no sequence number, so the
    // repeat may acknowledge an earlier message than the one awaited.
    bool repeatRequested() const { return m_repeatRequested; }
    // The same after a reply that never came: the repeat may be the message
    // before the missing one as well as the missing one itself.
    bool repeatRequestedAfterSilence() const { return m_repeatRequested && m_repeatAfterSilence; }
    // The current item could not be moved: a message or a reply was lost or
    // kept arriving damaged. Here the transfer ends with RJC and error 4;
    // commands that can start the item again do so instead.
    virtual void transportFailed();
    // The instrument's bulk-session state; 0 also fails the command.
    int bulkSessionState();
    QByteArray readLcdImage() const;
    QList<QByteArray> split(const QByteArray &data) const;
    int nextItemWithWork(int from) const;
    // Makes the first item with work current; without one the command stops with error 3.
    bool selectFirstItemWithWork();
    // An item that shows `image` on the instrument's display.
    static BulkTransferItem lcdItem(const QByteArray &image);
    void closeOpenSession(int category, int bulkSessionState);
    // Whether the instrument's whole-memory block layout equals `expected`.
    bool blockLayoutMatches(const QList<unsigned> &expected);
    // Closes the session of a whole-memory transfer of `blockCount` blocks.
    void endAllDataSession(int blockCount);

    bool hasCurrentItem() const { return m_currentItem >= 0 && m_currentItem < m_items.size(); }
    const BulkTransferItem &currentItem() const { return m_items.at(m_currentItem); }
    bool isStopped() const { return m_phase == Stopped; }
    // Ends with RJC for the current item and the given error.
    void abandon(CommandErrorCode::T code);
    // finish() unless a failed parameter read already finished the command.
    void finishOnce();
    // Counts newly moved entry bytes and reports progress, never beyond the total.
    void addProgress(qint64 bytes);
    void sleepMs(int milliseconds) const;

    int m_category;
    int m_number;
    int m_memoryType = 2;
    QIODevice *m_device;
    int m_phase = NotStarted;
    QElapsedTimer m_phaseTimer;
    int m_retryCount = 0;
    QVariant m_result;
    QList<BulkTransferItem> m_items;
    int m_currentItem = 0;
    QList<QByteArray> m_packets;
    QList<QByteArray> m_lcdFrames;
    BulkSendVerifyInfo m_verifyInfo;
    QByteArray m_lastSent;
    bool m_replyErrorPending = false;
    int m_replyErrorCode = 0;
    qint64 m_bytesDone = 0;
    qint64 m_bytesTotal = 0;
    bool m_rejected = false;
    QString m_lcdImagePath;
    BulkDataItemList m_followUps;
    bool m_mainFirst = true;
    int m_replyTimeout;
    int m_packetSize = DefaultPacketSize;

private:
    bool m_replyAbandoned = false;
    bool m_repeatRequested = false;
    bool m_repeatAfterSilence = false;
    bool m_running = false;
};

} // namespace kez::dman::comm
