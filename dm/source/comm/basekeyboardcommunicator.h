#pragma once

#include <QObject>
#include <QPointer>
#include <QRecursiveMutex>
#include <QSharedPointer>

#include <atomic>
#include <memory>

namespace kez::dman::midi {
class DeviceHandler;
}

namespace kez::dman::comm {

class AbstractCommand;
class CommunicationThread;

// Owns the MIDI device handler and the communication thread, opens and closes
// the instrument's ports and relays a failing command's cancel to its batch.
// One object per process, created through a subclass's instance().
class BaseKeyboardCommunicator : public QObject
{
    Q_OBJECT
public:
    // Heavy work (transfers, backups, copies) is queued at this level.
    static constexpr int HeavyLevel = 4;

    ~BaseKeyboardCommunicator() override;

    // Whether a communicator made from now on opens the ports by search as it
    // is created (the default). The program turns it off: its main window
    // makes the first search itself, once its splash window shows.
    static void setSearchOnCreation(bool search);

    // Both empty the queue first, then open the ports; the outcome is kept.
    // They may run on a thread other than the communicator's.
    bool open();
    bool open(const QString &inName, const QString &outName);
    void close();
    bool isOpened() const { return m_opened; }

    midi::DeviceHandler *deviceHandler() const { return m_handler.get(); }

    // Opened around the registrations of one operation (the files of a drop,
    // the areas of a receive): a failure met while it is open calls off the
    // commands it registers afterwards too, as it calls off those queued
    // before, however soon the communication thread met the failure.
    class Batch
    {
    public:
        explicit Batch(BaseKeyboardCommunicator *communicator);
        ~Batch();
        Q_DISABLE_COPY_MOVE(Batch)

    private:
        BaseKeyboardCommunicator *m_communicator;
    };

    // Wires the batch-cancel relay: a failure of any wired command cancels all.
    void connectCancel(AbstractCommand *command);

    void clearQueue();
    // Drops the commands waiting at one level; they neither run nor report.
    void clearQueueLevel(int level);
    bool isQueueEmpty(int level) const;

    // How many turns the communication thread has begun; for tests and
    // benchmarks (an idle thread begins none).
    quint64 communicationTurnCount() const;

Q_SIGNALS:
    void newHeavyCommandRegistered();
    void cancelRequestedFromCommand();

protected:
    // Creates the handler, opens the ports by search in the calling thread
    // (unless turned off), then starts the communication thread.
    explicit BaseKeyboardCommunicator(QObject *parent = nullptr);

    // Queues a command; a heavy one is announced with newHeavyCommandRegistered().
    void enqueue(int level, const QSharedPointer<AbstractCommand> &command);

    // The process-wide communicator and the lock that guards its creation.
    static QRecursiveMutex s_instanceMutex;
    static QPointer<BaseKeyboardCommunicator> s_instance;

private:
    void relayCancel();

    std::unique_ptr<midi::DeviceHandler> m_handler;
    std::unique_ptr<CommunicationThread> m_thread;
    // Written by whichever thread opens the ports, read by any.
    std::atomic<bool> m_opened{false};
    // Batches open on the registering thread, and whether a failure has
    // called off the commands since the first of them opened (set by the
    // communication thread).
    std::atomic<int> m_openBatches{0};
    std::atomic<bool> m_batchCalledOff{false};
};

} // namespace kez::dman::comm
