#pragma once

#include "deviceinfolist.h"
#include "devicesearcher.h"

#include <QByteArray>
#include <QObject>
#include <QRecursiveMutex>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace kez::dman::midi {

class AbstractInDevice;
class AbstractOutDevice;
class OpenPortWatcher;

// The one MIDI port pair the program talks to the instrument through: port
// lists, opening by description, by name or by search, sending, and the queue of
// received messages. Every operation on the handler's state runs under one
// recursive lock, so the GUI and the communication thread may share it; ports
// are opened and searched outside it, on whichever thread asks. A thread of
// its own watches the open ports: once the system no longer lists them, the
// connection ends at once for every reader and writer.
class DeviceHandler : public QObject
{
    Q_OBJECT
public:
    explicit DeviceHandler(QObject *parent = nullptr);
    ~DeviceHandler() override;

    // Waits a bounded time for a MIDI system still being reached (the first
    // time, or while a JACK server restarts).
    void refreshDeviceInfoLists();
    // Never waits: for lists that are only shown.
    void refreshDeviceInfoListsNow();
    InDeviceInfoList inDeviceInfoList() const;
    OutDeviceInfoList outDeviceInfoList() const;

    void close();
    bool open(const InDeviceInfo &in, const OutDeviceInfo &out);
    // First ports whose stable names equal the given ones.
    bool open(const QString &inName, const QString &outName);
    bool openBySearch();
    bool isOpen() const;
    // The open port pair: a new number each time ports are opened, 0 while
    // none is or once the open ports vanished. Work that asks the instrument
    // something notes it first: an answer can only come through the ports it
    // asked on, and ports opened meanwhile (a reconnection) are not those.
    quint64 connection() const;
    // Stable names of the open ports (empty when closed).
    QString inName() const;
    QString outName() const;

    void setMidiThru(bool enabled);
    bool midiThruEnabled() const;
    // Logging of sent messages; copied into each input opened afterwards.
    void setLogEnabled(bool enabled);
    bool logEnabled() const;

    // Hands the message to the output port; false when none is open, the
    // open ports vanished or the port reported a problem. Only a delivered message is logged and
    // announced with sent().
    bool send(const QByteArray &msg);
    // As send(), while `connection` is still the open port pair.
    bool send(const QByteArray &msg, quint64 connection);
    void clearReceived();
    // Oldest received message, or an empty array.
    QByteArray takeReceived();
    // Oldest received message, waiting up to `timeoutMs` for one to arrive;
    // empty when none came in time. The handler stays usable while it waits.
    QByteArray takeReceived(int timeoutMs);
    // As above, for a reader of the port pair `connection`: empty at once
    // when that pair is closed or replaced, before or during the wait.
    QByteArray takeReceived(int timeoutMs, quint64 connection);
    // A request went unanswered in time: its answer may still arrive, after
    // the instrument took longer than the time-out, and be taken for the
    // answer to a later request of the same parameter. Set until a reader
    // has seen an answer that only its own request can have brought; a port
    // opened anew starts without it, and a request asked through ports
    // closed since (`connection`) leaves it alone.
    void noteLateAnswerPossible(quint64 connection);
    void clearLateAnswerPossible() { lateAnswerPossible_ = false; }
    bool isLateAnswerPossible() const { return lateAnswerPossible_; }

    // The system no longer lists the open ports: the connection ends as
    // their vanishing would end it (the watcher calls it; tests may too).
    void loseConnection(quint64 connection);

Q_SIGNALS:
    void received();
    void sent(const QByteArray &msg);
    // The open ports vanished and the connection ended; emitted on the
    // watcher's thread, for queued connections. The ports stay open until
    // close() or the next open().
    void portsVanished();

private Q_SLOTS:
    void midiThru(const QByteArray &msg);

private:
    // Takes over an open device pair as the handler's ports.
    void adopt(std::unique_ptr<AbstractInDevice> in, std::unique_ptr<AbstractOutDevice> out);
    void noteArrival();
    // The oldest message received through the port pair `connection`.
    QByteArray takeReceivedThrough(quint64 connection);

    bool midiThruEnabled_ = false;
    bool logEnabled_ = false;
    InDeviceInfoList inDeviceInfoList_;
    OutDeviceInfoList outDeviceInfoList_;
    AbstractInDevice *inDevice_ = nullptr;
    AbstractOutDevice *outDevice_ = nullptr;
    quint64 connection_ = 0;
    quint64 lastConnection_ = 0;
    DeviceSearcher searcher_;
    std::mutex searchMutex_;
    mutable QRecursiveMutex mutex_;

    // Wakes waiting takers when a message arrives or the ports close.
    std::mutex arrivalMutex_;
    std::condition_variable arrived_;
    quint64 arrivals_ = 0;
    std::atomic<bool> lateAnswerPossible_{false};
    std::unique_ptr<OpenPortWatcher> watcher_;
};

} // namespace kez::dman::midi
