#pragma once

#include "bulkdumpcommand.h"
#include "bulksendcommandresult.h"
#include "genericchecker.h"

#include <atomic>

namespace kez::dman::comm {

// Writes one or more parameter sets into the instrument in one bulk session:
// checks, session start, every item's packets each acknowledged, the item's
// end, and the exit. A packet answered with ERR is sent again, with the rest
// of the data cut into smaller packets.
class BulkSendCommand : public BulkDumpCommand
{
    Q_OBJECT
public:
    // The session modes a session start announces: the program receives or sends.
    enum SessionMode { ReceiveSession = 2, SendSession = 3 };

    static constexpr int KeepAliveIntervalMs = 256; // EXI while suspended
    static constexpr int ResumePauseMs = 64;        // pause after a suspension
    // An item whose packets or replies get lost is sent this often more, each
    // time from its first packet in a session of its own.
    static constexpr int MaxItemRetries = 2;

    BulkSendCommand(midi::DeviceHandler *handler, int category, int number, QIODevice *device,
                    QObject *parent = nullptr);
    ~BulkSendCommand() override;

    // Asked before an occupied target is overwritten; none means never
    // overwrite. The command holds the checker as long as it lives, so the
    // question outlives every command that may ask it.
    void setChecker(const etc::SharedChecker &checker);
    // A checker its owner keeps for longer than the command.
    void setChecker(etc::GenericChecker *checker);
    void setPauseAfterLcd(int milliseconds) { m_pauseAfterLcd = milliseconds; }
    // Whether a tone sent into Store memory is made part 1's tone before the
    // session (the default). A caller that switches part 1 to the stored tone
    // itself, once it is stored, turns this off: the switch would sound the
    // area's old tone until the store.
    void setStoreToneSelectedFirst(bool selected) { m_storeToneSelectedFirst = selected; }
    int pauseAfterLcd() const { return m_pauseAfterLcd; }

    // Keeps the instrument's session alive while suspended; leaves as soon as
    // the command is cancelled.
    bool isCancelled() const override;

protected:
    void step() override;
    QVariant result() const override;
    bool hasWork(const BulkTransferItem &item) const override;

    virtual void start();
    virtual void awaitAck();
    virtual void awaitEssAck();
    virtual void sendNextPacket();
    virtual void beginItem();
    virtual void fail();
    virtual void finishTransfer();
    virtual bool checkCapacity(int category, int memoryType, int number, const QByteArray &data);
    // Whether the main target holds data; a failed read stops the command.
    virtual bool targetExists();

    // False (and the command stopped) when a read failed.
    bool readTargetIdentity(BulkSendVerifyInfo &identity);
    // Checks the identity the requester expects; false when the command stopped.
    bool verifyTarget();
    // The main entry and the follow-ups in transfer order.
    BulkDataItemList entries(const QByteArray &mainData) const;
    // Starts the current item's packets at its beginning.
    void resetPackets();
    void sendSessionStart(int mode);
    // Begins the next item with work, or ends the session with EXI when none is left.
    void advanceToNextItem();
    // Starts the current item again from its first packet in a new session,
    // unless its retries are used up or the transfer is ending anyway.
    void transportFailed() override;
    // Takes back what the failed attempt of the current item counted or stored
    // and opens the new session for it.
    virtual void restartItem();
    // How often the current item was started again.
    int itemRetries() const { return m_itemRetries; }
    QByteArray readMainData();

private:
    bool confirmOverwrite();
    void sendStoreToneNumber(int tone);
    // False when the EXI could not be delivered: the instrument is gone.
    bool sendKeepAlive() const;
    static bool sendKeepAlive(midi::DeviceHandler *handler, quint64 connection);
    void retryWithSmallerPackets();
    // False, with the item given up on, when an acknowledgement may be a
    // repeat of an earlier one.
    bool acknowledgementProvesDelivery();

    etc::SharedChecker m_checker;
    int m_pauseAfterLcd = 0;
    bool m_storeToneSelectedFirst = true;
    qint64 m_itemOffset = 0;  // where the first unacknowledged packet starts in the item
    qint64 m_itemCounted = 0; // bytes of the current item already counted as progress
    bool m_dataSent = false;  // a packet of an entry (not the display image) went out
    int m_itemRetries = 0;
    mutable std::atomic<bool> m_keepAliveFailed{false};
};

} // namespace kez::dman::comm
