#pragma once

#include "basekeyboardcommunicator.h"
#include "bulkdataitem.h"
#include "individualparametercommand.h"

#include <QList>
#include <QVector>

#include <atomic>
#include <optional>

namespace kez::dman::comm {
class CommandWaiter;
}

namespace kez::dman::sysex {
class IPREncoder;
class IPSEncoder;
}

namespace kez::ted::comm {

// The communicator of the parameter editors, the parameter-set container and
// the area switching. Writes are queued and return at once; reads and bulk
// transfers are synchronous: the calling (GUI) thread blocks, without processing
// events, until the command has run. While the busy counter is raised, reads
// return nothing without sending anything, unless forceSync is set. Within a
// StopOnSilenceScope, nothing goes to ports that went silent.
class KeyboardCommunicatorTed : public dman::comm::BaseKeyboardCommunicator
{
    Q_OBJECT
public:
    static constexpr int ParameterLevel = 3;
    static constexpr int SessionEndLevel = 0;
    // Lets the session-end command derive the memory type from the category.
    static constexpr int DerivedMemoryType = 4;

    static KeyboardCommunicatorTed *instance();

    void incrementBusy();
    void decrementBusy();
    bool isBusy() const { return m_busyCount > 0; }
    void setForceSync(bool force) { m_forceSync = force; }
    bool forceSync() const { return m_forceSync; }

    // While one lives, a parameter read left unanswered twice (a silence:
    // every read is asked once more after a lost reply), or a bulk transfer
    // that fails, ends the talk through the ports it was asked on: every
    // later read, write and bulk transfer through them fails at once without
    // sending anything, so that work made of many requests ends with its
    // first failed one instead of waiting a reply time-out for each. So
    // does the vanishing of the ports the outermost scope began with. Ports
    // opened since are asked as usual, and so is everything once the
    // outermost scope has ended: the next work starts afresh. Used on the
    // thread that makes the synchronous calls.
    class StopOnSilenceScope
    {
    public:
        explicit StopOnSilenceScope(KeyboardCommunicatorTed *communicator);
        ~StopOnSilenceScope();
        StopOnSilenceScope(const StopOnSilenceScope &) = delete;
        StopOnSilenceScope &operator=(const StopOnSilenceScope &) = delete;

    private:
        KeyboardCommunicatorTed *m_communicator;
    };
    // Whether, within such a scope, the open ports left a request unanswered
    // or failed a transfer, or the ports it began with vanished.
    bool stoppedAnswering() const;
    // How many writes (parameter writes, MIDI messages, bulk sends that sent
    // data) were let through to the instrument's ports since the program
    // started: work compares two counts to tell whether it changed anything.
    quint64 writeCount() const { return m_writeCount; }
    // How many reads and transfers went unanswered or failed on open ports
    // since the program started, within a scope or not.
    quint64 unansweredCount() const { return m_unansweredCount; }
    // Whether the last read or transfer asked on open ports went unanswered
    // or failed: an instrument that answered after a silence did not stop.
    bool lastRequestUnanswered() const { return m_lastRequestUnanswered; }
    // The request the instrument left unanswered twice in the last read or
    // transfer, while lastRequestUnanswered() holds; none when that failed
    // otherwise.
    std::optional<dman::comm::IndividualParameterCommand::Silence> lastSilence() const { return m_lastSilence; }
    // Whether the last read or bulk transfer asked for reached the
    // instrument: false when it was not sent (the talk had stopped, the busy
    // counter held it back) or only the status read asked before it left.
    bool lastRequestLeft() const { return m_lastRequestLeft; }
    // Whether the last request asked for was a parameter read (else a bulk
    // transfer, whose silence is one of the reads it makes).
    bool lastRequestWasRead() const { return m_lastRequestWasRead; }
    // The port pair open now, 0 for none.
    quint64 openConnection() const;

    // Queued writes and raw MIDI (level 3, never held back by the busy counter).
    void registerIpsCommand(const dman::sysex::IPSEncoder &ips);
    void sendParameterValue(int category, ushort id, int value, ushort index, ushort number,
                            const QVector<ushort> &blockNumbers, int memoryType);
    void sendParameterValues(int category, ushort id, const QVector<int> &values, ushort index,
                             ushort number, const QVector<ushort> &blockNumbers, int memoryType);
    // A write that puts back what the work changed on the ports `changedOn`
    // (a setting it turned off for a read): it goes to them even where they
    // stopped answering, as long as they are open, and is refused once they
    // are gone or others were opened. False when refused.
    bool sendRestoringParameterValue(int category, ushort id, int value, int memoryType, quint64 changedOn);
    void sendMidiMessage(const QByteArray &bytes);
    void sendResetAllControllers(int channel);
    void sendAllSoundOff(int channel);

    // Queue control.
    void registerWait(int milliseconds, int level);
    // Ends the instrument's bulk session with a reject (level 0).
    bool registerReject(int category, int number);
    // Closes the instrument's multiple-send session (level 0); memory type 4
    // lets the command derive it from the category.
    void registerMultipleBulkSendEnd(int category, int number, int memoryType);

    // Synchronous reads, gated by the busy counter.
    QVector<int> requestParameterValues(dman::sysex::IPREncoder &ipr, const QVector<ushort> &blockNumbers);
    QVector<int> getParameterValues(int category, ushort id, ushort index, ushort last, ushort number,
                                    const QVector<ushort> &blockNumbers, int memoryType);
    int getParameterValue(int category, ushort id, ushort index, ushort number,
                          const QVector<ushort> &blockNumbers, int memoryType, bool *ok = nullptr);
    int getParameterValue(bool *ok, int category, ushort id);

    // Synchronous bulk transfers of whole parameter sets, in list order; each is
    // followed by the session end. Receiving gives an empty list on failure.
    // A tone sent into Store memory is made part 1's tone before the session
    // unless `storeToneSelectedFirst` is false. `dataSent`, when given, tells
    // whether any of the data went out (a failed send may then have changed
    // what the instrument holds).
    QList<dman::comm::BulkDataItem> receiveBulkDataListSync(const QList<dman::comm::BulkDataItem> &items);
    QByteArray receiveBulkDataSync(int category, int number, int memoryType);
    bool sendBulkDataListSync(const QList<dman::comm::BulkDataItem> &items, bool storeToneSelectedFirst = true,
                              bool *dataSent = nullptr);
    bool sendBulkDataSync(int category, const QByteArray &data, int number, int memoryType);

protected:
    explicit KeyboardCommunicatorTed(QObject *parent = nullptr);

    // Queues the command and blocks until it has announced its result; an
    // invalid QVariant when the queue dropped it unrun.
    QVariant runSync(int level, const QSharedPointer<dman::comm::AbstractCommand> &command);
    // How a synchronous call waits: blocking its thread, or running the
    // thread's event loop without user input.
    enum class SyncWait { Blocking, ProcessingEvents };
    // Queues a command already wired to `waiter` and waits until the waiter
    // has its answer or the command was dropped; true when answered.
    bool waitFor(dman::comm::CommandWaiter &waiter, int level,
                 const QSharedPointer<dman::comm::AbstractCommand> &command, SyncWait how = SyncWait::Blocking);

private:
    // A read or a transfer through `connection` failed, at `silence` where
    // the instrument left a request unanswered twice: within a
    // stop-on-silence scope nothing more goes through those ports.
    void noteUnanswered(quint64 connection, const std::optional<dman::comm::IndividualParameterCommand::Silence> &silence,
                        bool read = false);
    void noteAnswered();
    // Notes how the read or transfer `command`, asked through `asked`, fared.
    void noteOutcome(quint64 asked, const dman::comm::IndividualParameterCommand &command, bool succeeded,
                     bool read = false);
    // Whether a request or write must not be sent; says why in the log.
    bool refusesSending(const char *what) const;
    // As refusesSending(), for a read or bulk transfer: one refused did not leave.
    bool refusesRequest(const char *what);
    void enqueueWrite(const dman::sysex::IPSEncoder &ips);

    int m_busyCount = 0;
    bool m_forceSync = false;
    int m_stopOnSilenceDepth = 0;
    quint64 m_writeCount = 0;
    quint64 m_unansweredCount = 0;
    bool m_lastRequestUnanswered = false;
    std::optional<dman::comm::IndividualParameterCommand::Silence> m_lastSilence;
    bool m_lastRequestLeft = true;
    bool m_lastRequestWasRead = false;
    // The port pair the outermost scope began with, 0 for none.
    quint64 m_scopeConnection = 0;
    // The port pair that left a request unanswered, 0 for none.
    std::atomic<quint64> m_silentConnection{0};
};

} // namespace kez::ted::comm
